#pragma once
// IntervalSegment: one stretch of the pursuit's interval timeline — its intensity, where it
// starts, how long it lasts and its running number. Listeners tell two segments apart by Index
// and Intensity; callers may build segments of their own with indices no timeline reaches.

#include "Scripts/Intervals/IntervalIntensity.h"

namespace Orvanta::Intervals {

struct IntervalSegment {
    constexpr IntervalSegment() = default;
    constexpr IntervalSegment(IntervalIntensity intensity, float startSeconds, float durationSeconds, int index)
        : Intensity(intensity), StartSeconds(startSeconds), DurationSeconds(durationSeconds), Index(index) {}

    IntervalIntensity Intensity = IntervalIntensity::Warmup;
    float StartSeconds = 0.0f;  // on the pursuit's timeline
    float DurationSeconds = 0.0f;
    int Index = 0;  // running number on the timeline, from 0

    constexpr float EndSeconds() const { return StartSeconds + DurationSeconds; }
    // Half-open: a moment on a boundary belongs to the later segment.
    constexpr bool Contains(float t) const { return StartSeconds <= t && t < StartSeconds + DurationSeconds; }

    constexpr bool operator==(const IntervalSegment&) const = default;
};

}  // namespace Orvanta::Intervals
