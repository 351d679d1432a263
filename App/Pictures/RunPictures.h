#pragma once
// RunPictures: everything that pictures a headless run, set up at once — the screenshot recorder
// and every picture moment of the run (the map, the overview, the developer overlay, the run
// screens). The menus' moments are taken by the driver, which finds the recorder on its object.

#include <string>

namespace Engine {
class GameObject;
}

namespace Orvanta::App {

class ScreenshotRecorder;

// Adds the recorder, writing into `folder`, and the moments to `host`, an object that survives
// the load of Game.
ScreenshotRecorder& AddRunPictures(Engine::GameObject& host, const std::string& folder);

}  // namespace Orvanta::App
