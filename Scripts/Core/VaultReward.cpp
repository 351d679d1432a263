#include "Scripts/Core/VaultReward.h"

#if __has_include("Engine/Mathf.h")
#include "Engine/Mathf.h"
#else
#include <cmath>
namespace Engine::Mathf {
// Temporary until the engine's Mathf lands: round half to even on the double value.
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(static_cast<double>(f))); }
}  // namespace Engine::Mathf
#endif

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
