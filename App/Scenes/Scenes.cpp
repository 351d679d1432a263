/*
 * Builds the Boot and Game scenes and registers their builders with the scene manager. The Game
 * builder works as a chain: services and the map view come first, then the screens, and what one
 * builder returns is passed to the next. The run screens supply the menu's countdown and the
 * result screen's heat panel, and the menu supplies the panels for its tabs. At the end the
 * collected controls are copied into one ScreenControls component, because the structs holding
 * them are locals that end with the function.
 */
#include "App/Scenes/Scenes.h"

#include "App/Scenes/DeveloperOverlay.h"
#include "App/Scenes/MainMenu.h"
#include "App/Scenes/MapScene.h"
#include "App/Scenes/MenuTabs.h"
#include "App/Scenes/OutcomeNotice.h"
#include "App/Scenes/OverviewPanel.h"
#include "App/Scenes/ProgressionSceneObjects.h"
#include "App/Scenes/PursuitSceneObjects.h"
#include "App/Scenes/RunResultScreens.h"
#include "App/Scenes/RunScreens.h"
#include "App/Scenes/ScreenControls.h"
#include "App/Scenes/SkillTreeScreen.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/IO/Resources.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ScrollRect.h"
#include "Scripts/Core/AppBootstrap.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RemoteConfigService.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Scripts/Routing/OffRouteMonitor.h"
#include "Scripts/Routing/RouteProgressTracker.h"
#include "Scripts/UI/BackButtonController.h"
#include "Scripts/UI/DisclaimerController.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/MissionsTabController.h"
#include "Scripts/UI/RunModeOption.h"
#include "Scripts/UI/RunModeSelector.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"
#include "Scripts/UI/SkillTreeView.h"
#include "Scripts/UI/TabBarController.h"

namespace Orvanta::App {

// The settings are assigned through the reference AddComponent returns, before AppBootstrap joins
// the same object. The Game builder does not build the developer overlay, so loading Game again
// adds no second one.
void BuildBootScene() {
    Engine::GameObject& boot = Engine::GameObject::Create("AppBootstrap");
    // NOTE: the configuration service first: AppBootstrap's Awake adds one when none has claimed
    // the instance yet, and the builder's own would then remove itself with its settings.
    auto& config = boot.AddComponent<Core::RemoteConfigService>();
    config.fetchInEditor = false;
    config.minimumFetchIntervalHours = 0.0f;
    boot.AddComponent<Core::AppBootstrap>();

    // The developer overlay lives for the whole run of the application.
    BuildDeveloperOverlay();
}

// Each call below takes only what an earlier one has produced, so moving a line up can break the
// chain. The menu's missions, stats and skill tree panels are dereferenced unchecked and must not
// be null.
void BuildGameScene() {
    // Start-up order: PlayerProfileService, SkillTreeService, PerkService, DailyJobService, then the
    // components of default order with GameManager, then MissionTierSelector, HelicopterController last.
    ProgressionSceneObjects::Create();

    Engine::GameObject& hub = Engine::GameObject::Create("GameManager");
    hub.AddComponent<Core::GameManager>();
    Engine::GameObject::Create("BackButton").AddComponent<UI::BackButtonController>();

    // Both location services exist before the map view, which takes them by reference. The GPS
    // service also becomes the route tracker's position source.
    auto& gps = Engine::GameObject::Create("GpsLocationService").AddComponent<Location::GpsLocationService>();
    auto& matching = Engine::GameObject::Create("MapMatchingService").AddComponent<Location::MapMatchingService>();

    const MapScene::View mapView = MapScene::CreateMapView(gps, matching);

    // The tracker and the off-route monitor share one object; only the tracker is given its
    // location service here.
    Engine::GameObject& route = Engine::GameObject::Create("Route");
    route.AddComponent<Routing::RouteProgressTracker>().locationService = &gps;
    route.AddComponent<Routing::OffRouteMonitor>();

    // The pursuit objects come before their markers, which need both the map view and this
    // helicopter.
    SpecialEvents::HelicopterController& helicopter = PursuitSceneObjects::Create();
    MapScene::CreatePursuitMarkers(mapView, helicopter);

    // NOTE: the run screens first: their event system stays awake all run.
    const RunScreens runScreens = BuildRunScreens();
    const MainMenuScreen menu = BuildMainMenu(runScreens.countdown);
    const MissionsTab missions = BuildMissionsTab(*menu.missionsPanel);
    BuildStatsTab(*menu.statsPanel);
    const DisclaimerScreen disclaimer = BuildDisclaimer();
    // Ties three earlier results together: the empty heat panel and the HUD from the run screens,
    // and the route visuals from the map view.
    const RunResultScreens results =
        BuildRunResultScreens(runScreens.heatPanel, runScreens.hud, mapView.routeVisualizer);
    // The node sheet dims the whole menu and rises from the screen's lower edge, over the card.
    const SkillTreeScreen skillTree = BuildSkillTreeScreen(
        *menu.skillTreePanel,
        Engine::Resources::Load<Core::SkillTreeDefinition>(ProgressionSceneObjects::SkillTreeDefinitionName),
        menu.root);
    BuildOutcomeNotice();
    const OverviewPanel overview = BuildOverviewPanel();
    // This binding has to wait until here, because the button comes from the run screens and its
    // target exists only once the overview panel is built.
    runScreens.overviewButton->onClick.Add(overview.controller, &Map::MinimapOverlayController::ToggleOverview);

    // Every control a finger touches, where a finger finds it.
    auto& controls = Engine::GameObject::Create("ScreenControls").AddComponent<ScreenControls>();
    // From here on the fields are only copied, nothing is created. A control added to one of the
    // screens stays out of reach of `ScreenControls::Find()` until it gets a field and a line
    // here.
    controls.disclaimer = disclaimer.controller;
    controls.disclaimerConfirm = disclaimer.confirm;
    controls.tabBar = menu.tabBar;
    controls.playPanel = menu.playPanel;
    controls.missionsPanel = menu.missionsPanel;
    controls.skillTreePanel = menu.skillTreePanel;
    controls.statsPanel = menu.statsPanel;
    // Appends the cards in the menu's own order, so an index into `tierCards` means the same card
    // in both lists.
    for (UI::MissionTierOption* card : menu.tierCards) controls.tierCards.emplace_back(card);
    controls.ghostToggle = menu.ghostToggle;
    controls.hotToggle = menu.hotToggle;
    controls.startMission = menu.startMission;
    controls.generateRoute = menu.generateRoute;
    controls.back = menu.back;
    controls.tierSelector = menu.tierSelector;
    controls.modeSelector = menu.modeSelector;
    controls.missionsTab = missions.controller;
    controls.skillTree = skillTree.view;
    controls.skillTreeScroll = skillTree.scroll;
    controls.nodeSheet = skillTree.sheet;
    controls.unlockNode = skillTree.unlock;
    controls.closeSheet = skillTree.close;
    // The run's buttons and the result screen's come from two different structs, though they serve
    // one run from pause to play again.
    controls.pause = runScreens.pauseButton;
    controls.overview = runScreens.overviewButton;
    controls.continueRun = runScreens.continueButton;
    controls.quitRun = runScreens.quitButton;
    controls.playAgain = results.playAgain;
    controls.backToHome = results.backToHome;
}

// Hands over the builder functions without calling them, so registering creates no objects. Each
// index must stay paired with its own builder, since the index comes from the `SceneLoader::Scene`
// value.
void RegisterScenes() {
    Engine::SceneManager::RegisterScene(BootSceneIndex, "Boot", BuildBootScene);
    Engine::SceneManager::RegisterScene(GameSceneIndex, "Game", BuildGameScene);
}

}  // namespace Orvanta::App
