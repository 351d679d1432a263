/*
 * Draws a loot tier and maps a tier to its multiplier, stamp and colour. Roll supplies the random
 * number and TierForRoll holds the odds, so a given draw yields the same tier each time. In the
 * three lookups Normal leaves the switch for the final return, which also answers a value outside
 * the enumeration.
 */
#include "Scripts/Core/VaultLootRules.h"

#include "Engine/Core/Random.h"

namespace Orvanta::Core {

VaultLootTier VaultLootRules::Roll() { return TierForRoll(Engine::Random::Shared().value()); }

VaultLootTier VaultLootRules::TierForRoll(float r) {
    // The order matters, as the second test counts on the first having failed: 0.05 gives Jackpot,
    // 0.1f and 0.25 give Bonus, 0.3f gives Normal.
    if (r < 0.1f) return VaultLootTier::Jackpot;
    if (r < 0.3f) return VaultLootTier::Bonus;
    return VaultLootTier::Normal;
}

float VaultLootRules::Multiplier(VaultLootTier tier) {
    switch (tier) {
        case VaultLootTier::Bonus:
            return BonusMultiplier;
        case VaultLootTier::Jackpot:
            return JackpotMultiplier;
        case VaultLootTier::Normal:
            break;
    }
    return NormalMultiplier;
}

const char* VaultLootRules::StampText(VaultLootTier tier) {
    switch (tier) {
        case VaultLootTier::Bonus:
            return "BONUS LOOT";
        case VaultLootTier::Jackpot:
            return "JACKPOT";
        case VaultLootTier::Normal:
            break;
    }
    return "CRACKED";
}

glm::vec4 VaultLootRules::FlashColor(VaultLootTier tier) {
    switch (tier) {
        case VaultLootTier::Bonus:
            return {1.0f, 0.55f, 0.15f, 1.0f};
        case VaultLootTier::Jackpot:
            return {0.75f, 0.35f, 1.0f, 1.0f};
        case VaultLootTier::Normal:
            break;
    }
    return {1.0f, 0.85f, 0.2f, 1.0f};
}

}  // namespace Orvanta::Core
