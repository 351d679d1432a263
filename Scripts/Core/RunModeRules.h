#pragma once
// RunModeRules: what each run mode changes (police on or off, how hard they push, the vault
// gold) and whether the player may choose it. Fixed in code; pure apart from IsUnlocked,
// which asks the perk service.

#include "Scripts/Core/RunMode.h"

namespace Orvanta::Core {

class RunModeRules {
public:
    static constexpr float GhostVaultGoldMultiplier = 0.7f;
    static constexpr float HotVaultGoldMultiplier = 2.0f;
    static constexpr float HotWorkTargetMultiplier = 1.15f;
    static constexpr float HotRecoveryDurationMultiplier = 0.75f;

    static bool PoliceEnabled(RunMode mode) { return mode != RunMode::GhostProtocol; }
    static float VaultGoldMultiplier(RunMode mode);
    static float WorkTargetMultiplier(RunMode mode) { return mode == RunMode::HotJob ? HotWorkTargetMultiplier : 1.0f; }
    static float RecoveryDurationMultiplier(RunMode mode) {
        return mode == RunMode::HotJob ? HotRecoveryDurationMultiplier : 1.0f;
    }
    static int BonusSpecialEventCount(RunMode mode) { return mode == RunMode::HotJob ? 1 : 0; }
    // Standard always; the others only when the perk service exists and grants them.
    static bool IsUnlocked(RunMode mode);
};

}  // namespace Orvanta::Core
