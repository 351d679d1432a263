#pragma once
// PaceBaseline: the player's easy running pace, learnt as an exponential moving average of one
// sample per run. Until enough samples have come in, the pace in use is the default (for a
// restored baseline: the persisted pace); the average moves with every sample all the same.
// A mutable object owned by its caller; it holds nothing but numbers.

namespace Orvanta::Intervals {

class PaceBaseline {
public:
    // defaultEasyPaceMs of 0 or less (or not finite) falls back to 1.8 m/s; calibrationSamples is
    // at least 1.
    PaceBaseline(float defaultEasyPaceMs, int calibrationSamples, float alpha);

    // A baseline continued from the profile: the persisted pace is both the default and the
    // current average, and the persisted count carries on.
    static PaceBaseline Restore(float persistedEasyPaceMs, int persistedSampleCount, int calibrationSamples,
                                float alpha);

    bool IsCalibrated() const { return _count >= _calibrationSamples; }
    // The default until calibrated, then the moving average.
    float EasyPaceMs() const { return _count < _calibrationSamples ? _defaultEasyPaceMs : _ema; }
    int SampleCount() const { return _count; }

    // Samples of 0 or less, and samples that are not finite numbers, are ignored.
    void AddEasySample(float speedMs);
    // speedMs as a multiple of EasyPaceMs; 0 when that pace is not above 0.
    float RelativeEffort(float speedMs) const;
    void Reset();

private:
    static constexpr float FallbackEasyPaceMs = 1.8f;

    float _defaultEasyPaceMs;
    int _calibrationSamples;
    float _alpha;
    float _ema;
    int _count;
};

}  // namespace Orvanta::Intervals
