#pragma once
// LifetimeStats: the player's statistics over every run, part of the persisted profile.

namespace Orvanta::Core {

struct LifetimeStats {
    int RunsCompleted = 0;              // finished runs (loop closed)
    int CleanEscapes = 0;               // finished runs without a catch
    float TotalDistanceMeters = 0.0f;   // over all runs, finished or aborted
    float LongestRunMeters = 0.0f;      // longest finished run
    int PeakGold = 0;                   // highest run gold of a finished run
    int HighestTierCleared = -1;        // highest MissionTier value of a finished run, never DemoRun; -1 for none
    float AvgPolarizationIndex = 0.0f;  // running mean over finished runs
};

}  // namespace Orvanta::Core
