#include "App/Scenes/MapScene.h"

#include <utility>

#include "App/Scenes/MapTileSource.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ModelImporter.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Scripts/Map/MapGlowSetup.h"
#include "Scripts/Map/MapboxCameraFollow.h"
#include "Scripts/Map/MapboxInteractionController.h"
#include "Scripts/Map/MapboxPlayerMarker.h"
#include "Scripts/Map/RouteVisualizer.h"
#include "Scripts/SpecialEvents/HelicopterController.h"
#include "Scripts/UI/HelicopterMarker.h"
#include "Scripts/UI/PoliceCarMarker.h"

namespace Orvanta::App {

namespace {

std::string& TileUrlOption() {
    static std::string option;
    return option;
}

// A copy of a shipped model, or null (the import has logged why).
Engine::GameObject* CopyOfModel(const char* name, Engine::GameObject* parent = nullptr) {
    const Engine::GameObject* prefab = Engine::ModelImporter::LoadAsset(name);
    return prefab ? &Engine::Instantiate(*prefab, parent) : nullptr;
}

// The helicopter model spans its rotor's 3.2 units; the marker wants a footprint of one unit.
constexpr float HelicopterModelSpan = 3.2f;

}  // namespace

void MapScene::SetTileUrlOption(std::string tileUrl) { TileUrlOption() = std::move(tileUrl); }

MapScene::View MapScene::CreateMapView(Location::GpsLocationService& gps, Location::MapMatchingService& matching) {
    // The follow poses the camera at its height and tilt, looking at the map's centre, over the
    // night map's ground colour.
    Engine::GameObject& cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0.0f, CameraHeight, 0.0f});
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.isMainCamera = true;
    camera.farClipPlane = 3000.0f;
    camera.backgroundColor = {0.043f, 0.059f, 0.090f, 1.0f};

    auto& map = Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
    // Without secrets the token is simply absent: the offline ground needs none.
    const Core::AppSecrets* secrets = Core::AppSecrets::TryInstance();
    map.settings.source = MapTileSource(TileUrlOption(), secrets ? secrets->mapboxAccessToken : std::string());
    auto& glow = Engine::GameObject::Create("MapGlowSetup").AddComponent<Map::MapGlowSetup>();
    // A brighter moon than the component's own, so the models read on the dark ground.
    glow.lightIntensity = 3.0f;
    glow.ambientColor = {0.40f, 0.42f, 0.50f, 1.0f};

    auto& follow = cameraObject.AddComponent<Map::MapboxCameraFollow>();
    follow.locationService = &gps;
    follow.map = &map;
    follow.mapCamera = &camera;
    follow.defaultCameraY = CameraHeight;
    follow.viewTiltDegrees = CameraTiltDegrees;
    auto& gestures = Engine::GameObject::Create("MapInteraction").AddComponent<Map::MapboxInteractionController>();
    gestures.map = &map;
    gestures.cameraFollow = &follow;
    gestures.mapCamera = &camera;

    auto& marker = Engine::GameObject::Create("PlayerMarker").AddComponent<Map::MapboxPlayerMarker>();
    marker.locationService = &gps;
    marker.map = &map;
    marker.mapMatchingService = &matching;

    auto& routeVisuals = Engine::GameObject::Create("RouteVisualizer").AddComponent<Map::RouteVisualizer>();
    routeVisuals.map = &map;
    routeVisuals.vaultModelAsset = [](Engine::GameObject* parent) { return CopyOfModel("Vault", parent); };
    // The scene's vault is drawn larger than a real safe so that it reads at the follow camera's
    // height, where the whole loop is in view.
    routeVisuals.vaultSizeMeters = 24.0f;
    routeVisuals.vaultRotationOffsetY = 180.0f;  // the door towards the camera, which looks north
    return {&camera, &map, &marker, &routeVisuals};
}

void MapScene::CreatePursuitMarkers(const View& view, SpecialEvents::HelicopterController& helicopter) {
    auto& policeMarker = Engine::GameObject::Create("PoliceCarMarker").AddComponent<UI::PoliceCarMarker>();
    policeMarker.map = view.map;
    policeMarker.carSizeMeters = 20.0f;  // larger than life, as the vault
    if (Engine::GameObject* car = CopyOfModel("PoliceCar")) {
        policeMarker.carTransform = car;
        if (Engine::Transform* red = car->transform().Find("RedLightPoint"))
            policeMarker.redLightPoint = &red->gameObject();
        if (Engine::Transform* blue = car->transform().Find("BlueLightPoint"))
            policeMarker.blueLightPoint = &blue->gameObject();
    }

    // The helicopter under a holder that scales its model to a footprint of one unit; the marker
    // sizes, places and shows the holder, and prepares the model under it.
    Engine::GameObject& heli = Engine::GameObject::Create("PoliceHelicopter");
    if (Engine::GameObject* model = CopyOfModel("PoliceHelicopter", &heli))
        model->transform().SetLocalScale(glm::vec3(1.0f / HelicopterModelSpan));
    auto& searchMarker = Engine::GameObject::Create("HelicopterMarker").AddComponent<UI::HelicopterMarker>();
    searchMarker.map = view.map;
    searchMarker.mapCamera = view.camera;
    searchMarker.heliTransform = &heli;
    // Like the vault, the helicopter is drawn larger than life to read from the camera's height.
    searchMarker.heliSizeMeters = 60.0f;
    searchMarker.markerLiftMeters = 18.0f;  // its skids stay above the ground at that size
    helicopter.marker = &searchMarker;
    helicopter.playerMarker = view.playerMarker;
}

}  // namespace Orvanta::App
