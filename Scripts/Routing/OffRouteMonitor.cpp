#include "Scripts/Routing/OffRouteMonitor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/Mathf.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/Routing/SegmentDistanceBound.h"

namespace Orvanta::Routing {

using Core::GameManager;
using Core::GameState;
using Core::RunPhase;

const char* ToString(OffRouteMonitor::OffRouteState state) {
    switch (state) {
        case OffRouteMonitor::OffRouteState::OnRoute:
            return "OnRoute";
        case OffRouteMonitor::OffRouteState::Warning:
            return "Warning";
        case OffRouteMonitor::OffRouteState::Confirmed:
            return "Confirmed";
    }
    return "Unknown";
}

// Without the hub the monitor is never armed, and location updates are then ignored.
void OffRouteMonitor::Start() {
    if (auto* gps = Location::GpsLocationService::Instance()) {
        _gpsLocationUpdated = gps->OnLocationUpdated.Subscribe(this, &OffRouteMonitor::OnLocationUpdated);
    }
    if (GameManager* hub = GameManager::Instance()) {
        _hubPhaseChanged = hub->OnPhaseChanged.Subscribe(this, &OffRouteMonitor::OnPhaseChanged);
    }
}

void OffRouteMonitor::OnDestroy() {
    _gpsLocationUpdated.Reset();
    _hubPhaseChanged.Reset();
}

void OffRouteMonitor::OnPhaseChanged(RunPhase phase) {
    // The event alone isn't enough: the current session must also be in its Escape and unfinished.
    if (phase != RunPhase::Escape || !RunIsInEscape()) return;
    // A run enters its Escape once: it starts on the route, whatever an earlier run left behind.
    Deactivate();
    _active = true;
}

bool OffRouteMonitor::RunIsInEscape() const {
    GameManager* hub = GameManager::Instance();
    if (!hub) return false;
    const Core::RunSession* session = hub->CurrentSession().get();
    if (!session || session->CurrentPhase != RunPhase::Escape || session->IsCompleted) return false;
    // The Escape is over once the run has been finished or left, even while the result screen
    // still shows the session.
    const GameState state = hub->CurrentState();
    return state != GameState::RunFinished && state != GameState::MainMenu && state != GameState::RunAborted;
}

// A silent reset: no event is raised, so listeners don't mistake the end of a run for a return to
// the route.
void OffRouteMonitor::Deactivate() {
    _active = false;
    _state = OffRouteState::OnRoute;
    _graceTimeRemaining = 0.0f;
    _graceTimer = 0.0f;
    _tickAccumulator = 0.0f;
}

void OffRouteMonitor::OnLocationUpdated(double latitude, double longitude) {
    if (!_active) return;
    if (!RunIsInEscape()) {
        Deactivate();
        return;
    }
    // The route is copied here; the session is not needed past this point.
    const std::vector<Core::GpsCoordinate>& route = GameManager::Instance()->CurrentSession()->RouteWaypoints;
    if (route.size() < 2) return;
    TakeFix(route, latitude, longitude);

    if ((_state == OffRouteState::Warning || _state == OffRouteState::Confirmed) &&
        (NearSegmentShowsCloserThan(returnThresholdMeters) || DistanceToRouteMeters() <= returnThresholdMeters)) {
        Engine::Log::Info("[OffRouteMonitor] Player returned to route.");
        _state = OffRouteState::OnRoute;
        _graceTimeRemaining = 0.0f;
        _graceTimer = 0.0f;
        _tickAccumulator = 0.0f;
        OnRouteReturned.Invoke();
    }
    if (_state == OffRouteState::OnRoute && !NearSegmentShowsCloserThan(leaveThresholdMeters) &&
        DistanceToRouteMeters() > leaveThresholdMeters) {
        _state = OffRouteState::Warning;
        _graceTimer = graceTimerSeconds;
        _graceTimeRemaining = graceTimerSeconds;
        _tickAccumulator = 0.0f;
        _penaltyAppliedThisEvent = false;
        Engine::Log::Info(
            Engine::Format("[OffRouteMonitor] Off-route warning. {0}s grace timer started.", graceTimerSeconds));
        OnOffRouteWarning.Invoke(graceTimerSeconds);
    }
}

void OffRouteMonitor::Update() {
    if (!_active) return;
    if (!RunIsInEscape()) {
        Deactivate();
        return;
    }
    if (_state != OffRouteState::Warning) return;
    // The grace time stands still while the run is paused, as the pursuit and the run time do.
    if (GameManager::Instance()->CurrentState() == GameState::Paused) return;
    auto* gps = Location::GpsLocationService::Instance();
    // The countdown also waits while the position is missing or too coarse; a larger Accuracy
    // value means a less certain position.
    if (!gps || !gps->IsReady() || gps->Accuracy() > gpsPauseAccuracyThreshold) return;

    const float dt = Engine::Time::deltaTime();
    _graceTimer -= dt;
    _graceTimeRemaining = std::max(0.0f, _graceTimer);
    _tickAccumulator += dt;
    // Subtracting 1 instead of zeroing keeps the remainder: 0.98 + 0.05 gives a tick and carries
    // 0.03 over. A frame raises at most one tick.
    if (_tickAccumulator >= 1.0f) {
        _tickAccumulator -= 1.0f;
        OnGraceTimerTick.Invoke(_graceTimeRemaining);
    }
    if (_graceTimer <= 0.0f) Confirm();
}

// The flag limits the penalty to one per warning.
void OffRouteMonitor::Confirm() {
    if (_penaltyAppliedThisEvent) return;
    _penaltyAppliedThisEvent = true;
    _state = OffRouteState::Confirmed;

    int penalty = 0;
    GameManager* hub = GameManager::Instance();
    const std::shared_ptr<Core::RunSession> session = hub ? hub->CurrentSession() : nullptr;
    if (session && session->GoldEarned > 0) {
        // A fraction of 0.1 on 250 gold takes 25 and leaves 225.
        const float product = goldPenaltyFraction * static_cast<float>(session->GoldEarned);
        penalty = Engine::Mathf::RoundToInt(product);
        session->GoldEarned = std::max(0, session->GoldEarned - penalty);
    }
    // Without a session (a tick listener may have left the run) the remaining gold is left empty.
    Engine::Log::Info(
        Engine::Format("[OffRouteMonitor] Off-route confirmed. Gold penalty: -{0} ", penalty) +
        (session ? Engine::Format("(remaining: {0})", session->GoldEarned) : std::string("(remaining: )")));
    // Raised even when the penalty is 0, so listeners learn of the confirmation in any case.
    OnOffRouteConfirmed.Invoke(penalty);
}

namespace {

// The point of the segment a–b nearest to a point, by projection on a plane that shrinks
// longitudes by k = cos(a's latitude).
Core::GpsCoordinate NearestOfSegment(const Core::GpsCoordinate& a, const Core::GpsCoordinate& b, double k,
                                     double latitude, double longitude) {
    const double dLat = b.Latitude - a.Latitude;
    const double dLon = (b.Longitude - a.Longitude) * k;
    const double len2 = dLat * dLat + dLon * dLon;
    double t = 0.0;
    if (len2 >= 1e-12) {
        t = ((latitude - a.Latitude) * dLat + (longitude - a.Longitude) * k * dLon) / len2;
        t = std::clamp(t, 0.0, 1.0);
    }
    return {a.Latitude + dLat * t, a.Longitude + (b.Longitude - a.Longitude) * t};
}

// DistanceToRoute, measuring the segment `likeliest` first and leaving the nearest segment's index there.
float DistanceToRouteFrom(const std::vector<Core::GpsCoordinate>& route, double latitude, double longitude,
                          size_t& likeliest) {
    if (route.size() < 2) return std::numeric_limits<float>::max();
    // The likeliest segment first; then only segments that could come nearer than the best so far
    // are measured (SegmentDistanceBound). The result is the full scan's: the least of all.
    const SegmentDistanceBound bound(route, latitude, longitude);
    float best = std::numeric_limits<float>::max();
    bound.ForEachCandidate(
        route, likeliest, [&] { return static_cast<double>(best); },
        [&](size_t i) {
            const Core::GpsCoordinate n =
                NearestOfSegment(route[i], route[i + 1], bound.CosLatitude(i), latitude, longitude);
            const auto d =
                static_cast<float>(RoutePolyline::HaversineMeters(latitude, longitude, n.Latitude, n.Longitude));
            if (d < best) {
                best = d;
                likeliest = i;
            }
        });
    return best;
}

}  // namespace

float OffRouteMonitor::DistanceToRoute(const std::vector<Core::GpsCoordinate>& route, double latitude,
                                       double longitude) {
    thread_local size_t likeliest = 0;  // the last scan's nearest: a hint only, the order never changes the least
    return DistanceToRouteFrom(route, latitude, longitude, likeliest);
}

void OffRouteMonitor::TakeFix(const std::vector<Core::GpsCoordinate>& route, double latitude, double longitude) {
    if (!RoutePolyline::SamePoints(_route, route)) {
        _route = route;
        _routeCosLatitude.clear();
        for (const Core::GpsCoordinate& p : _route) _routeCosLatitude.push_back(RoutePolyline::CosLatitude(p.Latitude));
        _nearSegment = 0;
    }
    _fixLatitude = latitude;
    _fixLongitude = longitude;
    _distanceKnown = false;
}

bool OffRouteMonitor::NearSegmentShowsCloserThan(float meters) {
    // The distance is the least of the segments' measures, so any one segment's measure bounds it
    // from above. The near segment is tried, then the next along the route and the one before
    // (the runner moves on); the one that shows it stays the near segment.
    const size_t segments = _route.size() - 1;
    for (const size_t i : {_nearSegment, _nearSegment + 1, _nearSegment - 1}) {
        if (i >= segments) continue;  // past either end (the one before the first wraps round)
        const Core::GpsCoordinate n =
            NearestOfSegment(_route[i], _route[i + 1], _routeCosLatitude[i], _fixLatitude, _fixLongitude);
        if (RoutePolyline::ShownCloserThan(_fixLatitude, _fixLongitude, n.Latitude, n.Longitude, meters)) {
            _nearSegment = i;
            return true;
        }
    }
    return false;
}

float OffRouteMonitor::DistanceToRouteMeters() const {
    if (!_distanceKnown) {
        _distanceToRouteMeters = DistanceToRouteFrom(_route, _fixLatitude, _fixLongitude, _nearSegment);
        _distanceKnown = true;
    }
    return _distanceToRouteMeters;
}

}  // namespace Orvanta::Routing
