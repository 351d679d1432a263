#pragma once
// OverviewPictures: with pictures on, the headless run opens the route overview once in the
// approach and once in the escape of its first run, as a player would from the HUD, takes a
// picture once it has faded in, and closes it with a press on the screen.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Scripts/Core/RunPhase.h"

namespace Orvanta::App {

class ScreenshotRecorder;

class OverviewPictures : public Engine::Component {
public:
    static constexpr float SecondsIntoPhase = 5.0f;  // run time in the phase before the overview opens

    Engine::Ref<ScreenshotRecorder> recorder;

    void Start() override;

private:
    Engine::Routine TakePictures();
    Engine::Routine TakePicture(Core::RunPhase phase);
};

}  // namespace Orvanta::App
