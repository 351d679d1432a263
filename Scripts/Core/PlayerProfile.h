#pragma once
// PlayerProfile: everything about the player that outlives a run; the root of wallet.json.
//
// The member order is the key order of the file. Job states are held through shared
// pointers so that a state handed out by reference (to the daily jobs, to a job card) stays
// valid while the list around it grows or shrinks.

#include <memory>
#include <string>
#include <vector>

#include "Engine/IO/Json.h"
#include "Scripts/Core/JobState.h"
#include "Scripts/Core/LifetimeStats.h"

namespace Orvanta::Core {

struct PlayerProfile {
    int GoldBalance = 0;
    int TotalGoldEarned = 0;  // never decreases; spending does not lower it
    Core::LifetimeStats LifetimeStats;
    std::vector<std::string> UnlockedSkillNodes;  // in the order bought, no duplicates
    std::string DailyJobSeed;                     // "yyyy-MM-dd" of the last draw; empty when never drawn
    std::vector<std::shared_ptr<JobState>> ActiveJobs;
    float EasyPaceMs = 2.0f;  // calibrated easy pace, m/s
    int EasyPaceSampleCount = 0;

    // The file form: every member, in the order above. A non-finite float is written as the
    // member's default, with a warning.
    Engine::OrderedJson ToJson() const;
    // Reads a parsed file; a member that is missing, null or of the wrong type keeps the
    // default of a new profile, so the result always satisfies the profile's invariants. Members
    // of the wrong type are named in a warning; a job state without a TemplateId tracks nothing
    // and is left out.
    static PlayerProfile FromJson(const Engine::OrderedJson& root);
};

}  // namespace Orvanta::Core
