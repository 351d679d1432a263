#pragma once
// MainMenuController: the main menu's link to the hub.
//
// It forwards the menu's three buttons (open the route setup, generate a route, go back), shows
// the gold balance, and when the hub reports a route ready it closes the menu and starts the run.
// On every return to the main menu it snaps the menu back to its initial layout. Every motion is
// the transition's; the tier and the mode come from their selectors. It keeps no state of its own.
//
// NOTE: it subscribes to the hub at Start with the components of default order, before the tier
// selector (order 50): on a return to the main menu the layout is reset before the tier cards
// are looked at again.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"

namespace Engine {
class Text;
}

namespace Orvanta::UI {

class CountdownController;
class MainMenuTransition;
class MissionTierSelector;
class RunModeSelector;

class MainMenuController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> mainMenuOverlay;
    Engine::Ref<Engine::GameObject> mainMenu;
    Engine::Ref<MainMenuTransition> transition;
    Engine::Ref<MissionTierSelector> tierSelector;
    Engine::Ref<RunModeSelector> runModeSelector;  // empty: the first one in the scene
    Engine::Ref<CountdownController> countdown;    // empty: the run starts once the menu has closed
    Engine::Ref<Engine::Text> goldBalanceLabel;

    // Bound to the menu's buttons.
    void OnStartMissionPressed();
    void OnGenerateRoutePressed();
    void OnBackPressed();

    void Awake() override;
    void Start() override;

private:
    RunModeSelector* ResolveRunModeSelector();
    void HandleRouteGenerated();
    void HandleStateChanged(Core::GameState state);
    void UpdateGoldLabel(int balance);
    static void StartRun();

    Engine::Subscription _routeGenerated;
    Engine::Subscription _stateChanged;
    Engine::Subscription _balanceChanged;
};

}  // namespace Orvanta::UI
