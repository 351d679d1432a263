#include "Scripts/Map/MapboxPlayerMarker.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Routing/SegmentDistanceBound.h"

namespace Orvanta::Map {

namespace {

constexpr int CoreSegments = 48;
constexpr int HighlightSegments = 24;
constexpr int RingSegments = 48;

}  // namespace

void MapboxPlayerMarker::Awake() { BuildVisuals(); }

void MapboxPlayerMarker::BuildVisuals() {
    if (auto* own = gameObject().GetComponent<Engine::Renderer>()) own->SetEnabled(false);
    _activeColor = markerColor;

    _coreMat = CreateOpaqueMaterial(_activeColor, "PlayerMarkerCoreMat");
    Engine::GameObject& core = CreateCircleObject("PlayerMarkerCore", &gameObject(), CoreSegments, "CircleMesh");
    _coreRenderer = core.GetComponent<Engine::MeshRenderer>();
    _coreRenderer->SetSharedMaterial(_coreMat);
    _coreRenderer->SetEnabled(false);

    _highlightMat = CreateOpaqueMaterial(coreHighlightColor, "PlayerMarkerCoreMat");
    Engine::GameObject& highlight =
        CreateCircleObject("PlayerMarkerHighlight", &gameObject(), HighlightSegments, "CircleMesh");
    highlight.transform().SetLocalScale(glm::vec3(coreHighlightRatio));
    highlight.transform().SetLocalPosition({0.0f, 0.01f, 0.0f});
    _highlightRenderer = highlight.GetComponent<Engine::MeshRenderer>();
    _highlightRenderer->SetSharedMaterial(_highlightMat);
    _highlightRenderer->SetEnabled(false);

    _rings.clear();
    for (int i = 0; i < ringCount; ++i) {
        RingInstance ring;
        ring.Mat = CreateAdditiveMaterial(_activeColor, "PlayerMarkerRingMat");
        Engine::GameObject& object = CreateRingObject(Engine::FormatInvariant("PlayerMarkerRing{0}", i), &gameObject(),
                                                      ringInnerFraction, RingSegments, "RingMesh");
        ring.Transform = &object.transform();
        ring.Renderer = object.GetComponent<Engine::MeshRenderer>();
        ring.Renderer->SetSharedMaterial(ring.Mat);
        ring.Renderer->SetEnabled(false);
        ring.PhaseOffset = static_cast<float>(i) / static_cast<float>(ringCount);
        _rings.push_back(ring);
    }
}

void MapboxPlayerMarker::OnEnable() {
    _beforeDraw = Engine::Graphics::beforeDraw().Subscribe(this, &MapboxPlayerMarker::PlaceOnMap);
    if (Location::GpsLocationService* gps = locationService.Get()) {
        _locationReady = gps->OnLocationReady.Subscribe(this, [] {});
        _locationUpdated = gps->OnLocationUpdated.Subscribe(this, &MapboxPlayerMarker::OnLocationUpdated);
    }
    if (Location::MapMatchingService* matching = mapMatchingService.Get())
        _matched = matching->OnMatchedPositionUpdated.Subscribe(this, &MapboxPlayerMarker::OnMatchedPositionUpdated);
    if (Engine::TileMap* m = map.Get())
        _mapInitialized = m->OnInitialized.Subscribe(this, &MapboxPlayerMarker::OnMapInitialized);
    if (Core::GameManager* hub = Core::GameManager::Instance()) {
        _phaseChanged = hub->OnPhaseChanged.Subscribe(this, &MapboxPlayerMarker::OnPhaseChanged);
        _stateChanged = hub->OnStateChanged.Subscribe(this, &MapboxPlayerMarker::OnStateChanged);
        _runStarted = hub->OnRunStarted.Subscribe(this, &MapboxPlayerMarker::OnRunStarted);
    }
}

void MapboxPlayerMarker::OnDisable() {
    _beforeDraw.Reset();
    _locationReady.Reset();
    _locationUpdated.Reset();
    _matched.Reset();
    _mapInitialized.Reset();
    _phaseChanged.Reset();
    _stateChanged.Reset();
    _runStarted.Reset();
}

bool MapboxPlayerMarker::IsShown() const { return _coreRenderer != nullptr && _coreRenderer->enabled(); }

void MapboxPlayerMarker::Show() {
    if (_coreRenderer) _coreRenderer->SetEnabled(true);
    if (_highlightRenderer) _highlightRenderer->SetEnabled(true);
    for (RingInstance& ring : _rings)
        if (ring.Renderer) ring.Renderer->SetEnabled(true);
}

void MapboxPlayerMarker::OnLocationUpdated(double latitude, double longitude) {
    _lat = latitude;
    _lon = longitude;
    _hasPosition = true;
    if (!_displayInitialized) {
        _displayLat = latitude;
        _displayLon = longitude;
        _displayInitialized = true;
    }
    if (!IsShown() && IsMapReady(map)) Show();
}

void MapboxPlayerMarker::OnMapInitialized() {
    if (_hasPosition) Show();
}

void MapboxPlayerMarker::OnMatchedPositionUpdated(double latitude, double longitude) {
    _matchedLat = latitude;
    _matchedLon = longitude;
    _hasMatchedPosition = true;
    _matchReceivedTime = Engine::Time::time();
}

void MapboxPlayerMarker::SetMarkerColor(const Engine::Color& color) {
    _activeColor = color;
    if (_coreMat) SetMaterialColor(*_coreMat, color);
}

void MapboxPlayerMarker::OnPhaseChanged(Core::RunPhase phase) {
    SetMarkerColor(phase == Core::RunPhase::Escape ? escapeColor : markerColor);
}

void MapboxPlayerMarker::OnStateChanged(Core::GameState state) {
    _haveTarget = false;
    if (state == Core::GameState::MainMenu) SetMarkerColor(markerColor);
}

void MapboxPlayerMarker::OnRunStarted(Core::RunSession&) {
    _haveTarget = false;  // a new run's route may stand where the last one's did
    SetMarkerColor(markerColor);
}

bool MapboxPlayerMarker::TryGetMapTargetPosition(double& latitude, double& longitude) const {
    if (!_hasPosition) {
        latitude = 0.0;
        longitude = 0.0;
        return false;
    }
    ComputeMapTargetPosition(latitude, longitude);
    return true;
}

void MapboxPlayerMarker::ComputeMapTargetPosition(double& latitude, double& longitude) const {
    latitude = _lat;
    longitude = _lon;

    if (_hasMatchedPosition && mapMatchingService) {
        const float age = Engine::Time::time() - _matchReceivedTime;
        if (age < matchFreshnessSec) {
            const double b = matchBlend * (1.0 - age / matchFreshnessSec);
            latitude += (_matchedLat - latitude) * b;
            longitude += (_matchedLon - longitude) * b;
        }
    }

    Core::GameManager* hub = Core::GameManager::Instance();
    if (hub == nullptr || hub->CurrentState() != Core::GameState::InRun) return;
    const std::shared_ptr<Core::RunSession>& session = hub->CurrentSession();
    if (!session || session->RouteWaypoints.size() < 2) return;
    const std::vector<Core::GpsCoordinate>& route = session->RouteWaypoints;
    const TargetInputs inputs{latitude,      longitude, route.data(), route.size(), routeSnapThresholdMeters,
                              routeSnapBlend};
    if (!_haveTarget || !(inputs == _targetInputs)) {
        _targetInputs = inputs;
        _haveTarget = true;
        const NearestPoint q = NearestPointOnRoute(latitude, longitude, route, routeSnapThresholdMeters);
        if (q.Distance <= routeSnapThresholdMeters) {
            latitude += (q.Latitude - latitude) * routeSnapBlend;
            longitude += (q.Longitude - longitude) * routeSnapBlend;
        }
        _targetLat = latitude;
        _targetLon = longitude;
    }
    latitude = _targetLat;
    longitude = _targetLon;
}

MapboxPlayerMarker::NearestPoint MapboxPlayerMarker::NearestPointOnRoute(
    double latitude, double longitude, const std::vector<Core::GpsCoordinate>& waypoints, float withinMeters) {
    const auto nearestOn = [&](const Core::GpsCoordinate& a, const Core::GpsCoordinate& b, double c) {
        // c: cos(a.Latitude × π / 180)
        const double dLat = b.Latitude - a.Latitude;
        const double dX = b.Longitude * c - a.Longitude * c;
        const double length = dLat * dLat + dX * dX;
        double t = 0.0;
        if (length >= 1e-12)
            t = std::clamp(((latitude - a.Latitude) * dLat + (longitude * c - a.Longitude * c) * dX) / length, 0.0,
                           1.0);
        const double qLat = a.Latitude + dLat * t;
        const double qLon = a.Longitude + (b.Longitude - a.Longitude) * t;
        return NearestPoint{qLat, qLon, static_cast<float>(HaversineMeters(latitude, longitude, qLat, qLon))};
    };
    NearestPoint best{latitude, longitude, std::numeric_limits<float>::max()};
    if (waypoints.size() < 2) return best;
    // The last scan's nearest segment first, then only segments that could come nearer; of equally
    // near segments the first along the route wins, as in a plain scan.
    thread_local size_t likeliest = 0;  // a hint only: the order of the measures never changes the result
    const Routing::SegmentDistanceBound bound(waypoints, latitude, longitude);
    size_t bestIndex = 0;
    bound.ForEachCandidate(
        waypoints, likeliest, [&] { return static_cast<double>(std::min(best.Distance, withinMeters)); },
        [&](size_t i) {
            const NearestPoint q = nearestOn(waypoints[i], waypoints[i + 1], bound.CosLatitude(i));
            if (q.Distance < best.Distance || (q.Distance == best.Distance && i < bestIndex)) {
                best = q;
                bestIndex = i;
            }
        });
    likeliest = bestIndex;
    return best;
}

void MapboxPlayerMarker::LateUpdate() {
    if (!_hasPosition || !_displayInitialized || !IsMapReady(map)) return;
    double targetLat = 0.0, targetLon = 0.0;
    ComputeMapTargetPosition(targetLat, targetLon);
    const double k = 1.0 - std::exp(-static_cast<double>(lerpSpeed) * Engine::Time::deltaTime());
    _displayLat += (targetLat - _displayLat) * k;
    _displayLon += (targetLon - _displayLon) * k;
}

void MapboxPlayerMarker::PlaceOnMap() {
    if (_hasPosition && _displayInitialized && IsMapReady(map)) {
        const MapFrame frame = MapFrame::Of(*map);
        const float s = static_cast<float>(frame.scale);
        Engine::Transform& t = gameObject().transform();
        t.SetPosition(frame.GpsToWorld(_displayLat, _displayLon, markerLiftConstant + yOffset + markerLiftMeters * s));
        t.SetLocalScale(glm::vec3(markerDiameterMeters * s));
    }

    if (_rings.empty() || !IsShown()) return;
    const float now = Engine::Time::time();
    for (RingInstance& ring : _rings) {
        const float p = PulsePhase(ring.PhaseOffset, now, pulsePeriod);
        ring.Transform->SetLocalScale(glm::vec3(pulseStartScale + p * (pulseMaxScale - pulseStartScale)));
        SetMaterialColor(*ring.Mat, {_activeColor.r, _activeColor.g, _activeColor.b, pulseStartAlpha * (1.0f - p)});
    }
}

}  // namespace Orvanta::Map
