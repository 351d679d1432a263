#include "Scripts/Core/VaultReward.h"

#include "Engine/Core/Mathf.h"

namespace Orvanta::Core {

int VaultReward::VaultGold(float targetDistanceMeters, const MissionTierInfo& tier, float random, float perkMultiplier,
                           float modeMultiplier, float lootMultiplier) {
    // NOTE: each step is a float32 product in this exact order; regrouping changes the last bit and so ties.
    float amount = targetDistanceMeters / 1000.0f;
    amount *= tier.GoldMultiplier;
    amount *= GoldPerKm;
    amount *= random;
    amount *= perkMultiplier;
    amount *= modeMultiplier;
    amount *= lootMultiplier;
    return Engine::Mathf::RoundToInt(amount);
}

int VaultReward::Experience(float targetDistanceMeters, const MissionTierInfo& tier) {
    float amount = targetDistanceMeters / 1000.0f;
    amount *= XpPerKm;
    amount *= tier.GoldMultiplier;
    amount *= 1.0f + tier.XpBonusFraction;
    return Engine::Mathf::RoundToInt(amount);
}

}  // namespace Orvanta::Core
