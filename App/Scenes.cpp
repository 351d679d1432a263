#include "App/Scenes.h"

#include "App/ProgressionSceneObjects.h"
#include "App/PursuitSceneObjects.h"
#include "App/SkillTreeScreen.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Scripts/Core/AppBootstrap.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RemoteConfigService.h"
#include "Scripts/Feedback/QueuedFeedbackRetry.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Scripts/Map/MapGlowSetup.h"
#include "Scripts/Map/MapboxCameraFollow.h"
#include "Scripts/Map/MapboxPlayerMarker.h"
#include "Scripts/Map/RouteVisualizer.h"
#include "Scripts/Routing/OffRouteMonitor.h"
#include "Scripts/Routing/RouteProgressTracker.h"
#include "Scripts/UI/PoliceCarMarker.h"

namespace Orvanta::App {

namespace {

// The vault as drawn on the map until its model asset ships: a steel safe, its door facing north,
// with a gold dial on the door.
Engine::GameObject* CreateVaultModel(Engine::GameObject* parent) {
    Engine::GameObject& root = Engine::GameObject::Create(Map::RouteVisualizer::VaultTemplateName, parent);
    const auto part = [&](Engine::PrimitiveType type, glm::vec3 position, glm::vec3 scale, glm::quat rotation,
                          Engine::Color color, float metallic) {
        Engine::GameObject& object = Engine::CreatePrimitive(type, &root);
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalScale(scale);
        object.transform().SetLocalRotation(rotation);
        const std::shared_ptr<Engine::Material> material = object.GetComponent<Engine::MeshRenderer>()->material();
        material->SetColor(color);
        material->SetFloat("_Metallic", metallic);
        material->SetFloat("_Smoothness", 0.7f);
    };
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat facingNorth = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    part(Engine::PrimitiveType::Cube, {0.0f, 0.45f, 0.0f}, {1.0f, 0.9f, 0.9f}, none, {0.42f, 0.46f, 0.52f, 1.0f}, 0.3f);
    part(Engine::PrimitiveType::Cylinder, {0.0f, 0.45f, 0.46f}, {0.55f, 0.02f, 0.55f}, facingNorth,
         {0.62f, 0.66f, 0.72f, 1.0f}, 0.4f);
    part(Engine::PrimitiveType::Cylinder, {0.0f, 0.45f, 0.49f}, {0.22f, 0.02f, 0.22f}, facingNorth,
         {1.0f, 0.84f, 0.0f, 1.0f}, 0.5f);
    return &root;
}

// The police car as drawn on the map until its model asset ships: one world unit long, its front
// towards +z, with two empty points on the roof where the beacons sit.
struct PoliceCarModel {
    Engine::GameObject* car;
    Engine::GameObject* redLightPoint;
    Engine::GameObject* blueLightPoint;
};

PoliceCarModel CreatePoliceCarModel() {
    Engine::GameObject& car = Engine::GameObject::Create("PoliceCar");
    const auto part = [&](glm::vec3 position, glm::vec3 scale, Engine::Color color) {
        Engine::GameObject& object = Engine::CreatePrimitive(Engine::PrimitiveType::Cube, &car);
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalScale(scale);
        const std::shared_ptr<Engine::Material> material = object.GetComponent<Engine::MeshRenderer>()->material();
        material->SetColor(color);
        material->SetFloat("_Metallic", 0.2f);
        material->SetFloat("_Smoothness", 0.6f);
    };
    part({0.0f, 0.12f, 0.0f}, {0.45f, 0.18f, 1.0f}, {0.08f, 0.10f, 0.16f, 1.0f});
    part({0.0f, 0.27f, -0.05f}, {0.40f, 0.14f, 0.48f}, {0.85f, 0.87f, 0.90f, 1.0f});
    Engine::GameObject& red = Engine::GameObject::Create("RedLightPoint", &car);
    red.transform().SetLocalPosition({-0.1f, 0.36f, -0.05f});
    Engine::GameObject& blue = Engine::GameObject::Create("BlueLightPoint", &car);
    blue.transform().SetLocalPosition({0.1f, 0.36f, -0.05f});
    return {&car, &red, &blue};
}

}  // namespace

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
    auto& routeVisuals = Engine::GameObject::Create("RouteVisualizer").AddComponent<Map::RouteVisualizer>();
    routeVisuals.map = &map;
    routeVisuals.vaultModelAsset = CreateVaultModel;
    // The scene's vault is drawn larger than a real safe so that it reads at the follow camera's
    // height, where the whole loop is in view.
    routeVisuals.vaultSizeMeters = 24.0f;
    routeVisuals.vaultRotationOffsetY = 180.0f;  // the door towards the camera, which looks north

    Engine::GameObject& route = Engine::GameObject::Create("Route");
    route.AddComponent<Routing::RouteProgressTracker>().locationService = &gps;
    route.AddComponent<Routing::OffRouteMonitor>();

    PursuitSceneObjects::Create();

    const PoliceCarModel policeCar = CreatePoliceCarModel();
    auto& policeMarker = Engine::GameObject::Create("PoliceCarMarker").AddComponent<UI::PoliceCarMarker>();
    policeMarker.map = &map;
    policeMarker.carTransform = policeCar.car;
    policeMarker.redLightPoint = policeCar.redLightPoint;
    policeMarker.blueLightPoint = policeCar.blueLightPoint;

    SkillTreeScreen::BuildStandaloneHost();
}

void RegisterScenes() {
    Engine::SceneManager::RegisterScene(BootSceneIndex, "Boot", BuildBootScene);
    Engine::SceneManager::RegisterScene(GameSceneIndex, "Game", BuildGameScene);
}

}  // namespace Orvanta::App
