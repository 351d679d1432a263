#include "Scripts/Intervals/PaceBaseline.h"

#include <algorithm>
#include <cmath>

namespace Orvanta::Intervals {

namespace {

// A pace read from outside (the profile file, the caller's settings) is only used when it is a
// real positive speed; NaN and infinity would otherwise stick in the average for good.
bool IsUsablePace(float paceMs) { return std::isfinite(paceMs) && paceMs > 0.0f; }

}  // namespace

PaceBaseline::PaceBaseline(float defaultEasyPaceMs, int calibrationSamples, float alpha)
    : _defaultEasyPaceMs(IsUsablePace(defaultEasyPaceMs) ? defaultEasyPaceMs : FallbackEasyPaceMs),
      _calibrationSamples(std::max(1, calibrationSamples)),
      _alpha(alpha),
      _ema(_defaultEasyPaceMs),
      _count(0) {}

PaceBaseline PaceBaseline::Restore(float persistedEasyPaceMs, int persistedSampleCount, int calibrationSamples,
                                   float alpha) {
    PaceBaseline baseline(persistedEasyPaceMs, calibrationSamples, alpha);
    baseline._count = std::max(0, persistedSampleCount);
    baseline._ema = IsUsablePace(persistedEasyPaceMs) ? persistedEasyPaceMs : FallbackEasyPaceMs;
    return baseline;
}

void PaceBaseline::AddEasySample(float speedMs) {
    if (!IsUsablePace(speedMs)) return;
    if (_count == 0) {
        _ema = speedMs;
    } else {
        _ema = _ema + _alpha * (speedMs - _ema);
    }
    _count += 1;
}

float PaceBaseline::RelativeEffort(float speedMs) const {
    const float pace = EasyPaceMs();
    return pace > 0.0f ? speedMs / pace : 0.0f;
}

void PaceBaseline::Reset() {
    _count = 0;
    _ema = _defaultEasyPaceMs;
}

}  // namespace Orvanta::Intervals
