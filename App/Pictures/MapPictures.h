#pragma once
// MapPictures: with pictures on, the headless run's map is pictured at two moments: early in the
// escape ("run-escape": the loop, the police car behind the player, the heat meter in) and while a
// helicopter search is shown ("map-helicopter": the helicopter hovering over its circle, the
// countdown running). The approach is pictured with the run screens.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Orvanta::App {

class ScreenshotRecorder;

class MapPictures : public Engine::Component {
public:
    // Before the route overview opens, with the escape's gold counted and the heat meter in.
    static constexpr float EscapeSecondsIntoEscape = 3.0f;
    static constexpr float SecondsIntoSearch = 1.5f;  // after the helicopter's arrival
    // The search's countdown shows milliseconds and its beam sweeps: that much moves every frame.
    static constexpr float SearchMovingShare = 0.03f;

    Engine::Ref<ScreenshotRecorder> recorder;

    void Start() override;

private:
    Engine::Routine PictureEscape();
    Engine::Routine PictureHelicopterSearch();
    void Capture(const char* moment, float settledShare);
};

}  // namespace Orvanta::App
