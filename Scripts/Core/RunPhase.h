#pragma once
// RunPhase: the two halves of a run. Approach lasts until the vault gold is assigned,
// Escape from then until the run ends.

namespace Orvanta::Core {

enum class RunPhase { Approach = 0, Escape = 1 };

constexpr const char* ToString(RunPhase phase) {
    switch (phase) {
        case RunPhase::Approach:
            return "Approach";
        case RunPhase::Escape:
            return "Escape";
    }
    return "Unknown";
}

}  // namespace Orvanta::Core
