#pragma once
// MissionTierDatabase: the fixed table of mission tiers, indexed by the tier's number.
// Pure look-ups; the table is built once on first use and never changes.

#include <array>

#include "Scripts/Core/MissionTierInfo.h"

namespace Orvanta::Core {

class MissionTierDatabase {
public:
    // Seven rows, one per tier, in tier order.
    static const std::array<MissionTierInfo, MissionTierCount>& All();
    // A copy of the tier's row. An out-of-range tier is logged and answered with the QuickJob row.
    static MissionTierInfo GetInfo(MissionTier tier);
    // Every tier except the scripted DemoRun.
    static bool IsCareerTier(MissionTier tier) { return tier != MissionTier::DemoRun; }
};

}  // namespace Orvanta::Core
