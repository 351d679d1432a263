#include "App/Scenes/Scenes.h"

#include "App/Scenes/DeveloperOverlay.h"
#include "App/Scenes/MainMenu.h"
#include "App/Scenes/MapScene.h"
#include "App/Scenes/MenuTabs.h"
#include "App/Scenes/OverviewPanel.h"
#include "App/Scenes/ProgressionSceneObjects.h"
#include "App/Scenes/PursuitSceneObjects.h"
#include "App/Scenes/RunResultScreens.h"
#include "App/Scenes/RunScreens.h"
#include "App/Scenes/SkillTreeScreen.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/IO/Resources.h"
#include "Engine/UI/Button.h"
#include "Scripts/Core/AppBootstrap.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RemoteConfigService.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Scripts/Routing/OffRouteMonitor.h"
#include "Scripts/Routing/RouteProgressTracker.h"

namespace Orvanta::App {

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

void BuildGameScene() {
    // Start-up order: PlayerProfileService, SkillTreeService, PerkService, DailyJobService, then the
    // components of default order with GameManager, then MissionTierSelector, HelicopterController last.
    ProgressionSceneObjects::Create();

    Engine::GameObject& hub = Engine::GameObject::Create("GameManager");
    hub.AddComponent<Core::GameManager>();

    auto& gps = Engine::GameObject::Create("GpsLocationService").AddComponent<Location::GpsLocationService>();
    auto& matching = Engine::GameObject::Create("MapMatchingService").AddComponent<Location::MapMatchingService>();

    const MapScene::View mapView = MapScene::CreateMapView(gps, matching);

    Engine::GameObject& route = Engine::GameObject::Create("Route");
    route.AddComponent<Routing::RouteProgressTracker>().locationService = &gps;
    route.AddComponent<Routing::OffRouteMonitor>();

    SpecialEvents::HelicopterController& helicopter = PursuitSceneObjects::Create();
    MapScene::CreatePursuitMarkers(mapView, helicopter);

    // NOTE: the run screens first: their event system stays awake all run.
    const RunScreens runScreens = BuildRunScreens();
    const MainMenu::Objects menu = MainMenu::Build(runScreens.countdown);
    BuildMissionsTab(*menu.missionsPanel);
    BuildStatsTab(*menu.statsPanel);
    BuildDisclaimer();
    BuildRunResultScreens(runScreens.heatPanel, runScreens.hud, mapView.routeVisualizer);
    SkillTreeScreen::Build(*menu.skillTreePanel, Engine::Resources::Load<Core::SkillTreeDefinition>(
                                                     ProgressionSceneObjects::SkillTreeDefinitionName));
    Map::MinimapOverlayController& overview = BuildOverviewPanel();
    runScreens.overviewButton->onClick.Add(&overview, &Map::MinimapOverlayController::ToggleOverview);
}

void RegisterScenes() {
    Engine::SceneManager::RegisterScene(BootSceneIndex, "Boot", BuildBootScene);
    Engine::SceneManager::RegisterScene(GameSceneIndex, "Game", BuildGameScene);
}

}  // namespace Orvanta::App
