#pragma once
// MapboxCameraFollow: keeps the map centred on the player for the whole life of the map scene.
//
// The map's centre sits at the world origin, so following means moving the map's centre towards
// the player's filtered GPS position; the camera stays still, looking at the origin from a fixed
// height and tilt (the visual zoom is the camera's height; the map's zoom is never changed). The
// first fix snaps the map onto the player. After the player moved the map by touch, the view comes
// back in two phases: the centre glides back (`Pan`), then the height returns (`Zoom`).
// Changes the view in Update, before the markers place themselves in LateUpdate.

#include <limits>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Map/MapPlacement.h"

namespace Orvanta::Map {

class MapboxCameraFollow : public Engine::Component {
public:
    enum class ReturnPhase { None = 0, Pan = 1, Zoom = 2 };
    static constexpr double PanArrivalThreshold = 1e-5;  // degrees

    Engine::Ref<Location::GpsLocationService> locationService;
    Engine::Ref<Engine::TileMap> map;
    Engine::Ref<Engine::Camera> mapCamera;  // the scene's main camera when left empty
    float defaultCameraY = 500.0f;
    float followSpeed = 2.5f;       // 1/s
    float returnPanSpeed = 3.0f;    // 1/s
    float returnZoomSpeed = 2.0f;   // 1/s
    float viewTiltDegrees = 20.0f;  // off vertical, 0 … 45

    bool IsFollowing() const { return _isFollowing; }
    void SetIsFollowing(bool value);  // ignored while locked
    void SetFollowing(bool value);    // regardless of the lock
    bool IsLocked() const { return _isLocked; }
    void SetIsLocked(bool value) { _isLocked = value; }
    void LockForIntro(double latitude, double longitude);
    void ApplyViewHeight(float height);

    ReturnPhase returnPhase() const { return _returnPhase; }
    bool HasTarget() const { return _hasTarget; }
    bool SnappedToFirstFix() const { return _snappedToFirstFix; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnLocationUpdated(double latitude, double longitude);
    void OnMapInitialized();
    void OnStateChanged(Core::GameState state);
    void Snap();

    double _targetLat = 0.0, _targetLon = 0.0;
    bool _hasTarget = false;
    bool _snappedToFirstFix = false;
    ReturnPhase _returnPhase = ReturnPhase::None;
    bool _isFollowing = true;
    bool _isLocked = false;
    float _lastAppliedTilt = std::numeric_limits<float>::quiet_NaN();
    GlideShare _glide;

    Engine::Subscription _locationReady, _locationUpdated, _mapInitialized, _stateChanged;
};

}  // namespace Orvanta::Map
