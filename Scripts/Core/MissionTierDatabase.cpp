/*
 * Keeps the mission tier rows in one function-local static array and finds a row by casting the
 * tier to its number, so the order of the rows has to match the numeric order of MissionTier.
 */
#include "Scripts/Core/MissionTierDatabase.h"

#include <string>

#include "Engine/Core/Log.h"

namespace Orvanta::Core {

const std::array<MissionTierInfo, MissionTierCount>& MissionTierDatabase::All() {
    static const std::array<MissionTierInfo, MissionTierCount> all = {
        MissionTierInfo(MissionTier::QuickJob, "Quick Job", 1.0f, 2.0f, 1.0f, 0.0f),
        MissionTierInfo(MissionTier::StreetSweep, "Street Sweep", 3.0f, 5.0f, 1.3f, 0.25f),
        MissionTierInfo(MissionTier::VaultRun, "Vault Run", 6.0f, 8.0f, 1.5f, 0.45f),
        MissionTierInfo(MissionTier::CityHeist, "City Heist", 9.0f, 12.0f, 1.7f, 0.6f),
        MissionTierInfo(MissionTier::PhantomRun, "Phantom Run", 13.0f, 20.0f, 2.2f, 1.0f),
        MissionTierInfo(MissionTier::ShadowHunt, "Shadow Hunt", 21.0f, 42.0f, 3.0f, 2.0f),
        MissionTierInfo(MissionTier::DemoRun, "Demo Run", 1.05f, 1.05f, 1.0f, 0.0f),
    };
    return all;
}

MissionTierInfo MissionTierDatabase::GetInfo(MissionTier tier) {
    const int index = static_cast<int>(tier);
    // The test runs on the signed number, because a negative tier cast to size_t would become a
    // huge index. With seven rows, 6 returns Demo Run and 7 is logged.
    if (index < 0 || index >= MissionTierCount) {
        Engine::Log::Error("[MissionTierDatabase] Unknown tier " + std::to_string(index) + " — using Quick Job.");
        return All()[0];
    }
    return All()[static_cast<size_t>(index)];
}

}  // namespace Orvanta::Core
