#pragma once
// RunMode: how the police behave in a run. Standard is always available; the other two
// are unlocked by perks (see RunModeRules::IsUnlocked).

namespace Orvanta::Core {

enum class RunMode { Standard = 0, GhostProtocol = 1, HotJob = 2 };

constexpr const char* ToString(RunMode mode) {
    switch (mode) {
        case RunMode::Standard:
            return "Standard";
        case RunMode::GhostProtocol:
            return "GhostProtocol";
        case RunMode::HotJob:
            return "HotJob";
    }
    return "Unknown";
}

}  // namespace Orvanta::Core
