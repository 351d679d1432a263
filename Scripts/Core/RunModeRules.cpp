#include "Scripts/Core/RunModeRules.h"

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
    // TODO(perks): ask PerkService::Instance() (GhostProtocolUnlocked / HotJobUnlocked) once it exists;
    // without a perk service every other mode is locked.
    return false;
}

}  // namespace Orvanta::Core
