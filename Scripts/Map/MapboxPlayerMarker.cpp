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
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/Routing/SegmentDistanceBound.h"

namespace Orvanta::Map {

namespace {

constexpr int CoreSegments = 48;
constexpr int HighlightSegments = 24;
constexpr int RingSegments = 48;

// How far the target may move from where a snap window's segments were gathered before they are
// gathered again.
constexpr double SnapWindowMeters = 4.0;
constexpr double MetersPerDegree = Routing::RoutePolyline::EarthRadiusMeters * Routing::RoutePolyline::Pi / 180.0;
// Room for rounding, relative to a distance: more than a float distance's own (2^-24).
constexpr double RoundingRoom = 1e-7;

// The point of the segment a–b nearest to (latitude, longitude), straight in degrees with the
// longitudes shrunk by cosStart = cos(a.Latitude × π / 180).
Core::GpsCoordinate PointOnSegment(double latitude, double longitude, const Core::GpsCoordinate& a,
                                   const Core::GpsCoordinate& b, double cosStart) {
    const double c = cosStart;
    const double dLat = b.Latitude - a.Latitude;
    const double dX = b.Longitude * c - a.Longitude * c;
    const double length = dLat * dLat + dX * dX;
    double t = 0.0;
    if (length >= 1e-12)
        t = std::clamp(((latitude - a.Latitude) * dLat + (longitude * c - a.Longitude * c) * dX) / length, 0.0, 1.0);
    return {a.Latitude + dLat * t, a.Longitude + (b.Longitude - a.Longitude) * t};
}

MapboxPlayerMarker::NearestPoint NearestOnSegment(double latitude, double longitude, const Core::GpsCoordinate& a,
                                                  const Core::GpsCoordinate& b, double cosStart) {
    const Core::GpsCoordinate q = PointOnSegment(latitude, longitude, a, b, cosStart);
    return {q.Latitude, q.Longitude, static_cast<float>(HaversineMeters(latitude, longitude, q.Latitude, q.Longitude))};
}

// The largest float not above `meters` (which is not negative).
float FloatNotAbove(double meters) {
    const float f = static_cast<float>(meters);
    return static_cast<double>(f) > meters ? std::nextafter(f, 0.0f) : f;
}

}  // namespace

void MapboxPlayerMarker::Awake() { BuildVisuals(); }

void MapboxPlayerMarker::BuildVisuals() {
    // The marker is made of the child objects built below, so a renderer on this object would add
    // a shape of its own.
    if (auto* own = gameObject().GetComponent<Engine::Renderer>()) own->SetEnabled(false);
    _activeColor = markerColor;

    _coreMat = CreateOpaqueMaterial(_activeColor, "PlayerMarkerCoreMat");
    Engine::GameObject& core = CreateCircleObject("PlayerMarkerCore", &gameObject(), CoreSegments, "CircleMesh");
    _coreRenderer = core.GetComponent<Engine::MeshRenderer>();
    // The renderer shares the material held in _coreMat, which is how SetMarkerColor recolours the
    // dot later.
    _coreRenderer->SetSharedMaterial(_coreMat);
    _coreRenderer->SetEnabled(false);

    _highlightMat = CreateOpaqueMaterial(coreHighlightColor, "PlayerMarkerCoreMat");
    Engine::GameObject& highlight =
        CreateCircleObject("PlayerMarkerHighlight", &gameObject(), HighlightSegments, "CircleMesh");
    // Scale and offset are relative to the marker: at the defaults the highlight spans 0.35 × 12 m
    // = 4.2 m at each zoom. The small lift keeps the two flat circles out of the same plane.
    highlight.transform().SetLocalScale(glm::vec3(coreHighlightRatio));
    highlight.transform().SetLocalPosition({0.0f, 0.01f, 0.0f});
    _highlightRenderer = highlight.GetComponent<Engine::MeshRenderer>();
    _highlightRenderer->SetSharedMaterial(_highlightMat);
    _highlightRenderer->SetEnabled(false);

    _rings.clear();
    for (int i = 0; i < ringCount; ++i) {
        RingInstance ring;
        // Each ring needs its own material, because LateUpdate gives the rings different alphas in
        // the same frame.
        ring.Mat = CreateAdditiveMaterial(_activeColor, "PlayerMarkerRingMat");
        Engine::GameObject& object = CreateRingObject(Engine::FormatInvariant("PlayerMarkerRing{0}", i), &gameObject(),
                                                      ringInnerFraction, RingSegments, "RingMesh");
        ring.Transform = &object.transform();
        ring.Renderer = object.GetComponent<Engine::MeshRenderer>();
        ring.Renderer->SetSharedMaterial(ring.Mat);
        ring.Renderer->SetEnabled(false);
        // Spreads the rings evenly over one pulse: three rings start at 0, 1/3 and 2/3.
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

// The core stands for the whole marker, since Show switches core, highlight and rings together.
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
    // The first fix sets the displayed position directly; otherwise the dot would glide in from
    // latitude 0, longitude 0.
    if (!_displayInitialized) {
        _displayLat = latitude;
        _displayLon = longitude;
        _displayInitialized = true;
    }
    if (!IsShown() && IsMapReady(map)) Show();
}

// Covers a fix that arrived before the map was ready, when OnLocationUpdated could not show the
// marker.
void MapboxPlayerMarker::OnMapInitialized() {
    if (_hasPosition) Show();
}

void MapboxPlayerMarker::OnMatchedPositionUpdated(double latitude, double longitude) {
    _matchedLat = latitude;
    _matchedLon = longitude;
    _hasMatchedPosition = true;
    _matchReceivedTime = Engine::Time::time();
}

// Only the core is recoloured here. The rings pick up _activeColor in the next LateUpdate, and the
// highlight keeps its own colour.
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
        Core::GpsCoordinate q;
        if (SnapToRoute(latitude, longitude, route, q)) {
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
            const NearestPoint q =
                NearestOnSegment(latitude, longitude, waypoints[i], waypoints[i + 1], bound.CosLatitude(i));
            if (q.Distance < best.Distance || (q.Distance == best.Distance && i < bestIndex)) {
                best = q;
                bestIndex = i;
            }
        });
    likeliest = bestIndex;
    return best;
}

// The nearest point of the route as NearestPointOnRoute(…, routeSnapThresholdMeters) finds it,
// when that lies within the threshold.
//
// Why the window's segments suffice: the target lies at most `reach` metres from where they were
// gathered — along that latitude's parallel, then along the meridian, a path no shorter than the
// great circle — so no point of a segment comes nearer to the target than its bound from there
// less `reach`. A segment left out of the window is at least threshold + SnapWindowMeters away
// from there, so farther than the threshold from the target while `reach` stays within
// SnapWindowMeters; a segment of the window whose bound less `reach` is not below the best so far
// cannot come nearer either.
bool MapboxPlayerMarker::SnapToRoute(double latitude, double longitude, const std::vector<Core::GpsCoordinate>& route,
                                     Core::GpsCoordinate& nearest) const {
    SnapWindow& w = _snapWindow;
    const float within = routeSnapThresholdMeters;
    const auto reachFrom = [&] {
        return (std::fabs(latitude - w.latitude) + w.cosLatitude * std::fabs(longitude - w.longitude)) *
               MetersPerDegree * (1.0 + RoundingRoom);
    };
    // The points are compared byte for byte: a route changed in place is seen too.
    const bool sameRoute = w.gathered && Routing::RoutePolyline::SamePoints(w.route, route);
    double reach = sameRoute && w.withinMeters == within ? reachFrom() : std::numeric_limits<double>::infinity();
    if (!(reach <= SnapWindowMeters)) {
        GatherSnapWindow(latitude, longitude, route);
        reach = reachFrom();
    }
    if (w.segments.empty()) return false;

    // Mostly the last nearest segment is nearer than any other could come, and nearer than the
    // threshold, by a bound that needs no distance worked out.
    double others = std::numeric_limits<double>::infinity();  // no other segment comes nearer (a float distance)
    for (size_t at = 0; at < w.segments.size(); ++at)
        if (at != w.likeliest) others = std::min(others, (w.segments[at].bound - reach) / (1.0 + RoundingRoom));
    const SnapWindow::Segment& last = w.segments[w.likeliest];
    const Core::GpsCoordinate q =
        PointOnSegment(latitude, longitude, route[last.index], route[last.index + 1], last.cosStart);
    const double clearly = std::min(others, static_cast<double>(within));
    if (within > 0.0f && clearly > 0.0 &&
        Routing::RoutePolyline::ShownCloserThan(latitude, longitude, q.Latitude, q.Longitude, FloatNotAbove(clearly))) {
        nearest = q;
        return true;
    }

    // Else measure it, then every segment that could come nearer; of equally near segments the
    // first along the route wins, as in a plain scan.
    NearestPoint best{latitude, longitude, std::numeric_limits<float>::max()};
    size_t bestIndex = 0, bestAt = w.likeliest;
    const auto measure = [&](size_t at) {
        const SnapWindow::Segment& s = w.segments[at];
        const NearestPoint p = NearestOnSegment(latitude, longitude, route[s.index], route[s.index + 1], s.cosStart);
        if (p.Distance < best.Distance || (p.Distance == best.Distance && s.index < bestIndex)) {
            best = p;
            bestIndex = s.index;
            bestAt = at;
        }
    };
    measure(w.likeliest);
    for (size_t at = 0; at < w.segments.size(); ++at) {
        const double limit = static_cast<double>(std::min(best.Distance, within));
        if (at != w.likeliest && w.segments[at].bound - reach < limit * (1.0 + RoundingRoom)) measure(at);
    }
    w.likeliest = bestAt;
    nearest = {best.Latitude, best.Longitude};
    return best.Distance <= within;
}

void MapboxPlayerMarker::GatherSnapWindow(double latitude, double longitude,
                                          const std::vector<Core::GpsCoordinate>& route) const {
    SnapWindow& w = _snapWindow;
    const size_t likeliest = w.gathered && w.likeliest < w.segments.size() ? w.segments[w.likeliest].index : 0;
    w.route = route;
    w.latitude = latitude;
    w.longitude = longitude;
    w.cosLatitude = std::fabs(std::cos(latitude * Routing::RoutePolyline::Pi / 180.0));
    w.withinMeters = routeSnapThresholdMeters;
    w.segments.clear();
    w.segments.reserve(route.size());  // never more than the route's segments: later gatherings allocate nothing
    w.likeliest = 0;                   // ForEachCandidate offers the likeliest first
    w.gathered = true;
    if (route.size() < 2) return;
    const Routing::SegmentDistanceBound bound(route, latitude, longitude);
    const double reachable = static_cast<double>(w.withinMeters) * (1.0 + RoundingRoom) + SnapWindowMeters;
    bound.ForEachCandidate(
        route, likeliest, [reachable] { return reachable; },
        [&](size_t i) {
            w.segments.push_back({i, bound.ToSegment(route[i], route[i + 1]), bound.CosLatitude(i)});
        });
}

void MapboxPlayerMarker::LateUpdate() {
    if (!_hasPosition || !_displayInitialized || !IsMapReady(map)) return;
    double targetLat = 0.0, targetLon = 0.0;
    ComputeMapTargetPosition(targetLat, targetLon);
    const double k = _glide.Of(lerpSpeed, Engine::Time::deltaTime());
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
