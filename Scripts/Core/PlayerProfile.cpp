/*
 * Converts a PlayerProfile to and from the JSON tree of the wallet file. ToJson writes the members
 * in a fixed order and passes floats through FloatForFile. FromJson starts from a default profile,
 * offers the current value of a member to the reader as its fallback, and gathers problems in one
 * JsonReader. The key strings are spelled out separately on the writing and the reading side and
 * have to match, or a saved value would come back as its default.
 */
#include "Scripts/Core/PlayerProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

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
    // One byte of the buffer is held back so that the terminator strtod relies on still fits.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
    if (error == std::errc()) {
        *end = '\0';
        const double shortest = std::strtod(buffer, nullptr);
        // Accepts the short text only if narrowing gives the same float again. For 0.1f the text
        // is 0.1, which is returned as the double 0.1 instead of the widened 0.10000000149.
        if (static_cast<float>(shortest) == value) return shortest;
    }
    return static_cast<double>(value);
}

OrderedJson StatsToJson(const LifetimeStats& stats) {
    // A default object supplies the replacements for non-finite values, so they follow the
    // initialisers of the type.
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

LifetimeStats StatsFromJson(Engine::JsonReader& reader, const OrderedJson& json) {
    LifetimeStats stats;
    stats.RunsCompleted = reader.Get(json, "RunsCompleted", stats.RunsCompleted);
    stats.CleanEscapes = reader.Get(json, "CleanEscapes", stats.CleanEscapes);
    stats.TotalDistanceMeters = reader.Get(json, "TotalDistanceMeters", stats.TotalDistanceMeters);
    stats.LongestRunMeters = reader.Get(json, "LongestRunMeters", stats.LongestRunMeters);
    stats.PeakGold = reader.Get(json, "PeakGold", stats.PeakGold);
    stats.HighestTierCleared = reader.Get(json, "HighestTierCleared", stats.HighestTierCleared);
    stats.AvgPolarizationIndex = reader.Get(json, "AvgPolarizationIndex", stats.AvgPolarizationIndex);
    return stats;
}

}  // namespace

OrderedJson PlayerProfile::ToJson() const {
    const PlayerProfile defaults;
    OrderedJson json = OrderedJson::object();
    json["GoldBalance"] = GoldBalance;
    json["TotalGoldEarned"] = TotalGoldEarned;
    json["LifetimeStats"] = StatsToJson(LifetimeStats);
    // Set to an empty array first, because with no nodes the loop never runs and the key would
    // otherwise be absent from the file.
    json["UnlockedSkillNodes"] = OrderedJson::array();
    for (const auto& id : UnlockedSkillNodes) json["UnlockedSkillNodes"].push_back(id);
    json["DailyJobSeed"] = DailyJobSeed;
    json["ActiveJobs"] = OrderedJson::array();
    for (const auto& job : ActiveJobs) {
        // A null pointer has no state to write, so its entry is dropped rather than stored as a
        // JSON null.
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
    Engine::JsonReader reader;
    // The balance never goes below 0, whatever the file says.
    profile.GoldBalance = std::max(0, reader.Get(root, "GoldBalance", profile.GoldBalance));
    profile.TotalGoldEarned = reader.Get(root, "TotalGoldEarned", profile.TotalGoldEarned);
    profile.LifetimeStats = StatsFromJson(reader, reader.GetObject(root, "LifetimeStats"));

    const OrderedJson& ids = reader.GetArray(root, "UnlockedSkillNodes");
    // No identifier twice: a hand-edited file cannot break that invariant. A set keeps the check
    // linear however many identifiers the file holds.
    std::unordered_set<std::string_view> seen;
    // Reserving for the full array avoids rehashing while the identifiers are added.
    seen.reserve(ids.size());
    for (const auto& entry : ids) {
        if (!entry.is_string()) {
            reader.NoteSkipped("UnlockedSkillNodes", "not a text");
            continue;
        }
        // Bound by reference on purpose: the set holds views into the strings inside root, which
        // outlives the loop. A local copy would leave those views dangling after its iteration.
        const std::string& id = entry.get_ref<const std::string&>();
        // The first occurrence wins and the order is kept, so a, b, a becomes a, b.
        if (seen.insert(id).second) profile.UnlockedSkillNodes.push_back(id);
    }

    profile.DailyJobSeed = reader.Get(root, "DailyJobSeed", profile.DailyJobSeed);
    for (const auto& entry : reader.GetArray(root, "ActiveJobs")) {
        // A state names the template it tracks; one that names none tracks nothing.
        const std::string templateId = entry.is_object() ? reader.Get(entry, "TemplateId", std::string()) : "";
        // An entry that is not an object, one without the member and one with an empty text all
        // end up here, so a single check covers them.
        if (templateId.empty()) {
            reader.NoteSkipped("ActiveJobs", "no TemplateId");
            continue;
        }
        // The fresh state also provides the fallbacks, so an entry holding only a TemplateId
        // becomes a job with default progress and flags.
        auto state = std::make_shared<JobState>();
        state->TemplateId = templateId;
        state->Progress = reader.Get(entry, "Progress", state->Progress);
        state->IsComplete = reader.Get(entry, "IsComplete", state->IsComplete);
        state->IsClaimed = reader.Get(entry, "IsClaimed", state->IsClaimed);
        profile.ActiveJobs.push_back(std::move(state));
    }
    profile.EasyPaceMs = reader.Get(root, "EasyPaceMs", profile.EasyPaceMs);
    profile.EasyPaceSampleCount = reader.Get(root, "EasyPaceSampleCount", profile.EasyPaceSampleCount);
    // Placed after the last read so that the notes gathered from the root, the statistics and both
    // arrays are all included.
    reader.LogWarnings("[PlayerProfileService] wallet.json: ");
    return profile;
}

}  // namespace Orvanta::Core
