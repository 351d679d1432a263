#pragma once
// OffRouteMonitor: keeps the player on the loop during the Escape. It measures each fix's
// distance to the route, warns beyond leaveThresholdMeters, gives a grace time that stands
// still while the GPS signal is poor, and when that runs out deducts a share of the run's gold,
// once per straying. Back within returnThresholdMeters the player is on the route again.
//
// Active only while the current run is in its Escape and still in progress: once the run has
// finished (state RunFinished or MainMenu, or the session completed) it resets without raising
// anything, so it can never cut gold that has already been paid.
// A scene component without a singleton; listeners find it by type.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/RunPhase.h"

namespace Orvanta::Core {
class GameManager;
}
namespace Orvanta::Location {
class GpsLocationService;
}

namespace Orvanta::Routing {

class OffRouteMonitor : public Engine::Component {
public:
    enum class OffRouteState { OnRoute = 0, Warning = 1, Confirmed = 2 };

    float leaveThresholdMeters = 50.0f;
    // Smaller than the leave threshold so that the state does not flicker at the boundary.
    float returnThresholdMeters = 30.0f;
    float graceTimerSeconds = 25.0f;
    float goldPenaltyFraction = 0.15f;  // 0..1 of the run's current gold
    // Above this GPS accuracy (m) the grace timer pauses: no penalty in tunnels or poor signal.
    float gpsPauseAccuracyThreshold = 45.0f;

    OffRouteState State() const { return _state; }
    float GraceTimeRemaining() const { return _graceTimeRemaining; }  // never below 0
    // The last measured fix's distance (m) to the route it was measured against; 0 before the first.
    float DistanceToRouteMeters() const;

    Engine::Event<float> OnOffRouteWarning;  // grace seconds
    Engine::Event<float> OnGraceTimerTick;   // remaining seconds, about once a second
    Engine::Event<int> OnOffRouteConfirmed;  // gold deducted
    Engine::Event<> OnRouteReturned;

    // The distance (m) from a point to the nearest point of the route's segments; the largest
    // finite float for a route of fewer than two waypoints.
    static float DistanceToRoute(const std::vector<Core::GpsCoordinate>& route, double latitude, double longitude);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPhaseChanged(Core::RunPhase phase);
    void OnLocationUpdated(double latitude, double longitude);
    bool RunIsInEscape() const;  // a hub, a session in Escape, and the run still in progress
    void Deactivate();
    void Confirm();
    void TakeFix(const std::vector<Core::GpsCoordinate>& route, double latitude, double longitude);
    // True only when the fix's distance is below `meters`, shown by a segment near the last fixes.
    bool NearSegmentShowsCloserThan(float meters);

    Engine::Subscription _hubPhaseChanged;
    Engine::Subscription _gpsLocationUpdated;
    OffRouteState _state = OffRouteState::OnRoute;
    float _graceTimeRemaining = 0.0f;
    // The last fix and the route it was measured against (a copy: the session's route may change
    // later). Its distance is worked out when it is read, or when a threshold test needs it: for
    // most fixes one segment near them shows alone that they lie within the threshold.
    std::vector<Core::GpsCoordinate> _route;
    std::vector<double> _routeCosLatitude;  // per point of _route, RoutePolyline::CosLatitude
    double _fixLatitude = 0.0;
    double _fixLongitude = 0.0;
    mutable size_t _nearSegment = 0;  // a hint only: any segment's distance bounds the least from above
    mutable bool _distanceKnown = true;
    mutable float _distanceToRouteMeters = 0.0f;
    bool _active = false;
    float _graceTimer = 0.0f;
    float _tickAccumulator = 0.0f;
    bool _penaltyAppliedThisEvent = false;
};

const char* ToString(OffRouteMonitor::OffRouteState state);

}  // namespace Orvanta::Routing
