#pragma once
// VaultLootRules: the vault loot roll and what each loot tier means (gold multiplier, the
// stamp the vault sequence shows, its flash colour). Fixed in code.

#include <glm/vec4.hpp>

#include "Scripts/Core/VaultLootTier.h"

namespace Orvanta::Core {

class VaultLootRules {
public:
    static constexpr float NormalMultiplier = 1.0f;
    static constexpr float BonusMultiplier = 1.5f;
    static constexpr float JackpotMultiplier = 2.0f;

    // One uniform draw r in [0, 1] from the shared random source: Jackpot 10 %, Bonus 20 %, Normal 70 %.
    static VaultLootTier Roll();
    // The tier for a draw r: r < 0.1 Jackpot, else r < 0.3 Bonus, else Normal (strict "less than").
    static VaultLootTier TierForRoll(float r);
    // The higher of the two tiers.
    static VaultLootTier Better(VaultLootTier a, VaultLootTier b) { return b < a ? a : b; }

    static float Multiplier(VaultLootTier tier);
    static const char* StampText(VaultLootTier tier);
    static glm::vec4 FlashColor(VaultLootTier tier);  // linear (red, green, blue, alpha)
};

}  // namespace Orvanta::Core
