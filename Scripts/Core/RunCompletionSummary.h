#pragma once
// RunCompletionSummary: what one run achieved, built once at the run's end (by the
// statistics tracker, or in minimal form by GameManager) and handed to the daily jobs and
// the player profile. Not kept.

#include "Scripts/Core/MissionTier.h"

namespace Orvanta::Core {

struct RunCompletionSummary {
    bool RunFinished = false;  // the loop was closed; false for an abort
    MissionTier Tier = MissionTier::QuickJob;
    float DistanceMeters = 0.0f;
    int VaultGoldCollected = 0;  // assigned at the vault, before any penalty
    int RunGoldEarned = 0;       // the run's gold (at least 0) for a finished run; 0 for an abort
    bool WasCaught = false;
    float MaxHeatPercent = 0.0f;  // 0 to 100
    int PoliceEncounterCount = 0;
    float SprintMetersEscape = 0.0f;
    float SprintMetersDuringEncounter = 0.0f;  // largest within one encounter
    float SprintMetersTotal = 0.0f;
    float Zone1Seconds = 0.0f;  // low intensity while the police were active
    float Zone3Seconds = 0.0f;  // high intensity while the police were active
    float Zone2Seconds = 0.0f;  // moderate intensity while the police were active
    float PolarizationIndex = 0.0f;
    int WorkIntervalsCompleted = 0;
};

}  // namespace Orvanta::Core
