/*
 * Glides a car model along the route to the pursuit's distance and dresses it with ground rings
 * and two flashing beacons. Work is split in two: LateUpdate computes the placement into fields
 * and raises pending flags, then BeforeDraw writes those fields to the car and beacons and pulses
 * the rings. The route's cumulative distances are cached per session and rebuilt when the session
 * or its waypoint list changes. Hiding the car also switches off rings and beacons and drops a
 * pending flash.
 */
#include "Scripts/UI/PoliceCarMarker.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Map/WebMercator.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Routing/RoutePolyline.h"

namespace Orvanta::UI {

namespace {

// Owner-equality: the same session object, told without taking a reference to it. A weak handle
// keeps its control block, so a later session can never share it.
bool IsSameSession(const std::weak_ptr<const Core::RunSession>& kept, const std::shared_ptr<Core::RunSession>& now) {
    return !kept.owner_before(now) && !now.owner_before(kept);
}

}  // namespace

double PoliceCarMarker::MercatorYMemo::Of(double latitudeDegrees) {
    // The remembered latitude starts as NaN, which is unequal to every number, so the first call
    // always converts.
    if (latitudeDegrees != latitude) {
        latitude = latitudeDegrees;
        y = Engine::WebMercator::LatitudeToMetersY(latitudeDegrees);
    }
    return y;
}

void PoliceCarMarker::Awake() {
    if (Engine::GameObject* car = carTransform.Get()) car->SetActive(false);
    CreateGroundGlowRings();
}

void PoliceCarMarker::CreateGroundGlowRings() {
    if (glowRingCount <= 0) return;
    _glowRings = Map::CreateGlowRings(glowRingCount, "PoliceGlow{0}", &gameObject(), glowInnerFraction, glowColor,
                                      "PoliceGlowMat", "PoliceGlowRingMesh");
}

void PoliceCarMarker::SetGlowVisible(bool visible) {
    for (GlowRing& ring : _glowRings) ring.R->SetEnabled(visible);
}

void PoliceCarMarker::SetLightsVisible(bool visible) {
    if (visible) return;
    if (_redLightRenderer) _redLightRenderer->SetEnabled(false);
    if (_blueLightRenderer) _blueLightRenderer->SetEnabled(false);
}

float PoliceCarMarker::MapScale() const {
    const Engine::TileMap* m = map.Get();
    return m ? m->WorldRelativeScale() : 1.0f;
}

Core::GpsCoordinate PoliceCarMarker::GpsAtRouteDist(float distance, size_t& segmentHint) const {
    if (_routeWaypoints == nullptr) return {};
    // LateUpdate calls this only for a route of two or more waypoints, so front() has an element
    // to return.
    if (_cumDist.empty() || _routeWaypoints->size() < 2) return _routeWaypoints->front();
    return Routing::RoutePolyline::GpsAtDistance(*_routeWaypoints, _cumDist, distance, segmentHint);
}

void PoliceCarMarker::OnEnable() {
    _beforeDraw = Engine::Graphics::beforeDraw().Subscribe(this, &PoliceCarMarker::BeforeDraw);
}

void PoliceCarMarker::OnDisable() { _beforeDraw.Reset(); }

void PoliceCarMarker::LateUpdate() {
    // Cleared before the early returns below, so the rings are moved and pulsed only after a frame
    // that got as far as placing the car.
    _glowPlaced = false;
    Core::PolicePresenceService* police = Core::PolicePresenceService::Instance();
    const bool active = police != nullptr && police->IsActive();
    Engine::GameObject* car = carTransform.Get();
    if (car != nullptr && car->activeSelf() != active) car->SetActive(active);
    if (!active || car == nullptr) {
        SetGlowVisible(false);
        SetLightsVisible(false);
        _flashPending = false;  // a hidden car's beacons stay dark
        return;
    }
    Engine::TileMap* m = map.Get();
    if (m == nullptr || m->IsDestroyRequested()) return;
    const Core::GameManager* hub = Core::GameManager::Instance();
    if (hub == nullptr) return;
    const std::shared_ptr<Core::RunSession>& session = hub->CurrentSession();
    if (!session || session->RouteWaypoints.size() < 2) return;

    // The raw waypoint pointer is followed only after this check has matched it to the current
    // session. Its address alone would not do, since a new session could be allocated where an old
    // one was.
    if (!IsSameSession(_session, session) || _routeWaypoints != &session->RouteWaypoints) {
        _session = session;
        _routeWaypoints = &session->RouteWaypoints;
        _cumDist = Routing::RoutePolyline::BuildCumulativeDistances(session->RouteWaypoints);
        // On a new route the car starts at its target instead of gliding across the map from the
        // old one.
        _carWorldInit = false;
    }

    const float d = std::max(police->PoliceRouteDistanceMeters(), 0.0f);
    const Core::GpsCoordinate target = GpsAtRouteDist(d, _targetSegment);
    if (!_carWorldInit) {
        _displayLat = target.Latitude;
        _displayLon = target.Longitude;
        _carWorldInit = true;
    }
    const float dt = Engine::Time::deltaTime();
    // The share of the remaining gap closed this frame: at 0.1, a gap of 0.0010 degrees shrinks to
    // 0.0009.
    const double k = _glide.Of(positionLerpSpeed, dt);
    _displayLat += (target.Latitude - _displayLat) * k;
    _displayLon += (target.Longitude - _displayLon) * k;

    // As Map::MapFrame::GpsToWorld places a point, with each latitude's Mercator y remembered.
    const Map::MapFrame frame = Map::MapFrame::Of(*m);
    // The map centre is subtracted in double before the cast to float. Mercator coordinates run to
    // millions of metres, and near ten million a float moves in steps of a whole metre, which
    // would make the car jitter.
    const auto toWorld = [&frame](MercatorYMemo& memo, double latitude, double longitude, float y) {
        return glm::vec3(
            static_cast<float>((Engine::WebMercator::LongitudeToMetersX(longitude) - frame.centre.x) * frame.scale), y,
            static_cast<float>((memo.Of(latitude) - frame.centre.y) * frame.scale));
    };
    const float s = static_cast<float>(frame.scale);
    // Only the lift in metres follows the map scale. With the defaults and a scale of 0.1, the
    // height is 0.5 + (0 + 0.1 * 2) = 0.7.
    const glm::vec3 position =
        toWorld(_carY, _displayLat, _displayLon, markerLiftConstant + (yOffset + s * markerLiftMeters));
    _carPosition = position;
    _carWorldSize = s * carSizeMeters;
    _placedMapScale = s;
    _placedTime = Engine::Time::time();
    _placementPending = true;
    _flashPending = true;

    // The look-ahead starts from the target distance, not from the shown position, so a car
    // lagging behind its target still faces forward. It has its own segment hint, apart from the
    // target's.
    const Core::GpsCoordinate ahead = GpsAtRouteDist(d + headingLookaheadMeters, _aheadSegment);
    const glm::vec3 aheadWorld = toWorld(_aheadY, ahead.Latitude, ahead.Longitude, position.y);
    const glm::vec3 direction(aheadWorld.x - position.x, 0.0f, aheadWorld.z - position.z);
    // This is a squared length, so the limit is 0.1 world units. An offset of 0.08 gives 0.0064
    // and keeps the previous heading, which avoids normalizing a near-zero vector, as at the end
    // of the route.
    if (glm::dot(direction, direction) > 0.01f) {
        const glm::vec3 forward = glm::normalize(direction);
        // The yaw is measured from +z towards +x: a direction of (1, 0, 0) gives a quarter turn
        // about the y axis.
        const glm::quat wanted = glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0.0f, 1.0f, 0.0f));
        // The first heading is taken whole. Later ones turn by a share of the difference, 0.1 for
        // a 1/60 s frame at speed 6, and the clamp stops a long frame from overshooting.
        _carWorldRot =
            _carRotInit ? glm::slerp(_carWorldRot, wanted, std::clamp(dt * rotationLerpSpeed, 0.0f, 1.0f)) : wanted;
        _carRotInit = true;
        _rotationPending = true;
    }

    _glowPlaced = true;
    for (GlowRing& ring : _glowRings) ring.R->SetEnabled(true);
    EnsureLightsSpawned();
}

void PoliceCarMarker::BeforeDraw() {
    ApplyPlacement();
    UpdateGroundGlow();
}

void PoliceCarMarker::ApplyPlacement() {
    // A second draw with no new placement leaves the car as it is, while the rings still pulse on
    // each draw.
    if (!_placementPending) return;
    _placementPending = false;
    Engine::GameObject* car = carTransform.Get();
    if (car == nullptr) return;
    Engine::Transform& t = car->transform();
    t.SetPosition(_carPosition);
    t.SetLocalScale(glm::vec3(_carWorldSize));
    if (_rotationPending) t.SetRotation(_carWorldRot);
    _rotationPending = false;
    SizeBeacons(_placedMapScale);  // under the car: after its scale
    if (_flashPending) FlashBeacons(_placedTime);
    _flashPending = false;
}

void PoliceCarMarker::UpdateGroundGlow() {
    if (_glowRings.empty() || !_glowPlaced) return;
    const float s = MapScale();
    const float now = Engine::Time::time();
    for (GlowRing& ring : _glowRings) {
        // The rings take the car's x and z but their own height, so they lie near the ground and
        // not at the lifted car.
        ring.T->SetPosition({_carPosition.x, yOffset + s * glowLiftMeters, _carPosition.z});
        const float p = Map::PulsePhase(ring.Phase, now, glowPeriod);
        // At a phase of 0.5 the default ring is 1.4 times the car's size with an alpha of 0.225.
        // It fades out as it grows, reaching zero alpha at full size.
        ring.T->SetLocalScale(glm::vec3(_carWorldSize * (glowStartScale + (glowMaxScale - glowStartScale) * p)));
        Engine::Color c = ring.Mat->GetColor("_BaseColor");
        c.a = glowAlpha * (1.0f - p);
        Map::SetMaterialColor(*ring.Mat, c);
    }
}

Engine::Renderer* PoliceCarMarker::SpawnBeacon(Engine::GameObject& point, const char* name,
                                               const Engine::Color& color) {
    Engine::GameObject& sphere = Engine::CreatePrimitive(Engine::PrimitiveType::Sphere, &point);
    if (auto* collider = sphere.GetComponent<Engine::Collider>()) Engine::Destroy(collider);
    sphere.SetName(name);
    sphere.transform().SetLocalPosition(glm::vec3(0.0f));
    sphere.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* renderer = sphere.GetComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(Map::CreateOpaqueMaterial(color, std::string(name) + "Mat"));
    // Stays dark until FlashBeacons chooses which beacon is lit.
    renderer->SetEnabled(false);
    return renderer;
}

void PoliceCarMarker::EnsureLightsSpawned() {
    // While neither point is set the flag stays false, so the next placed frame tries again. One
    // point is enough to finish; the other renderer then stays null, which its users check for.
    if (_lightsSpawned || (!redLightPoint && !blueLightPoint)) return;
    if (Engine::GameObject* red = redLightPoint.Get())
        _redLightRenderer = SpawnBeacon(*red, "RedBeacon", redLightColor);
    if (Engine::GameObject* blue = blueLightPoint.Get())
        _blueLightRenderer = SpawnBeacon(*blue, "BlueBeacon", blueLightColor);
    _lightsSpawned = true;
}

void PoliceCarMarker::FlashBeacons(float now) {
    // The floor of 0.1 Hz prevents a division by zero and limits the period to 10 seconds.
    const float period = 1.0f / std::max(lightFlashHz, 0.1f);
    // Time within the current period. At 4 Hz the period is 0.25 s: a time of 1.30 gives 0.05 and
    // lights red, 1.40 gives 0.15 and lights blue.
    const float tau = std::clamp(now - period * std::floor(now / period), 0.0f, period);
    const bool red = tau < period / 2.0f;
    if (_redLightRenderer) _redLightRenderer->SetEnabled(red);
    if (_blueLightRenderer) _blueLightRenderer->SetEnabled(!red);
}

void PoliceCarMarker::SizeBeacons(float mapScale) {
    const auto size = [&](Engine::Renderer* beacon) {
        if (beacon == nullptr) return;
        Engine::Transform& t = beacon->gameObject().transform();
        // Dividing by the parent's world scale keeps the beacon's size in metres whatever the
        // car's scale. At a map scale of 0.1 a 0.5 m beacon is 0.05 units wide, so under a parent
        // scaled to 1.2 its local scale is about 0.042. A parent scale near zero falls back to 1.
        const float w = t.parent() ? t.parent()->lossyScale().x : 1.0f;
        t.SetLocalScale(glm::vec3(w > 0.0001f ? mapScale * lightBeaconSizeMeters / w : 1.0f));
    };
    size(_redLightRenderer);
    size(_blueLightRenderer);
}

}  // namespace Orvanta::UI
