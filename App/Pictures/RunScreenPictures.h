#pragma once
// RunScreenPictures: with pictures on, the headless run's first run is pictured at two moments of
// its run screens: the countdown showing "2" at full strength ("countdown") and the HUD a few
// seconds into the approach, its intro over ("run-approach"). The driver pictures the pause
// dialog at rest, as it presses its buttons.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Orvanta::App {

class ScreenshotRecorder;

class RunScreenPictures : public Engine::Component {
public:
    static constexpr float HudSecondsIntoRun = 4.0f;
    // With pictures on and no --pause-at, the run is paused this far in for the dialog's picture
    // (after the approach's pictures of the HUD, the route overview, the map and the overlay).
    static constexpr float PauseSecondsIntoRun = 40.0f;

    Engine::Ref<ScreenshotRecorder> recorder;

    void Start() override;

private:
    Engine::Routine TakePictures();
    void Capture(const char* moment);
};

}  // namespace Orvanta::App
