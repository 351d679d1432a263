#include "Scripts/Intervals/IntervalTimeline.h"

#include <algorithm>

namespace Orvanta::Intervals {

IntervalSegment IntervalTimeline::SegmentAt(float elapsedSeconds, float estimatedEscapeSeconds,
                                            const IntervalCycleConfig& cfg) {
    // NOTE: every sum stays in float and in this order; segment boundaries are compared exactly
    // by the pursuit and its listeners, so a wider type here would move them.
    const float t = std::max(elapsedSeconds, 0.0f);
    const float budget = cfg.MaxHardFraction * estimatedEscapeSeconds;
    const IntervalIntensity tail = cfg.CruiseSeconds > 0.0f ? IntervalIntensity::Cruise : IntervalIntensity::Recovery;
    // The constructor keeps this at 1 or more, but the field is public; never divide by 0.
    const int setsBeforeCruise = std::max(1, cfg.SetsBeforeCruise);

    float cursor = 0.0f;
    int index = 0;
    int sets = 0;
    float workTotal = 0.0f;

    while (workTotal + 0.0001f < budget) {
        if (cfg.WorkSeconds <= 0.0f) break;

        float start = cursor;
        float end = cursor + cfg.WorkSeconds;
        if (start <= t && t < end) return IntervalSegment(IntervalIntensity::Work, start, cfg.WorkSeconds, index);
        cursor = end;
        ++index;

        if (cfg.RecoverySeconds > 0.0f) {
            start = cursor;
            end = cursor + cfg.RecoverySeconds;
            if (start <= t && t < end) {
                return IntervalSegment(IntervalIntensity::Recovery, start, cfg.RecoverySeconds, index);
            }
            cursor = end;
            ++index;
        }

        ++sets;

        if (cfg.CruiseSeconds > 0.0f && sets % setsBeforeCruise == 0) {
            start = cursor;
            end = cursor + cfg.CruiseSeconds;
            if (start <= t && t < end)
                return IntervalSegment(IntervalIntensity::Cruise, start, cfg.CruiseSeconds, index);
            cursor = end;
            ++index;
        }

        workTotal += cfg.WorkSeconds;

        if (sets >= MaxSegments) return IntervalSegment(tail, cursor, 1.0f, index);
    }

    const float duration = cursor < estimatedEscapeSeconds ? estimatedEscapeSeconds - cursor : 1.0f;
    return IntervalSegment(tail, cursor, duration, index);
}

}  // namespace Orvanta::Intervals
