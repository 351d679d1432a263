#include "App/Scenes.h"

#include "App/ProgressionSceneObjects.h"
#include "App/PursuitSceneObjects.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Scripts/Core/AppBootstrap.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RemoteConfigService.h"
#include "Scripts/Feedback/QueuedFeedbackRetry.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Scripts/Map/MapGlowSetup.h"
#include "Scripts/Map/MapboxCameraFollow.h"
#include "Scripts/Map/MapboxPlayerMarker.h"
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

    // The developer overlay's object lives for the whole run of the application; a few seconds
    // after it starts, the feedback reports left in the offline queue are sent again.
    Engine::GameObject& overlay = Engine::GameObject::Create("DeveloperOverlay");
    overlay.AddComponent<Feedback::QueuedFeedbackRetry>();
    Engine::DontDestroyOnLoad(overlay);
}

void BuildGameScene() {
    // Start-up order: PlayerProfileService, SkillTreeService, PerkService, DailyJobService, then the
    // components of default order with GameManager, then MissionTierSelector, HelicopterController last.
    ProgressionSceneObjects::Create();

    // The map scene's camera: 500 units above the map's centre, tilted 20 degrees off straight
    // down towards the north, over the dark night-map ground colour.
    Engine::GameObject& cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0.0f, 500.0f, -181.985f});
    cameraObject.transform().SetRotation(glm::angleAxis(glm::radians(70.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.isMainCamera = true;
    camera.farClipPlane = 3000.0f;
    camera.backgroundColor = {0.043f, 0.059f, 0.090f, 1.0f};

    Engine::GameObject& hub = Engine::GameObject::Create("GameManager");
    hub.AddComponent<Core::GameManager>();

    auto& gps = Engine::GameObject::Create("GpsLocationService").AddComponent<Location::GpsLocationService>();
    auto& matching = Engine::GameObject::Create("MapMatchingService").AddComponent<Location::MapMatchingService>();

    // The map view: the tile map at the world origin, its glow, the camera follow and the markers.
    auto& map = Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
    Engine::GameObject::Create("MapGlowSetup").AddComponent<Map::MapGlowSetup>();
    auto& follow = cameraObject.AddComponent<Map::MapboxCameraFollow>();
    follow.locationService = &gps;
    follow.map = &map;
    follow.mapCamera = &camera;
    auto& marker = Engine::GameObject::Create("PlayerMarker").AddComponent<Map::MapboxPlayerMarker>();
    marker.locationService = &gps;
    marker.map = &map;
    marker.mapMatchingService = &matching;

    Engine::GameObject& route = Engine::GameObject::Create("Route");
    route.AddComponent<Routing::RouteProgressTracker>().locationService = &gps;
    route.AddComponent<Routing::OffRouteMonitor>();

    PursuitSceneObjects::Create();
}

void RegisterScenes() {
    Engine::SceneManager::RegisterScene(BootSceneIndex, "Boot", BuildBootScene);
    Engine::SceneManager::RegisterScene(GameSceneIndex, "Game", BuildGameScene);
}

}  // namespace Orvanta::App
