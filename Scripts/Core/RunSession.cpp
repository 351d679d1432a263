/*
 * Computes a run's progress and resets its results at the start.
 */
#include "Scripts/Core/RunSession.h"

#include <algorithm>

namespace Orvanta::Core {

float RunSession::ProgressPercent() const {
    const float length = RouteLengthMeters > 0.0f ? RouteLengthMeters : TargetDistanceMeters;
    // Written as a negation so that NaN is rejected along with zero and negative lengths before
    // the division.
    if (!(length > 0.0f)) return 0.0f;
    // 1250 m of a 5000 m route gives 0.25; 6000 m is capped at 1.
    return std::clamp(DistanceCoveredMeters / length, 0.0f, 1.0f);
}

void RunSession::Begin() {
    StartTime = std::chrono::system_clock::now();
    IsCompleted = false;
    VaultLootTier = Core::VaultLootTier::Normal;
    MaxSpeedMetersPerSecond = 0.0f;
    CurrentPhase = RunPhase::Approach;
    GoldEarned = 0;
    Outcome = RunOutcome::InProgress;
    XPEarned = 0;
}

}  // namespace Orvanta::Core
