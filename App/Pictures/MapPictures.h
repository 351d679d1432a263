#pragma once
// MapPictures: with pictures on, the headless run's map is pictured at three moments: in the
// approach (the player's marker on the route to the vault), in the escape (the loop, with the
// police car behind the player) and while a helicopter search is shown (the helicopter hovering
// over its circle, the countdown running).

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Orvanta::App {

class ScreenshotRecorder;

class MapPictures : public Engine::Component {
public:
    static constexpr float ApproachSecondsIntoRun = 10.0f;
    static constexpr float EscapeSecondsIntoEscape = 8.0f;
    static constexpr float SecondsIntoSearch = 1.5f;  // after the helicopter's arrival

    Engine::Ref<ScreenshotRecorder> recorder;

    void Start() override;

private:
    Engine::Routine PictureApproachAndEscape();
    Engine::Routine PictureHelicopterSearch();
    void Capture(const char* moment);
};

}  // namespace Orvanta::App
