#pragma once
// RunOutcome: how a run ended. Only InProgress (run began) and Success (loop closed) are
// ever written; an aborted run keeps InProgress.

namespace Orvanta::Core {

enum class RunOutcome { InProgress = 0, Success = 1, Aborted = 2 };

constexpr const char* ToString(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::InProgress:
            return "InProgress";
        case RunOutcome::Success:
            return "Success";
        case RunOutcome::Aborted:
            return "Aborted";
    }
    return "Unknown";
}

}  // namespace Orvanta::Core
