#pragma once
// MapGestureFixture: a run's map view with the gestures on it — the tile map, the main camera
// following the player, and the gesture controller tied to both — for tests that touch the map.

#include <glm/vec2.hpp>

#include "Engine/Input/Input.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Scripts/Map/MapboxCameraFollow.h"
#include "Scripts/Map/MapboxInteractionController.h"
#include "Tests/Support/RunTestSupport.h"

namespace Tests {

class MapGestureFixture : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        Engine::Input::ResetForTests();
        map = &Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
        map->SetView({BaseLatitude, BaseLongitude}, 16.0f);
        auto& cameraObject = Engine::GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0.0f, 500.0f, 0.0f});
        camera = &cameraObject.AddComponent<Engine::Camera>();
        camera->isMainCamera = true;
        follow = &cameraObject.AddComponent<Orvanta::Map::MapboxCameraFollow>();
        follow->SetEnabled(false);
        follow->map = map;
        follow->SetEnabled(true);
        auto& object = Engine::GameObject::Create("Gestures");
        object.SetActive(false);
        gestures = &object.AddComponent<Orvanta::Map::MapboxInteractionController>();
        gestures->map = map;
        gestures->cameraFollow = follow;
        object.SetActive(true);
        runner.RunFrames(1);
    }
    void TearDown() override {
        Engine::Input::ResetForTests();
        RunFixture::TearDown();
    }
    // The screen's middle, where the camera looks (call once a run has placed the view).
    glm::vec2 ScreenCentre() const { return {camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f}; }

    Engine::TileMap* map = nullptr;
    Engine::Camera* camera = nullptr;
    Orvanta::Map::MapboxCameraFollow* follow = nullptr;
    Orvanta::Map::MapboxInteractionController* gestures = nullptr;
};

}  // namespace Tests
