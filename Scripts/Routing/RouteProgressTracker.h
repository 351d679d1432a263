#pragma once
// RouteProgressTracker: turns GPS fixes into the run's progress. The only writer of the
// session's DistanceCoveredMeters and ElapsedSeconds.
//
// - Pedometer: a fix counts from the last counted one (the anchor) when it lies between the
//   jitter floor and a plausibility window that grows with the time since the previous fix;
//   smaller steps add up from the same anchor, larger jumps re-anchor without counting.
// - Run time: added every frame while tracking, except in VaultEvent and Paused.
// - Vault: during the Approach, within vaultProximityMeters of the vault waypoint, it asks the
//   hub once per run to open the vault event.
// - Finish: during the Escape, past minProgressForFinish, near the finish point (the start of a
//   loop, else the last waypoint), it asks the hub to finish the run.
// Tracking begins at the first InRun of a run, pauses from VaultEvent to the next InRun, and
// stops in any ending state. A second tracker removes itself (the component only).
//
// NOTE: TriggerVaultEvent and FinishRun are called from inside the fix handler, so the hub's
// listeners run before it returns.

#include <memory>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::Core {
class GameManager;
class RunSession;
}  // namespace Orvanta::Core
namespace Orvanta::Location {
class GpsLocationService;
}

namespace Orvanta::Routing {

class RouteProgressTracker : public Engine::Component {
public:
    static RouteProgressTracker* Instance() { return s_instance.Get(); }

    // Set in the scene: the source of fixes; without it the tracker receives none.
    Engine::Ref<Location::GpsLocationService> locationService;
    float minMovementThresholdMeters = 1.5f;      // smaller moves are GPS jitter
    float maxPlausibleSpeedMs = 9.0f;             // bounds what one fix can add, per second since the last
    float minAdvanceWindowMeters = 15.0f;         // always allowed per fix, whatever the time
    float vaultProximityMeters = 10.0f;           // radius around the vault waypoint
    float finishProximityMeters = 15.0f;          // loop-close radius during the Escape
    float finishFallbackProximityMeters = 30.0f;  // looser radius once finishFallbackProgress is reached
    float minProgressForFinish = 0.92f;           // no finish test below this progress
    float loopThresholdMeters = 80.0f;            // start and end this close make the route a loop
    float finishFallbackProgress = 0.98f;

    // Metres along the route of the vault waypoint; -1 when there is none.
    float VaultRouteDistanceMeters() const { return _vaultRouteDistanceMeters; }
    // (distance covered m, route length m, progress 0..1, elapsed s) after each handled fix.
    Engine::Event<float, float, float, float> OnProgressUpdated;

    static float ComputeRouteLengthMeters(const std::vector<Core::GpsCoordinate>& waypoints);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(Core::GameState state);
    void OnLocationUpdated(double latitude, double longitude);
    void BeginTracking();
    void StopTracking();

    static inline Engine::InstanceSlot<RouteProgressTracker> s_instance;

    Engine::Subscription _hubStateChanged;
    Engine::Subscription _gpsLocationUpdated;
    // The tracked run's record, held so that _waypoints (its route) stays valid while tracking.
    std::shared_ptr<Core::RunSession> _trackedSession;
    const std::vector<Core::GpsCoordinate>* _waypoints = nullptr;
    float _vaultRouteDistanceMeters = -1.0f;
    bool _tracking = false;
    bool _vaultTriggered = false;
    bool _pausedForVault = false;
    bool _runFinished = false;
    double _lastFixLat = 0.0;
    double _lastFixLon = 0.0;
    bool _hasLastFix = false;
    float _lastLocationUpdateTime = -1.0f;
};

}  // namespace Orvanta::Routing
