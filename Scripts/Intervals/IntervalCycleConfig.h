#pragma once
// IntervalCycleConfig: one interval protocol — how long the Work and Recovery segments of a set
// last, how often a Cruise segment follows, and how much of the escape the Work segments may
// fill. A plain value; IntervalTimeline lays it out.

#include <algorithm>

namespace Orvanta::Intervals {

struct IntervalCycleConfig {
    // An empty protocol: no Work, so its whole timeline is the tail.
    constexpr IntervalCycleConfig() = default;
    constexpr IntervalCycleConfig(float workSeconds, float recoverySeconds, int setsBeforeCruise, float cruiseSeconds,
                                  float maxHardFraction)
        : WorkSeconds(workSeconds),
          RecoverySeconds(recoverySeconds),
          SetsBeforeCruise(std::max(1, setsBeforeCruise)),
          CruiseSeconds(cruiseSeconds),
          MaxHardFraction(maxHardFraction) {}

    float WorkSeconds = 0.0f;      // length of a Work segment
    float RecoverySeconds = 0.0f;  // Recovery after each Work segment; 0 or less means none
    int SetsBeforeCruise = 1;      // a Cruise segment follows every this many sets (at least 1)
    float CruiseSeconds = 0.0f;    // 0 or less: no Cruise segments, and the timeline ends in Recovery
    float MaxHardFraction = 0.0f;  // share of the estimated escape time the Work segments may fill

    constexpr bool operator==(const IntervalCycleConfig&) const = default;
};

}  // namespace Orvanta::Intervals
