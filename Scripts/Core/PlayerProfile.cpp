#include "Scripts/Core/PlayerProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Engine/Core/Log.h"

namespace Orvanta::Core {

namespace {

using Engine::Json;
using Engine::OrderedJson;

// The JSON number for a float: the shortest decimal that reads back to the same float
// (2.5 rather than 2.5000000000), and the exact widened value in the rare case where the
// shortest form would not survive the reader's trip through double. Non-finite values have
// no JSON form and are replaced by the member's default.
double FloatForFile(float value, float fallback, const char* member) {
    if (!std::isfinite(value)) {
        Engine::Log::Warning(std::string("[PlayerProfileService] Non-finite ") + member +
                             " in the profile; writing its default instead.");
        value = fallback;
    }
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
    if (error == std::errc()) {
        *end = '\0';
        const double shortest = std::strtod(buffer, nullptr);
        if (static_cast<float>(shortest) == value) return shortest;
    }
    return static_cast<double>(value);
}

OrderedJson StatsToJson(const LifetimeStats& stats) {
    const LifetimeStats defaults;
    OrderedJson json = OrderedJson::object();
    json["RunsCompleted"] = stats.RunsCompleted;
    json["CleanEscapes"] = stats.CleanEscapes;
    json["TotalDistanceMeters"] =
        FloatForFile(stats.TotalDistanceMeters, defaults.TotalDistanceMeters, "TotalDistanceMeters");
    json["LongestRunMeters"] = FloatForFile(stats.LongestRunMeters, defaults.LongestRunMeters, "LongestRunMeters");
    json["PeakGold"] = stats.PeakGold;
    json["HighestTierCleared"] = stats.HighestTierCleared;
    json["AvgPolarizationIndex"] =
        FloatForFile(stats.AvgPolarizationIndex, defaults.AvgPolarizationIndex, "AvgPolarizationIndex");
    return json;
}

LifetimeStats StatsFromJson(const OrderedJson& json) {
    LifetimeStats stats;
    stats.RunsCompleted = Json::Get(json, "RunsCompleted", stats.RunsCompleted);
    stats.CleanEscapes = Json::Get(json, "CleanEscapes", stats.CleanEscapes);
    stats.TotalDistanceMeters = Json::Get(json, "TotalDistanceMeters", stats.TotalDistanceMeters);
    stats.LongestRunMeters = Json::Get(json, "LongestRunMeters", stats.LongestRunMeters);
    stats.PeakGold = Json::Get(json, "PeakGold", stats.PeakGold);
    stats.HighestTierCleared = Json::Get(json, "HighestTierCleared", stats.HighestTierCleared);
    stats.AvgPolarizationIndex = Json::Get(json, "AvgPolarizationIndex", stats.AvgPolarizationIndex);
    return stats;
}

}  // namespace

OrderedJson PlayerProfile::ToJson() const {
    const PlayerProfile defaults;
    OrderedJson json = OrderedJson::object();
    json["GoldBalance"] = GoldBalance;
    json["TotalGoldEarned"] = TotalGoldEarned;
    json["LifetimeStats"] = StatsToJson(LifetimeStats);
    json["UnlockedSkillNodes"] = OrderedJson::array();
    for (const auto& id : UnlockedSkillNodes) json["UnlockedSkillNodes"].push_back(id);
    json["DailyJobSeed"] = DailyJobSeed;
    json["ActiveJobs"] = OrderedJson::array();
    for (const auto& job : ActiveJobs) {
        if (!job) continue;
        OrderedJson state = OrderedJson::object();
        state["TemplateId"] = job->TemplateId;
        state["Progress"] = FloatForFile(job->Progress, 0.0f, "Progress");
        state["IsComplete"] = job->IsComplete;
        state["IsClaimed"] = job->IsClaimed;
        json["ActiveJobs"].push_back(std::move(state));
    }
    json["EasyPaceMs"] = FloatForFile(EasyPaceMs, defaults.EasyPaceMs, "EasyPaceMs");
    json["EasyPaceSampleCount"] = EasyPaceSampleCount;
    return json;
}

PlayerProfile PlayerProfile::FromJson(const OrderedJson& root) {
    PlayerProfile profile;
    // The balance never goes below 0, whatever the file says.
    profile.GoldBalance = std::max(0, Json::Get(root, "GoldBalance", profile.GoldBalance));
    profile.TotalGoldEarned = Json::Get(root, "TotalGoldEarned", profile.TotalGoldEarned);
    profile.LifetimeStats = StatsFromJson(Json::GetObject(root, "LifetimeStats"));
    for (const auto& entry : Json::GetArray(root, "UnlockedSkillNodes")) {
        if (!entry.is_string()) continue;
        auto id = entry.get<std::string>();
        // No identifier twice: a hand-edited file cannot break that invariant.
        if (std::find(profile.UnlockedSkillNodes.begin(), profile.UnlockedSkillNodes.end(), id) ==
            profile.UnlockedSkillNodes.end()) {
            profile.UnlockedSkillNodes.push_back(std::move(id));
        }
    }
    profile.DailyJobSeed = Json::Get(root, "DailyJobSeed", profile.DailyJobSeed);
    for (const auto& entry : Json::GetArray(root, "ActiveJobs")) {
        if (!entry.is_object()) continue;
        auto state = std::make_shared<JobState>();
        state->TemplateId = Json::Get(entry, "TemplateId", state->TemplateId);
        state->Progress = Json::Get(entry, "Progress", state->Progress);
        state->IsComplete = Json::Get(entry, "IsComplete", state->IsComplete);
        state->IsClaimed = Json::Get(entry, "IsClaimed", state->IsClaimed);
        profile.ActiveJobs.push_back(std::move(state));
    }
    profile.EasyPaceMs = Json::Get(root, "EasyPaceMs", profile.EasyPaceMs);
    profile.EasyPaceSampleCount = Json::Get(root, "EasyPaceSampleCount", profile.EasyPaceSampleCount);
    return profile;
}

}  // namespace Orvanta::Core
