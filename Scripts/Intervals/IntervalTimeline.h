#pragma once
// IntervalTimeline: lays an interval protocol out from time 0 as repeated sets (Work, Recovery,
// and a Cruise every few sets) until the Work budget of the estimated escape is spent, then one
// tail segment that covers every later moment. Stateless: each call walks the timeline from 0.

#include "Scripts/Intervals/IntervalCycleConfig.h"
#include "Scripts/Intervals/IntervalSegment.h"

namespace Orvanta::Intervals {

class IntervalTimeline {
public:
    // Bounds the walk for degenerate protocols (a tiny Work length against a large budget).
    static constexpr int MaxSegments = 100000;

    // The segment covering elapsedSeconds (negative counts as 0). The tail is Cruise when the
    // protocol has Cruise segments, else Recovery; it lasts until estimatedEscapeSeconds, or 1 s
    // when the planned sets already reach past it.
    static IntervalSegment SegmentAt(float elapsedSeconds, float estimatedEscapeSeconds,
                                     const IntervalCycleConfig& cfg);

    IntervalTimeline() = delete;
};

}  // namespace Orvanta::Intervals
