// GameManager: route generation and vault placement — the loop search against the routing
// service, the demo tier's fixed route, and where on the loop the vault lies.

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/IO/Resources.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/DemoRouteDefinition.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/IntervalProtocolDatabase.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/RunCalibrationService.h"
#include "Scripts/Intervals/WarmupMapping.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/Routing/RouteService.h"

namespace Orvanta::Core {

namespace {
// The log and error texts below spell this limit out as a literal 4, so change them together with
// it.
constexpr int MaxRouteAttempts = 4;
constexpr const char* DemoRouteMissing =
    "Demo route not configured — assign DemoRouteDefinition or run Orvanta → Content → Import Demo Route from GPX.";
}  // namespace

// --- demo route ----------------------------------------------------------------------------

void GameManager::BeginDemoRoute(RunMode mode) {
    // Resolved and checked before any session is built, so a missing or empty definition leaves
    // through OnRouteError without ReplaceSession or SetState being called here.
    std::shared_ptr<const DemoRouteDefinition> definition = ResolveDemoRouteDefinition();
    if (!definition || !definition->HasWaypoints()) {
        OnRouteError(DemoRouteMissing);
        return;
    }
    std::vector<GpsCoordinate> waypoints = definition->GetWaypointList();
    const float length = Routing::RoutePolyline::RouteLengthMeters(waypoints);

    auto session = std::make_shared<RunSession>();
    session->Tier = MissionTier::DemoRun;
    session->Mode = mode;
    // The target is the measured length itself, so the deviation logged in OnRouteReceived comes
    // out as 0 % for this tier.
    session->TargetDistanceMeters = length;
    session->DemoRoute = definition;
    // The session goes in before the state changes, because OnStateChanged handlers run inside
    // SetState and may read CurrentSession().
    ReplaceSession(session);
    SetState(GameState::GeneratingRoute);
    Engine::Log::Info(
        Engine::Format("[GameManager] Demo route loaded — {0} waypoints, {1:F0} m.", waypoints.size(), length));
    OnRouteReceived(std::move(waypoints));
}

// Sources are tried in a fixed order and the first hit wins. Only the definition built from GPX
// text is kept in _runtimeDemoRoute; an asset hit is copied afresh on each call.
std::shared_ptr<const DemoRouteDefinition> GameManager::ResolveDemoRouteDefinition() {
    if (demoRouteDefinition) return demoRouteDefinition;
    if (const DemoRouteDefinition* asset = Engine::Resources::Load<DemoRouteDefinition>("DemoRouteDefinition")) {
        // A copy: the session may outlive the resource cache.
        return std::make_shared<const DemoRouteDefinition>(*asset);
    }
    if (_runtimeDemoRoute) return _runtimeDemoRoute;
    const Engine::TextAsset* gpx = Engine::Resources::LoadText("Demo/DemoRoute");
    if (!gpx) return nullptr;
    auto built = std::make_shared<DemoRouteDefinition>();
    built->SetGpxSource(std::make_shared<const Engine::TextAsset>(*gpx));
    built->SetWaypointsFromGpx(gpx->text);
    built->ApplyPresentationDefaults();
    // Kept so that later calls return at the check above instead of parsing the GPX text again.
    _runtimeDemoRoute = built;
    return _runtimeDemoRoute;
}

// --- loop search ---------------------------------------------------------------------------

namespace {

// The player's line for the last failed attempt: the routing service's texts are written for the
// log ("HTTP 0 (ConnectionError): …"), so the network and the service's answer are said plainly.
std::string RouteFailureText(const std::string& error) {
    if (error.empty()) return {};
    if (error.rfind("HTTP 0 ", 0) == 0) return "No route: the routing service cannot be reached. Check the network.";
    if (error.rfind("HTTP ", 0) == 0) {
        const size_t end = error.find(' ', 5);
        return "No route: the routing service answered HTTP " + error.substr(5, end - 5) + ".";
    }
    return "No route: " + error;
}

}  // namespace

Engine::Routine GameManager::GenerateRouteWithBinarySearch(std::shared_ptr<RunSession> session, double startLatitude,
                                                           double startLongitude) {
    const MissionTierInfo info = MissionTierDatabase::GetInfo(session->Tier);
    const float min = info.MinKm * 1000.0f;
    const float max = info.MaxKm * 1000.0f;
    float step = (max - min) / 2.0f;
    float requested = session->TargetDistanceMeters;
    float bestMiss = std::numeric_limits<float>::max();
    std::optional<std::vector<GpsCoordinate>> best;
    std::string lastError;  // what the player is told when no attempt gives a route

    for (int attempt = 0; attempt < MaxRouteAttempts; ++attempt) {
        // The player went back to the menu, or a newer generation replaced this one.
        if (_currentSession != session) co_return;
        requested = std::clamp(requested, min, max);
        session->TargetDistanceMeters = requested;

        // NOTE: the request is a routine of its own and may outlive this search (a newer
        // generation stops the search while it waits), so its answer goes into storage that the
        // request's callbacks share, never into this frame. The request is tracked so that
        // stopping the search abandons it as well.
        auto answer = std::make_shared<RouteAnswer>();
        _routeRequest = StartRoutine(Routing::RouteService::GenerateLoopRoute(
            startLatitude, startLongitude, requested,
            [answer](std::vector<GpsCoordinate> points) { answer->route = std::move(points); },
            [answer](std::string reason) { answer->error = std::move(reason); }));
        co_await _routeRequest;
        std::optional<std::vector<GpsCoordinate>> route = std::move(answer->route);

        if (!route) {
            lastError = answer->error;
            // The same length again; the request draws a new seed.
            Engine::Log::Warning(
                Engine::Format("[GameManager] Route attempt {0}/4 failed: {1}", attempt + 1, answer->error));
            continue;
        }
        const float length = Routing::RoutePolyline::RouteLengthMeters(*route);
        const float miss = (length > max ? length - max : 0.0f) + (length < min ? min - length : 0.0f);
        Engine::Log::Info(Engine::Format("[GameManager] Attempt {0}/4 — ", attempt + 1) +
                          Engine::Format("requested: {0:F0} m, actual: {1:F0} m, ", requested, length) +
                          Engine::Format("range [{0:F0},{1:F0}], off by {2:F0} m", min, max, miss));
        if (miss == 0.0f) {
            best = std::move(route);
            bestMiss = 0.0f;
            break;
        }
        if (miss < bestMiss) {
            bestMiss = miss;
            best = std::move(route);
        }
        requested = length > max ? requested - step : requested + step;
        step /= 2.0f;
    }

    // An outcome for a session that a newer generation replaced is dropped.
    if (_currentSession && _currentSession != session) co_return;
    if (!best) {
        OnRouteError("Route generation failed — no usable route after 4 attempts.", RouteFailureText(lastError));
        co_return;
    }
    if (bestMiss > 0.0f) {
        Engine::Log::Warning(std::string("[GameManager] All 4 attempts outside range — ") +
                             Engine::Format("using closest result ({0:F0} m off).", bestMiss));
    }
    OnRouteReceived(std::move(*best));
}

void GameManager::OnRouteReceived(std::vector<GpsCoordinate> waypoints) {
    // The local pointer keeps the session alive through this call. It can be null because the
    // search's last check stops only for a different session, not for a cleared one.
    const std::shared_ptr<RunSession> session = _currentSession;
    if (!session) {
        Engine::Log::Error("[GameManager] Route arrived but session was cleared.");
        return;
    }
    session->RouteWaypoints = std::move(waypoints);
    // Measured on the stored points, since the parameter has been moved from. Vault placement
    // relies on this length.
    session->RouteLengthMeters = Routing::RoutePolyline::RouteLengthMeters(session->RouteWaypoints);
    const float target = session->TargetDistanceMeters;
    // Signed percentage of the target: 4200 m against 4000 m gives +5. A zero target gives 0
    // instead of a division by zero.
    const float deviation = target > 0.0f ? (session->RouteLengthMeters - target) / target * 100.0f : 0.0f;
    Engine::Log::Info(Engine::Format("[GameManager] Route length — requested: {0:F0} m, ", target) +
                      Engine::Format("actual polyline: {0:F0} m ({1:+0;-0} %). Progress uses actual.",
                                     session->RouteLengthMeters, deviation));
    OnRouteReady();
}

// --- vault placement -----------------------------------------------------------------------

float GameManager::VaultPlacementEasyPaceMs() {
    if (const RunCalibrationService* calibration = RunCalibrationService::Instance()) return calibration->EasyPaceMs();
    return 2.0f;
}

void GameManager::OnRouteReady() {
    const std::shared_ptr<RunSession> session = _currentSession;
    if (!session) return;
    float vaultDistance = 0.0f;
    // A demo session without a route definition falls through to the warm-up rule, which is why
    // both conditions are tested.
    if (session->Tier == MissionTier::DemoRun && session->DemoRoute) {
        vaultDistance = session->DemoRoute->VaultAtMeters();
    } else {
        // Works from the loop's actual length, not the requested one. For QuickJob without a
        // calibration service the other inputs are 90 s and 2.0 m/s.
        vaultDistance =
            Intervals::WarmupMapping::ClampedVaultDistance(IntervalProtocolDatabase::WarmupSeconds(session->Tier),
                                                           VaultPlacementEasyPaceMs(), session->RouteLengthMeters);
    }
    session->VaultWaypointIndex = VaultIndexAtDistance(session->RouteWaypoints, vaultDistance);
    Engine::Log::Info(Engine::Format("[GameManager] Vault placed at {0:F0} m, ", vaultDistance) +
                      Engine::Format("index {0}/{1}.", session->VaultWaypointIndex, session->RouteWaypoints.size()));
    // Raised last, so handlers find the waypoints, the length and the vault index already in the
    // session.
    OnRouteGenerated.Invoke();
}

// Adds up the legs until the running sum reaches the target. With legs of 100 m, a target of 250 m
// gives index 3, and a target of zero or less gives 1, so the start point is never chosen.
int GameManager::VaultIndexAtDistance(const std::vector<GpsCoordinate>& waypoints, float targetMeters) {
    const int n = static_cast<int>(waypoints.size());
    // Here 1 lies beyond the end of the list, so callers must check the size before indexing with
    // it.
    if (n < 2) return 1;
    float sum = 0.0f;
    for (int i = 1; i < n; ++i) {
        const GpsCoordinate& a = waypoints[static_cast<size_t>(i - 1)];
        const GpsCoordinate& b = waypoints[static_cast<size_t>(i)];
        sum += static_cast<float>(
            Routing::RoutePolyline::HaversineMeters(a.Latitude, a.Longitude, b.Latitude, b.Longitude));
        if (targetMeters <= sum) return i;
    }
    // Reached when the target lies beyond the summed length, even by a rounding difference; the
    // vault then sits on the last point.
    return n - 1;
}

}  // namespace Orvanta::Core
