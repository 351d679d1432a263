#pragma once
// MissionTierInfo: one row of the mission-tier table (see MissionTierDatabase): the loop
// length range a run of that tier accepts and what it pays.

#include <string>

#include "Scripts/Core/MissionTier.h"

namespace Orvanta::Core {

struct MissionTierInfo {
    MissionTier Tier = MissionTier::QuickJob;
    std::string DisplayName;
    float MinKm = 0.0f;  // accepted loop length, both ends included
    float MaxKm = 0.0f;
    float GoldMultiplier = 1.0f;
    float XpBonusFraction = 0.0f;

    MissionTierInfo() = default;
    MissionTierInfo(MissionTier tier, std::string displayName, float minKm, float maxKm, float goldMultiplier,
                    float xpBonusFraction)
        : Tier(tier),
          DisplayName(std::move(displayName)),
          MinKm(minKm),
          MaxKm(maxKm),
          GoldMultiplier(goldMultiplier),
          XpBonusFraction(xpBonusFraction) {}

    // A uniform random length in [MinKm, MaxKm] (both ends possible), in metres, from the shared random source.
    float RandomDistanceMeters() const;
};

}  // namespace Orvanta::Core
