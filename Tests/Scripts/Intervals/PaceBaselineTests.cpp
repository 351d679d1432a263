/*
 * Checks a running average of easy running pace that stays hidden behind a default until enough
 * samples have arrived. The first sample replaces the average and later ones move it by a fraction
 * alpha of the difference; a restored baseline continues from its saved pace and count. The same
 * shown pace is the divisor for relative effort. Unusable samples must leave both the average and
 * the count untouched, because the count decides which pace is shown and how the next sample is
 * used.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Scripts/Intervals/PaceBaseline.h"

namespace Orvanta::Intervals {
namespace {

TEST(PaceBaselineTest, ShowsTheDefaultUntilCalibratedThenTheAverage) {
    // The arguments are the default pace, the samples needed for calibration, and alpha.
    PaceBaseline baseline(2.0f, 5, 0.1f);
    EXPECT_EQ(baseline.EasyPaceMs(), 2.0f);
    EXPECT_FALSE(baseline.IsCalibrated());
    // The average is already 2.5 after the first sample, but the default is shown until the fifth.
    for (int run = 1; run <= 4; ++run) {
        baseline.AddEasySample(2.5f);
        EXPECT_EQ(baseline.EasyPaceMs(), 2.0f) << "after sample " << run;
        EXPECT_EQ(baseline.SampleCount(), run);
        EXPECT_FALSE(baseline.IsCalibrated());
    }
    baseline.AddEasySample(2.5f);
    EXPECT_TRUE(baseline.IsCalibrated());
    EXPECT_EQ(baseline.SampleCount(), 5);
    EXPECT_EQ(baseline.EasyPaceMs(), 2.5f);
}

TEST(PaceBaselineTest, FirstSampleReplacesTheDefaultAndLaterOnesBlendIn) {
    PaceBaseline baseline(2.0f, 1, 0.5f);
    baseline.AddEasySample(3.0f);
    EXPECT_EQ(baseline.EasyPaceMs(), 3.0f);
    baseline.AddEasySample(1.0f);
    EXPECT_EQ(baseline.EasyPaceMs(), 2.0f);  // 3 + 0.5 × (1 − 3)
    // 2 + 0.5 × (4 − 2) = 3.
    baseline.AddEasySample(4.0f);
    EXPECT_EQ(baseline.EasyPaceMs(), 3.0f);
}

TEST(PaceBaselineTest, RestoredBaselineBlendsIntoThePersistedPace) {
    // Three runs counted before a restart; the two after it blend into the persisted 2.0
    // instead of starting the average afresh.
    PaceBaseline baseline = PaceBaseline::Restore(2.0f, 3, 5, 0.1f);
    EXPECT_EQ(baseline.SampleCount(), 3);
    baseline.AddEasySample(2.5f);
    // Four of five samples are counted, so the persisted pace is still shown, although the average
    // has moved to 2.05.
    EXPECT_EQ(baseline.EasyPaceMs(), 2.0f);
    baseline.AddEasySample(2.5f);
    EXPECT_TRUE(baseline.IsCalibrated());
    // 2.05 + 0.1 × (2.5 − 2.05) = 2.095. Starting afresh would have shown 2.5.
    EXPECT_FLOAT_EQ(baseline.EasyPaceMs(), 2.095f);
}

TEST(PaceBaselineTest, RestoredCalibratedBaselineShowsThePersistedPace) {
    PaceBaseline baseline = PaceBaseline::Restore(2.3f, 7, 5, 0.1f);
    EXPECT_TRUE(baseline.IsCalibrated());
    EXPECT_EQ(baseline.EasyPaceMs(), 2.3f);
    baseline.AddEasySample(3.3f);
    // Seven samples already exceed the five needed, so the new one shows at once: 2.3 + 0.1 × (3.3
    // − 2.3) = 2.4.
    EXPECT_FLOAT_EQ(baseline.EasyPaceMs(), 2.4f);
    EXPECT_EQ(baseline.SampleCount(), 8);
}

// A pace that is zero, negative, NaN or infinite is replaced by 1.8, and a negative count becomes
// 0. The calibrated rows show that the average gets the fallback too, not just the default.
TEST(PaceBaselineTest, UnusableArgumentsFallBack) {
    struct Case {
        const char* name;
        PaceBaseline baseline;
        float expectedPace;
        int expectedCount;
        bool expectedCalibrated;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"restore zero pace and negative count", PaceBaseline::Restore(0.0f, -3, 5, 0.1f), 1.8f, 0, false},
        // Calibrated, so the pace shown is the average: the fallback as well.
        {"restore zero pace, calibrated", PaceBaseline::Restore(0.0f, 5, 5, 0.1f), 1.8f, 5, true},
        {"restore NaN pace, calibrated", PaceBaseline::Restore(nan, 5, 5, 0.1f), 1.8f, 5, true},
        {"restore infinite pace, calibrated", PaceBaseline::Restore(inf, 5, 5, 0.1f), 1.8f, 5, true},
        {"negative default", PaceBaseline(-1.0f, 5, 0.1f), 1.8f, 0, false},
        // At least one sample is needed; with none the baseline is not calibrated.
        {"zero calibration samples", PaceBaseline(2.0f, 0, 0.1f), 2.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.baseline.EasyPaceMs(), c.expectedPace);
        EXPECT_EQ(c.baseline.SampleCount(), c.expectedCount);
        EXPECT_EQ(c.baseline.IsCalibrated(), c.expectedCalibrated);
    }

    // A negative requirement is raised to one sample, so the first one calibrates.
    PaceBaseline oneSample(2.0f, -4, 0.1f);
    oneSample.AddEasySample(2.6f);
    EXPECT_TRUE(oneSample.IsCalibrated());
    EXPECT_EQ(oneSample.EasyPaceMs(), 2.6f);
}

// With one sample needed, counting a single bad value would calibrate the baseline and show it.
// NaN is the worst of them, as blending it in would make every later average NaN.
TEST(PaceBaselineTest, IgnoresSamplesThatAreNotPositiveSpeeds) {
    PaceBaseline baseline(2.0f, 1, 0.1f);
    for (float sample :
         {0.0f, -1.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(sample);
        baseline.AddEasySample(sample);
        EXPECT_EQ(baseline.SampleCount(), 0);
        EXPECT_EQ(baseline.EasyPaceMs(), 2.0f);
    }
    // After four rejected samples this one still counts as the first and replaces the default
    // instead of blending.
    baseline.AddEasySample(2.2f);
    baseline.AddEasySample(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(baseline.SampleCount(), 1);
    EXPECT_EQ(baseline.EasyPaceMs(), 2.2f);
}

TEST(PaceBaselineTest, RelativeEffortIsSpeedOverTheEasyPace) {
    PaceBaseline baseline(2.0f, 5, 0.1f);
    // Works before calibration too, with the default as divisor: 3.0 / 2.0 = 1.5.
    EXPECT_EQ(baseline.RelativeEffort(3.0f), 1.5f);
    EXPECT_EQ(baseline.RelativeEffort(0.0f), 0.0f);

    // An alpha far outside [0, 1] can drive the average below 0; the effort then reads 0.
    PaceBaseline overshooting(2.0f, 1, 3.0f);
    overshooting.AddEasySample(2.5f);
    overshooting.AddEasySample(0.5f);  // 2.5 + 3 × (0.5 − 2.5) = −3.5
    EXPECT_LT(overshooting.EasyPaceMs(), 0.0f);
    // Dividing by -3.5 would report a negative effort, so a pace that is not positive gives 0.
    EXPECT_EQ(overshooting.RelativeEffort(2.0f), 0.0f);
}

TEST(PaceBaselineTest, ResetForgetsTheSamplesAndStartsFromTheDefault) {
    PaceBaseline baseline = PaceBaseline::Restore(2.4f, 6, 5, 0.1f);
    baseline.AddEasySample(3.0f);
    baseline.Reset();
    EXPECT_EQ(baseline.SampleCount(), 0);
    EXPECT_FALSE(baseline.IsCalibrated());
    // The restored pace acts as the default, so a reset returns to 2.4 and drops the 2.46 reached
    // by the blend.
    EXPECT_EQ(baseline.EasyPaceMs(), 2.4f);
    // With the count back at 0 the next sample replaces the average instead of blending in.
    PaceBaseline single(2.0f, 1, 0.1f);
    single.AddEasySample(3.0f);
    single.Reset();
    single.AddEasySample(2.2f);
    // Had the count survived the reset, 2.2 would have blended into 3.0 and shown 2.92.
    EXPECT_EQ(single.EasyPaceMs(), 2.2f);
}

}  // namespace
}  // namespace Orvanta::Intervals
