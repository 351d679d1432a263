#pragma once
// DailyJobTemplateSO: one daily job as authored data — its goal, its reward and the tier it
// needs. Read-only at run time; JobState.TemplateId refers to it, so TemplateId never changes
// once shipped.
//
// The shipped assets are "DailyJobs/Templates/<TemplateId>"; enumerations are written by
// member name. A template whose GoalValue is not above 0 (or not finite) describes no
// reachable goal and is refused when loaded, with a warning.

#include <optional>
#include <string>

#include "Engine/IO/Json.h"
#include "Scripts/Core/DailyJobDifficulty.h"
#include "Scripts/Core/DailyJobGoalType.h"
#include "Scripts/Core/MissionTier.h"

namespace Orvanta::Core {

struct DailyJobTemplateSO {
    std::string TemplateId;
    std::string JobName;                          // title on the card
    std::string Description;                      // multi-line, on the card
    MissionTier MinTier = MissionTier::QuickJob;  // drawn only once this tier is open
    DailyJobDifficulty Difficulty = DailyJobDifficulty::Easy;
    DailyJobGoalType GoalType = DailyJobGoalType::CompleteAnyRun;
    float GoalValue = 1.0f;  // in the goal's unit
    int GoldReward = 0;      // base reward

    static std::optional<DailyJobTemplateSO> FromJson(const Engine::OrderedJson& json);
};

}  // namespace Orvanta::Core
