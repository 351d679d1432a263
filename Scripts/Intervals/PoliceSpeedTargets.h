#pragma once
// PoliceSpeedTargets: the police speeds for Work, Recovery and Cruise segments. The per-tier
// tables hold them for a runner whose easy pace is ReferenceEasyPaceMs; ScaledTo moves them to
// the actual player's pace so the chase is as hard for a slow runner as for a fast one.

namespace Orvanta::Intervals {

struct PoliceSpeedTargets {
    // The easy pace (m/s) at which a set of targets holds as written.
    static constexpr float ReferenceEasyPaceMs = 2.0f;

    constexpr PoliceSpeedTargets() = default;
    constexpr PoliceSpeedTargets(float workMs, float recoveryMs, float cruiseMs)
        : WorkMs(workMs), RecoveryMs(recoveryMs), CruiseMs(cruiseMs) {}

    float WorkMs = 0.0f;
    float RecoveryMs = 0.0f;
    float CruiseMs = 0.0f;

    // Each speed multiplied by playerEasyPaceMs / ReferenceEasyPaceMs.
    PoliceSpeedTargets ScaledTo(float playerEasyPaceMs) const;

    constexpr bool operator==(const PoliceSpeedTargets&) const = default;
};

}  // namespace Orvanta::Intervals
