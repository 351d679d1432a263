#include "Scripts/UI/PoliceCarMarker.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Time.h"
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

namespace {}  // namespace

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

Core::GpsCoordinate PoliceCarMarker::GpsAtRouteDist(float distance) const {
    if (_routeWaypoints == nullptr) return {};
    if (_cumDist.empty() || _routeWaypoints->size() < 2) return _routeWaypoints->front();
    return Routing::RoutePolyline::GpsAtDistance(*_routeWaypoints, _cumDist, distance);
}

void PoliceCarMarker::OnEnable() {
    _beforeDraw = Engine::Graphics::beforeDraw().Subscribe(this, &PoliceCarMarker::UpdateGroundGlow);
}

void PoliceCarMarker::OnDisable() { _beforeDraw.Reset(); }

void PoliceCarMarker::LateUpdate() {
    _glowPlaced = false;
    Core::PolicePresenceService* police = Core::PolicePresenceService::Instance();
    const bool active = police != nullptr && police->IsActive();
    Engine::GameObject* car = carTransform.Get();
    if (car != nullptr && car->activeSelf() != active) car->SetActive(active);
    if (!active || car == nullptr) {
        SetGlowVisible(false);
        SetLightsVisible(false);
        return;
    }
    Engine::TileMap* m = map.Get();
    if (m == nullptr || m->IsDestroyRequested()) return;
    Core::GameManager* hub = Core::GameManager::Instance();
    const std::shared_ptr<Core::RunSession> session = hub ? hub->CurrentSession() : nullptr;
    if (!session || session->RouteWaypoints.size() < 2) return;

    if (_session.lock() != session || _routeWaypoints != &session->RouteWaypoints) {
        _session = session;
        _routeWaypoints = &session->RouteWaypoints;
        _cumDist = Routing::RoutePolyline::BuildCumulativeDistances(session->RouteWaypoints);
        _carWorldInit = false;
    }

    const float d = std::max(police->PoliceRouteDistanceMeters(), 0.0f);
    const Core::GpsCoordinate target = GpsAtRouteDist(d);
    if (!_carWorldInit) {
        _displayLat = target.Latitude;
        _displayLon = target.Longitude;
        _carWorldInit = true;
    }
    const float dt = Engine::Time::deltaTime();
    const double k = 1.0 - std::exp(-static_cast<double>(positionLerpSpeed) * dt);
    _displayLat += (target.Latitude - _displayLat) * k;
    _displayLon += (target.Longitude - _displayLon) * k;

    const Map::MapFrame frame = Map::MapFrame::Of(*m);
    const float s = static_cast<float>(frame.scale);
    const glm::vec3 position =
        frame.GpsToWorld(_displayLat, _displayLon, markerLiftConstant + (yOffset + s * markerLiftMeters));
    const float carWorldSize = s * carSizeMeters;
    Engine::Transform& t = car->transform();
    t.SetPosition(position);
    t.SetLocalScale(glm::vec3(carWorldSize));

    const Core::GpsCoordinate ahead = GpsAtRouteDist(d + headingLookaheadMeters);
    const glm::vec3 aheadWorld = frame.GpsToWorld(ahead.Latitude, ahead.Longitude, position.y);
    const glm::vec3 direction(aheadWorld.x - position.x, 0.0f, aheadWorld.z - position.z);
    if (glm::dot(direction, direction) > 0.01f) {
        const glm::vec3 forward = glm::normalize(direction);
        const glm::quat wanted = glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0.0f, 1.0f, 0.0f));
        _carWorldRot =
            _carRotInit ? glm::slerp(_carWorldRot, wanted, std::clamp(dt * rotationLerpSpeed, 0.0f, 1.0f)) : wanted;
        t.SetRotation(_carWorldRot);
        _carRotInit = true;
    }

    _glowCentre = position;
    _glowBaseSize = carWorldSize;
    _glowPlaced = true;
    for (GlowRing& ring : _glowRings) ring.R->SetEnabled(true);
    UpdateLightBar();
}

void PoliceCarMarker::UpdateGroundGlow() {
    if (_glowRings.empty() || !_glowPlaced) return;
    const float s = MapScale();
    const float now = Engine::Time::time();
    for (GlowRing& ring : _glowRings) {
        ring.T->SetPosition({_glowCentre.x, yOffset + s * glowLiftMeters, _glowCentre.z});
        const float p = Map::PulsePhase(ring.Phase, now, glowPeriod);
        ring.T->SetLocalScale(glm::vec3(_glowBaseSize * (glowStartScale + (glowMaxScale - glowStartScale) * p)));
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
    renderer->SetEnabled(false);
    return renderer;
}

void PoliceCarMarker::EnsureLightsSpawned() {
    if (_lightsSpawned || (!redLightPoint && !blueLightPoint)) return;
    if (Engine::GameObject* red = redLightPoint.Get())
        _redLightRenderer = SpawnBeacon(*red, "RedBeacon", redLightColor);
    if (Engine::GameObject* blue = blueLightPoint.Get())
        _blueLightRenderer = SpawnBeacon(*blue, "BlueBeacon", blueLightColor);
    _lightsSpawned = true;
}

void PoliceCarMarker::UpdateLightBar() {
    EnsureLightsSpawned();
    if (_redLightRenderer == nullptr && _blueLightRenderer == nullptr) return;
    const float s = MapScale();
    const auto size = [&](Engine::Renderer* beacon) {
        if (beacon == nullptr) return;
        Engine::Transform& t = beacon->gameObject().transform();
        const float w = t.parent() ? t.parent()->lossyScale().x : 1.0f;
        t.SetLocalScale(glm::vec3(w > 0.0001f ? s * lightBeaconSizeMeters / w : 1.0f));
    };
    size(_redLightRenderer);
    size(_blueLightRenderer);

    const float period = 1.0f / std::max(lightFlashHz, 0.1f);
    const float now = Engine::Time::time();
    const float tau = std::clamp(now - period * std::floor(now / period), 0.0f, period);
    const bool red = tau < period / 2.0f;
    if (_redLightRenderer) _redLightRenderer->SetEnabled(red);
    if (_blueLightRenderer) _blueLightRenderer->SetEnabled(!red);
}

}  // namespace Orvanta::UI
