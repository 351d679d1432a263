#pragma once
// MapboxInteractionController: lets the player look around the map during a run — one finger
// drags the map (coasting on after a fast release), two fingers pinch to zoom. Zooming moves the
// camera up and down; the map's zoom level never changes. Any gesture takes the view from the
// camera follow, which takes over again, gliding back to the player, five seconds after the last
// gesture step. Enabled only while a run is under way (InRun and VaultEvent).
//
// A drag keeps the grabbed map point under the finger; a pinch keeps the map point under the
// fingers' midpoint there. A pinch starts only on a frame whose midpoint ray hits the map and
// whose fingers are at least a pixel apart: without that its anchor would be a stale point of an
// earlier pinch, and the map would jump to it.
//
// The coasting carries only the drag's last movement: a fast drag held still before the finger
// lifts does not coast. Only fingers on the screen count (began, moved, stationary); a finger
// lifted in this frame is no longer one.
//
// Creating one sets the application's target frame rate to 120 for good.

#include <glm/vec2.hpp>
#include <limits>
#include <optional>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Map/MapboxCameraFollow.h"

namespace Engine {
struct Touch;
}

namespace Orvanta::Map {

class MapboxInteractionController : public Engine::Component {
public:
    static constexpr int TargetFrameRate = 120;

    // Editor-set fields.
    Engine::Ref<Engine::TileMap> map;
    Engine::Ref<MapboxCameraFollow> cameraFollow;
    Engine::Ref<Engine::Camera> mapCamera;  // the scene's main camera when left empty
    float panSensitivity = 1.0f;            // 1 keeps the grabbed point under the finger
    float minCameraY = 80.0f;               // closest zoom
    float maxCameraY = 1000.0f;             // furthest zoom
    float zoomSensitivity = 1.0f;           // exponent on the pinch ratio
    float autoReturnDelay = 5.0f;           // seconds without a gesture before the follow returns
    float flingFriction = 5.0f;             // 1/s
    float flingMinSpeed = 0.005f;           // degrees per second
    float flingStopSpeed = 1e-5f;           // degrees per second

    // The map point under a screen point, when the camera's ray there points down onto the map.
    std::optional<Core::GpsCoordinate> TryRaycastMapPlane(const glm::vec2& screenPoint) const;

    bool IsPanning() const { return _isPanning; }
    bool IsPinching() const { return _wasPinching; }
    bool IsFlinging() const { return _flingActive; }
    float PrevPinchDist() const { return _prevPinchDist; }
    float LastInteractionTime() const { return _lastInteractionTime; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnStateChanged(Core::GameState state);
    void RegisterInteraction();
    void PanStep(const Engine::Touch& touch);
    void PinchStep(const Engine::Touch& t0, const Engine::Touch& t1);
    void FlingStep();
    void SetCameraHeight(float height);
    void StopFling();

    bool _isPanning = false;
    bool _wasPinching = false;
    Core::GpsCoordinate _panAnchor;
    Core::GpsCoordinate _pinchAnchor;
    float _prevPinchDist = 0.0f;
    double _flingVelLat = 0.0, _flingVelLon = 0.0;
    bool _flingActive = false;
    float _lastInteractionTime = -std::numeric_limits<float>::infinity();
    Engine::Subscription _stateChanged;
};

}  // namespace Orvanta::Map
