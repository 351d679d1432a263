/*
 * Stores each GPS fix as a target, and Update draws the map's centre towards it while following is
 * on. No gliding starts until the first fix has been handled, by a snap or by LockForIntro. After
 * the player has moved the view, the return runs through Pan, Zoom and None, one step per frame.
 */
#include "Scripts/Map/MapboxCameraFollow.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Map/MapPlacement.h"

namespace Orvanta::Map {

namespace {

// Equal up to float rounding; a NaN matches nothing.
bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.00002 for a tilt of 20; its tiny floor lets two
    // zeros pass the strict comparison.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

}  // namespace

// Only a change from off to on starts the return; a repeated true leaves a running phase where it
// is.
void MapboxCameraFollow::SetIsFollowing(bool value) {
    if (_isLocked) return;
    if (!value)
        _returnPhase = ReturnPhase::None;
    else if (!_isFollowing)
        _returnPhase = ReturnPhase::Pan;
    _isFollowing = value;
}

void MapboxCameraFollow::SetFollowing(bool value) {
    _returnPhase = ReturnPhase::None;
    _isFollowing = value;
}

// Marking the first fix as handled keeps a later fix or the map's start-up from snapping the view.
// The lock flag is not touched, and the next fix still replaces this target.
void MapboxCameraFollow::LockForIntro(double latitude, double longitude) {
    _targetLat = latitude;
    _targetLon = longitude;
    _hasTarget = true;
    _snappedToFirstFix = true;
}

void MapboxCameraFollow::ApplyViewHeight(float height) {
    Engine::Camera* camera = mapCamera.Get();
    if (camera == nullptr) return;
    Engine::Transform& t = camera->gameObject().transform();
    const float x = t.position().x;
    const float tilt = viewTiltDegrees;
    if (tilt <= 0.001f) {
        t.SetPosition({x, height, 0.0f});
        t.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    } else {
        // Setting the camera back by tan(tilt) × height keeps its centre ray on z = 0 at every
        // height: tilt 20 at height 500 gives z ≈ −182 and a pitch of 70 degrees.
        t.SetPosition({x, height, -std::tan(glm::radians(tilt)) * height});
        t.SetRotation(glm::angleAxis(glm::radians(90.0f - tilt), glm::vec3(1.0f, 0.0f, 0.0f)));
    }
    _lastAppliedTilt = tilt;
}

void MapboxCameraFollow::Awake() {
    if (!mapCamera) mapCamera = Engine::Camera::main();
    if (Engine::Camera* camera = mapCamera.Get()) ApplyViewHeight(camera->gameObject().transform().position().y);
}

void MapboxCameraFollow::OnEnable() {
    if (Location::GpsLocationService* gps = locationService.Get()) {
        _locationReady = gps->OnLocationReady.Subscribe(this, [] {});
        _locationUpdated = gps->OnLocationUpdated.Subscribe(this, &MapboxCameraFollow::OnLocationUpdated);
    }
    if (Engine::TileMap* m = map.Get())
        _mapInitialized = m->OnInitialized.Subscribe(this, &MapboxCameraFollow::OnMapInitialized);
}

void MapboxCameraFollow::Start() {
    if (Core::GameManager* hub = Core::GameManager::Instance())
        _stateChanged = hub->OnStateChanged.Subscribe(this, &MapboxCameraFollow::OnStateChanged);
}

void MapboxCameraFollow::OnDisable() {
    _locationReady.Reset();
    _locationUpdated.Reset();
    _mapInitialized.Reset();
}

// Released here and not in OnDisable, because OnEnable would not renew it.
void MapboxCameraFollow::OnDestroy() { _stateChanged.Reset(); }

void MapboxCameraFollow::OnLocationUpdated(double latitude, double longitude) {
    _targetLat = latitude;
    _targetLon = longitude;
    _hasTarget = true;
    // Fix and map can become ready in either order; whichever comes second triggers the snap, here
    // or in OnMapInitialized.
    if (IsMapReady(map) && !_snappedToFirstFix) Snap();
}

void MapboxCameraFollow::OnMapInitialized() {
    if (_hasTarget && !_snappedToFirstFix) Snap();
}

void MapboxCameraFollow::Snap() {
    _snappedToFirstFix = true;
    if (Engine::TileMap* m = map.Get()) ChangeView(*m, _targetLat, _targetLon, m->Zoom());
}

// Any state outside a run drops an unfinished return and resumes following, even while locked.
void MapboxCameraFollow::OnStateChanged(Core::GameState state) {
    if (state == Core::GameState::InRun || state == Core::GameState::VaultEvent) return;
    _returnPhase = ReturnPhase::None;
    _isFollowing = true;
}

void MapboxCameraFollow::Update() {
    Engine::Camera* camera = mapCamera.Get();
    // The stored tilt stays NaN while no camera has been posed, and NaN differs from everything,
    // so the first available camera gets its pose here.
    if (camera != nullptr && viewTiltDegrees != _lastAppliedTilt && !Approximately(viewTiltDegrees, _lastAppliedTilt))
        ApplyViewHeight(camera->gameObject().transform().position().y);

    if (!IsMapReady(map) || !_hasTarget || !_isFollowing || !_snappedToFirstFix) return;
    Engine::TileMap& m = *map;
    const Engine::LatLon centre = m.CenterLatitudeLongitude();
    const float zoom = m.Zoom();
    const float dt = Engine::Time::deltaTime();

    switch (_returnPhase) {
        case ReturnPhase::None: {
            const double k = _glide.Of(followSpeed, dt);
            const double stepLat = k * (_targetLat - centre.latitude);
            const double stepLon = k * (_targetLon - centre.longitude);
            // Steps up to 1e-8 degrees, about a millimetre, are skipped, so a settled view is not
            // changed every frame.
            if (std::fabs(stepLat) <= 1e-8 && std::fabs(stepLon) <= 1e-8) return;
            ChangeView(m, centre.latitude + stepLat, centre.longitude + stepLon, zoom);
            break;
        }
        case ReturnPhase::Pan: {
            // The cap makes a long frame land on the target instead of passing it: 0.5 s at speed
            // 3 would give 1.5.
            const double u = std::min(static_cast<double>(returnPanSpeed) * dt, 1.0);
            const double lat = centre.latitude + (_targetLat - centre.latitude) * u;
            const double lon = centre.longitude + (_targetLon - centre.longitude) * u;
            ChangeView(m, lat, lon, zoom);
            if (std::fabs(lat - _targetLat) < PanArrivalThreshold && std::fabs(lon - _targetLon) < PanArrivalThreshold)
                _returnPhase = ReturnPhase::Zoom;
            break;
        }
        case ReturnPhase::Zoom: {
            if (camera == nullptr) {
                _returnPhase = ReturnPhase::None;
                break;
            }
            const float y = camera->gameObject().transform().position().y;
            const float next = y + (defaultCameraY - y) * std::clamp(returnZoomSpeed * dt, 0.0f, 1.0f);
            ApplyViewHeight(next);
            // Each step covers only a share of the rest, from 800 to 790 at 1/60 s, so the last
            // unit is closed at once. The centre waits until the phase is None.
            if (std::fabs(next - defaultCameraY) < 1.0f) {
                ApplyViewHeight(defaultCameraY);
                _returnPhase = ReturnPhase::None;
            }
            break;
        }
    }
}

}  // namespace Orvanta::Map
