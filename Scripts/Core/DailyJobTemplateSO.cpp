#include "Scripts/Core/DailyJobTemplateSO.h"

#include <cmath>
#include <cstdio>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "Scripts/Core/AssetFields.h"

namespace Orvanta::Core {

std::optional<DailyJobTemplateSO> DailyJobTemplateSO::FromJson(const Engine::OrderedJson& json) {
    using Engine::Json;
    DailyJobTemplateSO job;
    job.TemplateId = Json::Get(json, "TemplateId", job.TemplateId);
    const std::string label = "DailyJobTemplateSO '" + job.TemplateId + "'";
    job.JobName = Json::Get(json, "JobName", job.JobName);
    job.Description = Json::Get(json, "Description", job.Description);
    job.MinTier = AssetFields::ReadEnum(json, "MinTier", job.MinTier, MissionTierCount, &ToString, label);
    job.Difficulty =
        AssetFields::ReadEnum(json, "Difficulty", job.Difficulty, DailyJobDifficultyCount, &ToString, label);
    job.GoalType = AssetFields::ReadEnum(json, "GoalType", job.GoalType, DailyJobGoalTypeCount, &ToString, label);
    // Read as double first so that a value a float cannot hold is seen, not replaced by the default.
    const double goal = Json::Get(json, "GoalValue", static_cast<double>(job.GoalValue));
    job.GoldReward = Json::Get(json, "GoldReward", job.GoldReward);
    const auto goalFloat = static_cast<float>(goal);
    if (!(goalFloat > 0.0f) || !std::isfinite(goalFloat)) {
        // A goal of 0 or less would be met by nothing or divide by zero in the progress rules.
        Engine::Log::Warning("[" + label + "] GoalValue " + std::to_string(goal) +
                             " is not above 0; template refused.");
        return std::nullopt;
    }
    job.GoalValue = goalFloat;
    return job;
}

}  // namespace Orvanta::Core
