#pragma once
// OverlayPictures: with pictures on, the headless run opens the developer overlay during the
// first run's approach with scripted touches (three fingers, tapped twice), takes a picture of
// its main panel, goes to the feedback form, takes one of each stage — the second with a short
// description typed in — and closes the overlay without sending anything.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Engine {
class Button;
}

namespace Orvanta::App {

class ScreenshotRecorder;

class OverlayPictures : public Engine::Component {
public:
    static constexpr float SecondsIntoApproach = 12.0f;  // after the overview's picture
    static constexpr const char* Description = "The vault's rings flicker when the police car passes them.";

    Engine::Ref<ScreenshotRecorder> recorder;

    void Start() override;

private:
    Engine::Routine TakePictures();
    Engine::Routine Tap(const Engine::Button* button);
    Engine::Routine Picture(const char* moment);
};

}  // namespace Orvanta::App
