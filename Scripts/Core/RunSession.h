#pragma once
// RunSession: the record of one run, owned by GameManager from route generation until the
// return to the main menu.
//
// Every route generation creates a new session, so run time, distance and gold never carry
// over. Fields are public to read; each is written only by the component the rules name
// (route generation, progress tracking, the vault reward, catch and off-route penalties).
// Readers reach it through GameManager::CurrentSession() and must expect it to be absent.

#include <chrono>
#include <memory>
#include <vector>

#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/RunMode.h"
#include "Scripts/Core/RunOutcome.h"
#include "Scripts/Core/RunPhase.h"
#include "Scripts/Core/VaultLootTier.h"

namespace Orvanta::Core {

class DemoRouteDefinition;

class RunSession {
public:
    RunSession() = default;
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    MissionTier Tier = MissionTier::QuickJob;
    RunMode Mode = RunMode::Standard;  // already reduced to Standard when locked
    // NOTE: the member shares its type's name, so the type is spelled Core::VaultLootTier below.
    Core::VaultLootTier VaultLootTier = Core::VaultLootTier::Normal;
    float TargetDistanceMeters = 0.0f;  // the loop length last requested (demo: its measured length)
    float RouteLengthMeters = 0.0f;     // measured length of the route actually used
    // The route; empty until one arrives. The progress tracker keeps a reference to this same list.
    std::vector<GpsCoordinate> RouteWaypoints;
    std::shared_ptr<const DemoRouteDefinition> DemoRoute;  // only for a DemoRun; data assets are read-only
    int VaultWaypointIndex = 0;
    std::chrono::system_clock::time_point StartTime{};  // UTC
    float ElapsedSeconds = 0.0f;
    float DistanceCoveredMeters = 0.0f;
    float MaxSpeedMetersPerSecond = 0.0f;
    RunPhase CurrentPhase = RunPhase::Approach;
    int GoldEarned = 0;
    RunOutcome Outcome = RunOutcome::InProgress;
    int XPEarned = 0;
    int Score = 0;  // nothing sets it
    bool IsCompleted = false;

    // Covered distance over the route length (else the target), clamped to [0, 1]; 0 without a length.
    float ProgressPercent() const;

    // Starts the run: resets the per-run results, keeps tier, mode, route, elapsed time and distance.
    void Begin();
    // Marks the run as finished (the loop was closed).
    void Complete() { IsCompleted = true; }
};

}  // namespace Orvanta::Core
