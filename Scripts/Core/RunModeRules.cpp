/*
 * Answers the two mode questions that are not inline in the header: the vault gold factor, picked
 * by a switch, and the unlock state, read from the perk service at each call.
 */
#include "Scripts/Core/RunModeRules.h"

#include "Scripts/Core/PerkService.h"

namespace Orvanta::Core {

float RunModeRules::VaultGoldMultiplier(RunMode mode) {
    switch (mode) {
        case RunMode::GhostProtocol:
            return GhostVaultGoldMultiplier;
        case RunMode::HotJob:
            return HotVaultGoldMultiplier;
        case RunMode::Standard:
            break;
    }
    return 1.0f;
}

bool RunModeRules::IsUnlocked(RunMode mode) {
    if (mode == RunMode::Standard) return true;
    const PerkService* perks = PerkService::Instance();
    if (!perks) return false;
    // Standard has returned above, so what is not GhostProtocol here is treated as HotJob.
    return mode == RunMode::GhostProtocol ? perks->GhostProtocolUnlocked() : perks->HotJobUnlocked();
}

}  // namespace Orvanta::Core
