#pragma once
// RunHUDController: the in-run heads-up display — a top bar with the distance, the time, the
// run's gold and the route progress; the map and pause buttons; and the heat panel, which holds
// the heat meter. It follows the hub: the HUD root shows while a run is in progress (InRun,
// VaultEvent, Paused), its elements slide in when a run starts, and the heat panel shows only in
// the escape of a run with police (first when the vault sequence hands back to InRun, sliding
// up; after a pause without sliding). It also runs the gold count-up the vault sequence starts.
//
// This component sits on an object that stays active; the HUD root it shows and hides is a
// separate object. Every animation runs on real time and goes on while the run is paused.
// Each element's resting place (its origin) is taken once at creation, after a forced layout.

#include <glm/vec2.hpp>
#include <limits>
#include <optional>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/RunPhase.h"

namespace Engine {
class Slider;
class Text;
}  // namespace Engine

namespace Orvanta::UI {

class RunHUDController : public Engine::Component {
public:
    // An animated element and the resting position every animation returns it to.
    struct IntroElement {
        Engine::Ref<Engine::GameObject> Rect;
        glm::vec2 Origin{0.0f};
    };

    Engine::Ref<Engine::GameObject> ingameHUD;  // required: the HUD root
    Engine::Ref<Engine::Text> distanceLabel;
    Engine::Ref<Engine::Text> timeLabel;
    Engine::Ref<Engine::Text> goldLabel;
    Engine::Ref<Engine::Slider> progressBar;    // 0 to 1
    Engine::Ref<Engine::GameObject> topBar;     // slides in from above
    Engine::Ref<Engine::GameObject> heatPanel;  // slides in from below
    Engine::Ref<Engine::GameObject> mapBtn;     // slides in from the right
    float introDuration = 0.55f;                // each slide-in, seconds
    float introDistance = 120.0f;               // canvas units each element travels
    float introStagger = 0.07f;                 // the map button's delay after the top bar

    // Stops a running count-up and counts the gold label up from 0 to `targetGold`.
    void StartGoldCountAnimation(int targetGold, float duration);
    // The pause button's action.
    void OnPausePressed();
    // The labels and the bar from the current run; nothing without a hub or a run.
    void RefreshStats();

    const std::optional<IntroElement>& TopBarIntro() const { return _topBarIntro; }
    const std::optional<IntroElement>& MapBtnIntro() const { return _mapBtnIntro; }
    const std::optional<IntroElement>& HeatIntro() const { return _heatIntro; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleStateChanged(Core::GameState state);
    void HandlePhaseChanged(Core::RunPhase phase);
    void PlayRunIntro();
    void TryPlayHeatIntro();
    void HideHeatPanel();
    void StopRoutineIfRunning(Engine::RoutineHandle& handle);
    Engine::Routine RunIntroRoutine();
    Engine::Routine SlideIn(IntroElement element, glm::vec2 startOffset, float delay);
    Engine::Routine GoldCountRoutine(int targetGold, float duration);
    static std::optional<IntroElement> Record(const Engine::Ref<Engine::GameObject>& rect);
    static void Place(const std::optional<IntroElement>& element, glm::vec2 offset);

    // What the labels show now, to format them only when it changes.
    struct ShownStats {
        static constexpr int Nothing = -2147483647 - 1;
        float distanceTenths = std::numeric_limits<float>::quiet_NaN();
        int minutes = Nothing, seconds = Nothing, gold = Nothing;
        std::string decimalSeparator, groupSeparator;
    };

    std::optional<IntroElement> _topBarIntro, _mapBtnIntro, _heatIntro;
    ShownStats _shown;
    std::string _statText;  // the stats' texts are formatted here, its storage kept
    Engine::RoutineHandle _runIntro, _heatIntroRoutine, _goldCount;
    bool _heatIntroPlayed = false;
    Engine::Subscription _stateChanged, _phaseChanged;
};

}  // namespace Orvanta::UI
