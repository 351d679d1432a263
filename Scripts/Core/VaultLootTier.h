#pragma once
// VaultLootTier: the multiplier class of a run's vault; higher is better.

namespace Orvanta::Core {

enum class VaultLootTier { Normal = 0, Bonus = 1, Jackpot = 2 };

constexpr const char* ToString(VaultLootTier tier) {
    switch (tier) {
        case VaultLootTier::Normal:
            return "Normal";
        case VaultLootTier::Bonus:
            return "Bonus";
        case VaultLootTier::Jackpot:
            return "Jackpot";
    }
    return "Unknown";
}

}  // namespace Orvanta::Core
