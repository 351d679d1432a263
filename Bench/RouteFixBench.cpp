// Per-fix cost of the run's route work against the route's size (100 to 100,000 waypoints,
// 10 m apart on a circle): the progress tracker and the off-route monitor, each alone in a
// minimal Game-scene slice (hub, GPS service, the component), fed fixes through the GPS
// service's own OnLocationUpdated during the Escape of a run on that route; and the off-route
// distance itself (OffRouteMonitor::DistanceToRoute). The fitted complexity shows how each grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "Bench/CleanEngine.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/OffRouteMonitor.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/Routing/RouteProgressTracker.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"
#include "Tests/Support/GameManagerTestAccess.h"

namespace {

using Orvanta::Core::GameManager;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Core::RunSession;
using Orvanta::Location::GpsLocationService;
using Orvanta::Routing::OffRouteMonitor;
using Orvanta::Routing::RoutePolyline;
using Orvanta::Routing::RouteProgressTracker;

constexpr double CentreLat = 52.520008;
constexpr double CentreLon = 13.404954;
constexpr double SpacingMeters = 10.0;
constexpr int FixCycle = 64;  // fixes 3 m apart along the route, then back to its start

// `points` waypoints 10 m apart on a circle round the centre.
std::vector<GpsCoordinate> CircleRoute(int points) {
    const double radius = points * SpacingMeters / (2.0 * RoutePolyline::Pi);
    std::vector<GpsCoordinate> route;
    route.reserve(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
        route.push_back(RoutePolyline::Destination(CentreLat, CentreLon, 360.0 * i / points, radius));
    return route;
}

// Fixes along the start of the route, 3 m apart and 4 m to the north of it, as a runner's GPS gives.
std::vector<GpsCoordinate> FixesAlong(const std::vector<GpsCoordinate>& route) {
    const std::vector<float> cumulative = RoutePolyline::BuildCumulativeDistances(route);
    std::vector<GpsCoordinate> fixes;
    for (int i = 0; i < FixCycle; ++i) {
        const GpsCoordinate on = RoutePolyline::GpsAtDistance(route, cumulative, 3.0f * static_cast<float>(i));
        fixes.push_back(RoutePolyline::Destination(on.Latitude, on.Longitude, 0.0, 4.0));
    }
    return fixes;
}

// The hub, a GPS service on a scripted backend and one route component, with a run on `route`
// in its Escape (state InRun).
class RouteSlice {
public:
    template <typename Component>
    static std::unique_ptr<RouteSlice> With(std::vector<GpsCoordinate> route) {
        auto slice = std::unique_ptr<RouteSlice>(new RouteSlice());
        Engine::GameObject& object = Engine::GameObject::Create("RouteComponent");
        auto& component = object.AddComponent<Component>();
        if constexpr (std::is_same_v<Component, RouteProgressTracker>) component.locationService = slice->gps;
        slice->runner.Step();  // Start subscribes
        slice->BeginEscape(std::move(route));
        return slice;
    }
    ~RouteSlice() {
        Engine::ShutdownWorld();
        Engine::LocationService::SetCurrent(nullptr);
        Engine::AndroidBridge::SetCurrent(nullptr);
        Engine::Permission::ResetScripts();
    }

    void Fix(const GpsCoordinate& p) { gps->OnLocationUpdated.Invoke(p.Latitude, p.Longitude); }

    Engine::HeadlessRunner runner{1.0f / 60.0f};
    GameManager* hub = nullptr;
    GpsLocationService* gps = nullptr;
    std::shared_ptr<RunSession> session;

private:
    RouteSlice() {
        Engine::Log::SetPrintEnabled(false);
        auto scripted = std::make_unique<Tests::ScriptedLocationService>();
        Engine::LocationInfo fix;
        fix.latitude = static_cast<float>(CentreLat);
        fix.longitude = static_cast<float>(CentreLon);
        fix.horizontalAccuracy = 5.0f;
        scripted->SetLastData(fix);
        Engine::LocationService::SetCurrent(std::move(scripted));
        Engine::AndroidBridge::SetCurrent(std::make_unique<Tests::RecordingAndroidBridge>());
        Engine::Permission::ResetScripts();
        hub = &Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        gps = &Engine::GameObject::Create("GpsLocationService").AddComponent<GpsLocationService>();
        runner.RunFrames(2);
    }

    void BeginEscape(std::vector<GpsCoordinate> route) {
        session = Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, Orvanta::Core::MissionTier::QuickJob,
                                                                    Orvanta::Core::RunMode::Standard, 1000.0f);
        session->RouteWaypoints = std::move(route);
        session->RouteLengthMeters = RoutePolyline::RouteLengthMeters(session->RouteWaypoints);
        session->VaultWaypointIndex = 1;
        hub->StartRun();
        hub->AssignVaultGold();  // phase Escape
        hub->TransitionToEscape();
    }
};

bool InEscape(const RouteSlice& slice) {
    return slice.hub->CurrentState() == Orvanta::Core::GameState::InRun &&
           slice.session->CurrentPhase == Orvanta::Core::RunPhase::Escape;
}

template <typename Component>
void PerFix(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    const int points = static_cast<int>(state.range(0));
    const auto route = CircleRoute(points);
    const auto fixes = FixesAlong(route);
    auto slice = RouteSlice::With<Component>(route);
    if (!slice->gps->IsReady() || !InEscape(*slice)) {
        state.SkipWithError("the slice did not reach the Escape");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        slice->Fix(fixes[next]);
        if (++next == fixes.size()) {
            next = 0;
            // Keeps the progress low so that no loop closure ends the run mid-measurement.
            slice->session->DistanceCoveredMeters = 0.0f;
        }
    }
    if (!InEscape(*slice)) state.SkipWithError("the run left the Escape during the measurement");
    state.SetComplexityN(points);
    state.SetItemsProcessed(state.iterations());
}

void BM_ProgressTrackerPerFix(benchmark::State& state) { PerFix<RouteProgressTracker>(state); }
void BM_OffRouteMonitorPerFix(benchmark::State& state) { PerFix<OffRouteMonitor>(state); }

void BM_DistanceToRoute(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    const int points = static_cast<int>(state.range(0));
    const auto route = CircleRoute(points);
    const auto fixes = FixesAlong(route);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OffRouteMonitor::DistanceToRoute(route, fixes[next].Latitude, fixes[next].Longitude));
        if (++next == fixes.size()) next = 0;
    }
    state.SetComplexityN(points);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ProgressTrackerPerFix)->RangeMultiplier(10)->Range(100, 100000)->Complexity();
BENCHMARK(BM_OffRouteMonitorPerFix)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DistanceToRoute)->RangeMultiplier(10)->Range(100, 100000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
