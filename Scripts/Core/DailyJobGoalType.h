/*
 * Gives each goal kind a fixed number and a matching name, the two forms AssetFields::ReadEnum
 * accepts in authored data. DailyJobService switches on the value to work out progress.
 */
#pragma once
// DailyJobGoalType: how a run end advances a daily job (see DailyJobService). The goal's
// number (GoalValue) is in the goal's unit: runs, gold, heat percent, encounters or metres.

namespace Orvanta::Core {

// Values must run from 0 without gaps, because ReadEnum tries each number below the count.
// Renumbering a member would change the meaning of data that stores the number.
enum class DailyJobGoalType {
    CompleteAnyRun = 0,
    CompleteNRuns = 1,
    CollectVaultGold = 2,
    FinishWithAllVaultGold = 3,
    KeepHeatBelow = 4,
    ReachHeatLevel = 5,
    SurviveNEncounters = 6,
    CompleteNRunsNoCatch = 7,
    SprintDistanceEscape = 8,
    SprintDistanceDuringEncounter = 9,
    RunMinDistance = 10,
    CompleteRunNoCatchMinTier = 11,
    SprintTotalDistance = 12,
};

// One more than the largest value. It must grow with a new member, or ReadEnum would reject both
// its number and its name.
inline constexpr int DailyJobGoalTypeCount = 13;

// ReadEnum compares these strings exactly, including case, so renaming one breaks data authored
// with the old name.
constexpr const char* ToString(DailyJobGoalType goal) {
    switch (goal) {
        case DailyJobGoalType::CompleteAnyRun:
            return "CompleteAnyRun";
        case DailyJobGoalType::CompleteNRuns:
            return "CompleteNRuns";
        case DailyJobGoalType::CollectVaultGold:
            return "CollectVaultGold";
        case DailyJobGoalType::FinishWithAllVaultGold:
            return "FinishWithAllVaultGold";
        case DailyJobGoalType::KeepHeatBelow:
            return "KeepHeatBelow";
        case DailyJobGoalType::ReachHeatLevel:
            return "ReachHeatLevel";
        case DailyJobGoalType::SurviveNEncounters:
            return "SurviveNEncounters";
        case DailyJobGoalType::CompleteNRunsNoCatch:
            return "CompleteNRunsNoCatch";
        case DailyJobGoalType::SprintDistanceEscape:
            return "SprintDistanceEscape";
        case DailyJobGoalType::SprintDistanceDuringEncounter:
            return "SprintDistanceDuringEncounter";
        case DailyJobGoalType::RunMinDistance:
            return "RunMinDistance";
        case DailyJobGoalType::CompleteRunNoCatchMinTier:
            return "CompleteRunNoCatchMinTier";
        case DailyJobGoalType::SprintTotalDistance:
            return "SprintTotalDistance";
    }
    // Reached for a number outside the enumeration, such as 13.
    return "Unknown";
}

}  // namespace Orvanta::Core
