#pragma once
// VaultReward: the arithmetic of the vault gold and the run's experience.
//
// Both are products of 32-bit floats taken strictly left to right, then rounded half to
// even, so that the same inputs pay the same on every build. The random factor, perks and
// loot roll are chosen by GameManager and passed in.

#include "Scripts/Core/MissionTierInfo.h"

namespace Orvanta::Core {

class VaultReward {
public:
    static constexpr float GoldPerKm = 500.0f;
    static constexpr float XpPerKm = 10.0f;
    static constexpr float RandomMin = 0.8f;              // low end of the random factor
    static constexpr float RandomMinWithoutFloor = 1.0f;  // low end with the floor-removal perk
    static constexpr float RandomMax = 1.2f;

    // target / 1000 × tier gold multiplier × 500 × random × perk × mode × loot, rounded half to even.
    static int VaultGold(float targetDistanceMeters, const MissionTierInfo& tier, float random, float perkMultiplier,
                         float modeMultiplier, float lootMultiplier);
    // target / 1000 × 10 × tier gold multiplier × (1 + experience bonus), rounded half to even.
    static int Experience(float targetDistanceMeters, const MissionTierInfo& tier);
};

}  // namespace Orvanta::Core
