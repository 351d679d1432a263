#pragma once
// DesktopRunner: the player's legs at a desktop keyboard.
//
// Once the hub has a route, the simulated runner is put on it and runs at the easy pace; the up
// arrow or W adds a step of pace, the down arrow or S takes one off (never below a standstill,
// never above a sprint), and space held keeps the runner standing where it is, as a pause does.
// Outside a run (before it starts, after it ends) and while paused the runner stands. One
// line over the foot of the run screens shows the pace and the keys while a run is on. F12
// saves the finished frame into the data folder's "screenshots" folder at any time.
//
// The object survives scene loads, as the hub does not: it finds each new hub by itself.

#include <filesystem>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Result.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Scripts/Core/GameManager.h"

namespace Engine {
class Text;
}

namespace Orvanta::App {

class DesktopRunner : public Engine::Component {
public:
    static constexpr float PaceStep = 0.25f;                    // m/s per key press
    static constexpr float MaxPace = 8.0f;                      // a sprint
    static constexpr float HintMaxWidth = 1080.0f - 2 * 48.0f;  // the reference canvas's safe width

    // Null: the location comes from elsewhere (a GPX replay, a fixed position); only F12 works.
    Engine::SimulatedRunnerLocation* runnerLocation = nullptr;
    float easyPace = 2.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    float Pace() const { return _pace; }  // the pace keys' setting, held or not
    bool IsHeld() const { return _held; }
    float Speed() const { return _held ? 0.0f : _pace; }  // what the runner runs at this frame
    std::string HintText() const;
    // The pace line's text as drawn (null before the runner has a location to drive).
    const Engine::Text* Hint() const;

    // "<data folder>/screenshots/orvanta-YYYYMMDD-HHMMSS.png"; a number is added when taken twice in a second.
    // The folder is made when missing; fails, saying why, when it cannot be made or used (a file
    // in its place, a loop of links, no permission).
    static Engine::Result<std::filesystem::path> NextScreenshotPath(const std::filesystem::path& dataFolder);

private:
    void OnRouteGenerated();
    void OnStateChanged(Core::GameState state);
    void BuildHint();
    void FitHintPill();
    Engine::Routine SaveScreenshotAtEndOfFrame();

    float _pace = 0.0f;
    bool _held = false;
    bool _onRoute = false;
    Engine::Ref<Core::GameManager> _hub;
    Engine::Subscription _routeGenerated;
    Engine::Subscription _stateChanged;
    Engine::Ref<Engine::GameObject> _hintCanvas;
    Engine::Ref<Engine::Text> _hint;
    Engine::Ref<Engine::GameObject> _hintPill;
    std::string _shownHint;
};

}  // namespace Orvanta::App
