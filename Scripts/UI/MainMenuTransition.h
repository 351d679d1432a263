#pragma once
// MainMenuTransition: animates the main menu's card between its screens.
//
// Three screen transitions, each a routine on real time whose first step runs inside the call
// that starts it: to the route setup (tab bar and play content leave, the card grows, the route
// setup and the back button come in), back to the main menu (the reverse), and the close before
// a run (card down, back button left, gold card right, then the whole menu invisible and deaf to
// touches until the next reset). Beside them, at most one card-height change for the tab being
// shown. ResetToInitialState snaps everything to the layout captured at creation.
//
// Positions are anchored positions in canvas units (x right, y up). Fading goes through a
// canvas group on each element, the element's own or one added at creation.

#include <functional>
#include <glm/vec2.hpp>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/AnimationCurve.h"
#include "Scripts/UI/CurveProgress.h"

namespace Engine {
class CanvasGroup;
}

namespace Orvanta::UI {

class MainMenuTransition : public Engine::Component {
public:
    // The close's length; no setting changes it.
    static constexpr float CloseDuration = 0.5f;

    Engine::Ref<Engine::GameObject> playContent;
    Engine::Ref<Engine::GameObject> mainMenu;  // the whole menu; its group hides it after the close
    Engine::Ref<Engine::GameObject> tabBar;
    Engine::Ref<Engine::GameObject> routeSetupGroup;
    Engine::Ref<Engine::GameObject> card;
    Engine::Ref<Engine::GameObject> backButton;   // optional
    Engine::Ref<Engine::GameObject> goldBalance;  // optional
    float exitDuration = 0.22f;
    float enterDuration = 0.26f;  // also every card-height change
    float overlapDelay = 0.10f;   // the entering part starts this long after the leaving part
    float _defaultCardHeight = 405.0f;
    float cardExpandAmount = 20.0f;
    Engine::AnimationCurve exitCurve = DefaultMenuCurve();
    Engine::AnimationCurve enterCurve = DefaultMenuCurve();

    void ShowRouteSetup();
    void ShowMainMenu();
    void CloseMenu(std::function<void()> onComplete);
    void SetTabHeight(float absoluteHeight);
    void ResetToInitialState();

    bool InRouteSetup() const { return _inRouteSetup; }
    float CurrentCardHeight() const { return _currentCardHeight; }
    bool IsTransitionRunning() const { return _routine.IsRunning(); }
    bool IsCardHeightChanging() const { return _tabExpandRoutine.IsRunning(); }

    void Awake() override;

private:
    // The positions a route-setup transition moves between, computed at its first step.
    struct RouteSetupTargets {
        float tabBarExitY, playExitY, routeY, backExitX;
        glm::vec2 baseSize, grownSize;
    };
    RouteSetupTargets ComputeTargets() const;

    Engine::Routine ToRouteSetup();
    Engine::Routine ToMainMenu();
    Engine::Routine CloseMenuRoutine(std::function<void()> onComplete);
    Engine::Routine ChangeCardHeight(float targetHeight);

    void StopScreenTransition();
    void StopCardHeightChange();
    float Exit(float elapsed) const { return CurveProgress(exitCurve, elapsed, exitDuration); }
    float Enter(float elapsed) const { return CurveProgress(enterCurve, elapsed - overlapDelay, enterDuration); }
    bool Ended(float elapsed) const { return elapsed >= exitDuration && elapsed >= overlapDelay + enterDuration; }
    void SetCardSize(glm::vec2 size);

    glm::vec2 _playOrigin{0.0f};
    glm::vec2 _tabBarOrigin{0.0f};
    glm::vec2 _routeSetupOrigin{0.0f};
    glm::vec2 _cardPositionOrigin{0.0f};
    glm::vec2 _cardSizeOrigin{0.0f};
    glm::vec2 _backButtonOrigin{0.0f};
    glm::vec2 _goldBalanceOrigin{0.0f};

    bool _inRouteSetup = false;
    float _currentCardHeight = -1.0f;
    Engine::RoutineHandle _routine;
    Engine::RoutineHandle _tabExpandRoutine;

    Engine::Ref<Engine::CanvasGroup> _playCG;
    Engine::Ref<Engine::CanvasGroup> _tabBarCG;
    Engine::Ref<Engine::CanvasGroup> _routeCG;
    Engine::Ref<Engine::CanvasGroup> _cardCG;
    Engine::Ref<Engine::CanvasGroup> _mainMenuRootCG;
    Engine::Ref<Engine::CanvasGroup> _backCG;
    Engine::Ref<Engine::CanvasGroup> _goldBalanceCG;
};

}  // namespace Orvanta::UI
