/*
 * Turns touches into map movement: one finger drags the map, two change the camera's height and
 * carry the map along, and a released drag glides on. Update picks one of these by the number of
 * active touches and clears the state of the others, so each gesture starts from a fresh anchor.
 * Both gestures hold on to the ground point under the fingers, found by a ray onto the map plane.
 * Every movement suspends the follow component, which takes over again after a quiet delay.
 */
#include "Scripts/Map/MapboxInteractionController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Map/MapPlacement.h"

namespace Orvanta::Map {

namespace {

// A ray that does not point down by at least this much never reaches the map plane.
constexpr float MinDownwardRay = 1e-4f;
// Keeps the height ratio in PinchStep from dividing by a distance near zero.
constexpr float MinPinchPixels = 1.0f;

// Works in plain degrees, with longitude counted like latitude, so the fling thresholds compared
// with it are degrees per second.
double Length(double lat, double lon) { return std::sqrt(lat * lat + lon * lon); }

// The fingers on the screen this frame: a touch lifted or cancelled in this frame is still
// reported once, but it no longer drags or pinches, so its release frame already counts as no touch.
struct ActiveTouches {
    std::array<Engine::Touch, 2> first{};  // the first two, in the order their fingers went down
    int count = 0;
};

ActiveTouches ReadActiveTouches() {
    ActiveTouches active;
    for (const Engine::Touch& touch : Engine::Input::touches()) {
        if (touch.phase == Engine::TouchPhase::Ended || touch.phase == Engine::TouchPhase::Canceled) continue;
        if (active.count < static_cast<int>(active.first.size()))
            active.first[static_cast<size_t>(active.count)] = touch;
        // Counts fingers beyond the two stored, so three fingers still pinch with the first two.
        ++active.count;
    }
    return active;
}

}  // namespace

void MapboxInteractionController::Awake() {
    if (!mapCamera) mapCamera = Engine::Camera::main();
    // Leaves room for the highest camera: at a tilt of 45 degrees the view centre is already about
    // 1.41 × maxCameraY away. A larger existing value is kept.
    if (Engine::Camera* camera = mapCamera.Get())
        camera->farClipPlane = std::max(camera->farClipPlane, 3.0f * maxCameraY);
    Engine::Time::SetTargetFrameRate(TargetFrameRate);
}

void MapboxInteractionController::Start() {
    if (Core::GameManager* hub = Core::GameManager::Instance())
        _stateChanged = hub->OnStateChanged.Subscribe(this, &MapboxInteractionController::OnStateChanged);
    // Touch handling is off until a run state arrives. The subscription is dropped only in
    // OnDestroy, so it outlasts this switch and can turn the component on again.
    SetEnabled(false);
}

void MapboxInteractionController::OnDestroy() { _stateChanged.Reset(); }

void MapboxInteractionController::OnEnable() { Engine::Input::SetMultiTouchEnabled(true); }

void MapboxInteractionController::OnStateChanged(Core::GameState state) {
    SetEnabled(state == Core::GameState::InRun || state == Core::GameState::VaultEvent);
}

// The answer is converted with the map's present centre, so it describes the ground under that
// screen point only until the view changes.
std::optional<Core::GpsCoordinate> MapboxInteractionController::TryRaycastMapPlane(const glm::vec2& screenPoint) const {
    const Engine::Camera* camera = mapCamera.Get();
    const Engine::TileMap* m = map.Get();
    if (camera == nullptr || m == nullptr) return std::nullopt;
    const Engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    if (!(ray.direction.y < -MinDownwardRay)) return std::nullopt;
    // Solves for height 0 along the ray: from y = 500 with direction y = −0.5 the factor is 1000.
    const glm::vec3 hit = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    return WorldToLatLon(*m, hit.x, hit.z);
}

// Restarts the auto-return delay and stops the following, which would otherwise pull the map back
// against the finger. A locked follow component is left as it is.
void MapboxInteractionController::RegisterInteraction() {
    _lastInteractionTime = Engine::Time::time();
    MapboxCameraFollow* follow = cameraFollow.Get();
    if (follow && follow->IsFollowing() && !follow->IsLocked()) follow->SetIsFollowing(false);
}

void MapboxInteractionController::StopFling() {
    _flingVelLat = _flingVelLon = 0.0;
    _flingActive = false;
}

void MapboxInteractionController::Update() {
    if (!IsMapReady(map)) return;
    const ActiveTouches touches = ReadActiveTouches();
    if (touches.count >= 2) {
        _isPanning = false;
        StopFling();
        PinchStep(touches.first[0], touches.first[1]);
    } else if (touches.count == 1) {
        // A finger on the map holds it: only the movement of this frame may carry on after release.
        _wasPinching = false;
        StopFling();
        PanStep(touches.first[0]);
    } else {
        // Passes only in the first frame without a touch after a pan, since the flag is cleared
        // next. A finger that rested before lifting has zero velocity and starts no fling.
        if (_isPanning && Length(_flingVelLat, _flingVelLon) > flingMinSpeed) _flingActive = true;
        _isPanning = false;
        _wasPinching = false;
        if (_flingActive) FlingStep();
    }
    MapboxCameraFollow* follow = cameraFollow.Get();
    if (follow && !follow->IsFollowing() && Engine::Time::time() - _lastInteractionTime > autoReturnDelay &&
        !follow->IsLocked())
        follow->SetIsFollowing(true);  // back with the return phase Pan
}

void MapboxInteractionController::PanStep(const Engine::Touch& touch) {
    const std::optional<Core::GpsCoordinate> hit = TryRaycastMapPlane(touch.position);
    if (!hit) return;
    // A new drag only records its anchor. This also covers the finger left over from a pinch, so
    // the map does not jump to it.
    if (!_isPanning || touch.phase == Engine::TouchPhase::Began) {
        _panAnchor = *hit;
        _flingVelLat = _flingVelLon = 0.0;
        _isPanning = true;
        return;
    }
    if (touch.phase != Engine::TouchPhase::Moved) return;
    RegisterInteraction();
    Engine::TileMap& m = *map;
    // The centre moves by what the ground slid under the finger: anchor 50.0010 and hit 50.0013
    // give −0.0003 at sensitivity 1, which brings the anchor back under the finger. The anchor
    // therefore stays fixed for the whole drag.
    const double dLat = (_panAnchor.Latitude - hit->Latitude) * panSensitivity;
    const double dLon = (_panAnchor.Longitude - hit->Longitude) * panSensitivity;
    const float dt = Engine::Time::deltaTime();
    // A frame without elapsed time would divide by zero.
    if (dt > 0.0f) {
        _flingVelLat = dLat / dt * 0.5 + _flingVelLat * 0.5;
        _flingVelLon = dLon / dt * 0.5 + _flingVelLon * 0.5;
    }
    const Engine::LatLon centre = m.CenterLatitudeLongitude();
    ChangeView(m, centre.latitude + dLat, centre.longitude + dLon, m.Zoom());
}

void MapboxInteractionController::PinchStep(const Engine::Touch& t0, const Engine::Touch& t1) {
    const float dist = glm::length(t0.position - t1.position);
    const glm::vec2 mid = (t0.position + t1.position) * 0.5f;
    const bool began = t0.phase == Engine::TouchPhase::Began || t1.phase == Engine::TouchPhase::Began;
    if (!_wasPinching || began) {
        // The pinch starts only with an anchor of its own and a distance to measure against.
        _wasPinching = false;
        if (dist < MinPinchPixels) return;
        const std::optional<Core::GpsCoordinate> hit = TryRaycastMapPlane(mid);
        if (!hit) return;
        _prevPinchDist = dist;
        _pinchAnchor = *hit;
        _wasPinching = true;
        return;
    }
    if (dist < MinPinchPixels) return;
    RegisterInteraction();
    const Engine::Camera* camera = mapCamera.Get();
    if (camera == nullptr) return;
    // Spreading the fingers lowers the camera: from 200 to 400 pixels at sensitivity 1, a height
    // of 600 becomes 300.
    const float height = camera->transform().position().y * std::pow(_prevPinchDist / dist, zoomSensitivity);
    SetCameraHeight(std::clamp(height, minCameraY, maxCameraY));
    // Updated even when the height was clamped, so reversing the pinch at a limit acts at once.
    _prevPinchDist = dist;
    // The ray must be cast after the height change, because the same pixel then meets other
    // ground. Shifting by the difference keeps the anchor between the fingers, so moving both
    // fingers together also drags the map.
    if (const std::optional<Core::GpsCoordinate> hit = TryRaycastMapPlane(mid)) {
        Engine::TileMap& m = *map;
        const Engine::LatLon centre = m.CenterLatitudeLongitude();
        ChangeView(m, _pinchAnchor.Latitude - hit->Latitude + centre.latitude,
                   _pinchAnchor.Longitude - hit->Longitude + centre.longitude, m.Zoom());
    }
}

// The follow component applies its own tilt; without one the camera looks straight down from above
// z = 0.
void MapboxInteractionController::SetCameraHeight(float height) {
    if (MapboxCameraFollow* follow = cameraFollow.Get()) {
        follow->ApplyViewHeight(height);
        return;
    }
    Engine::Camera* camera = mapCamera.Get();
    if (camera == nullptr) return;
    Engine::Transform& t = camera->transform();
    t.SetPosition({t.position().x, height, 0.0f});
    t.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
}

void MapboxInteractionController::FlingStep() {
    if (Length(_flingVelLat, _flingVelLon) < flingStopSpeed) {
        StopFling();
        return;
    }
    // Counts the glide as interaction, so the return delay starts when the fling ends, not when
    // the finger lifts.
    RegisterInteraction();
    Engine::TileMap& m = *map;
    const float dt = Engine::Time::deltaTime();
    const Engine::LatLon centre = m.CenterLatitudeLongitude();
    ChangeView(m, centre.latitude + _flingVelLat * dt, centre.longitude + _flingVelLon * dt, m.Zoom());
    // Exponential decay multiplies to the same factor over equal time at any frame rate: two half
    // steps slow the fling as much as one whole step.
    const double decay = std::exp(-static_cast<double>(flingFriction) * dt);
    _flingVelLat *= decay;
    _flingVelLon *= decay;
}

}  // namespace Orvanta::Map
