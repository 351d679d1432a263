// The one-axis Kalman filter: first measurement, the textbook step, convergence without
// overshoot, and the degenerate step that must not produce NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Location/GpsKalmanFilter.h"

namespace {

using Orvanta::Location::GpsKalmanFilter;

TEST(GpsKalmanFilter, FirstUpdateOfAnUnsetFilterTakesTheMeasurementAsItIs) {
    GpsKalmanFilter filter;
    EXPECT_FALSE(filter.IsInitialized());
    EXPECT_EQ(filter.Update(52.5, 4.0, 1.0, 10.0), 52.5);
    EXPECT_TRUE(filter.IsInitialized());
    EXPECT_EQ(filter.Variance(), 4.0);  // the measurement's variance, no process noise added
}

struct StepCase {
    double x, p, z, r, q, dt;
    double expectedX, expectedP;
};

class GpsKalmanFilterStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(GpsKalmanFilterStep, PredictsThenCorrectsByTheGain) {
    const StepCase c = GetParam();
    GpsKalmanFilter filter;
    filter.Reset(c.x, c.p);
    EXPECT_DOUBLE_EQ(filter.Update(c.z, c.r, c.q, c.dt), c.expectedX);
    EXPECT_DOUBLE_EQ(filter.Estimate(), c.expectedX);
    EXPECT_DOUBLE_EQ(filter.Variance(), c.expectedP);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GpsKalmanFilterStep,
    ::testing::Values(StepCase{0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.5, 0.5},    // equal trust: halfway
                      StepCase{0.0, 1.0, 1.0, 1.0, 1.0, 2.0, 0.75, 0.75},  // p grows to 3 before the gain
                      StepCase{0.0, 1.0, 1.0, 1.0, 1.0, -5.0, 0.5, 0.5},   // a negative dt counts as 0
                      StepCase{0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0},    // a certain estimate ignores z
                      StepCase{0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}));  // a certain measurement wins

TEST(GpsKalmanFilter, PerfectEstimateMeetingPerfectMeasurementWithNoTimeKeepsTheEstimate) {
    // Accuracy 0 on both the first fix and the next one in the same instant: 0 / 0 as a gain.
    GpsKalmanFilter filter;
    filter.Reset(52.5, 0.0);
    const double result = filter.Update(52.6, 0.0, 1e-9, 0.0);
    EXPECT_FALSE(std::isnan(result));
    EXPECT_EQ(result, 52.5);
    EXPECT_EQ(filter.Variance(), 0.0);
    // Once time has passed the filter follows measurements again.
    EXPECT_DOUBLE_EQ(filter.Update(52.6, 0.0, 1e-9, 1.0), 52.6);
}

TEST(GpsKalmanFilter, ConstantMeasurementIsApproachedMonotonicallyWithoutOvershoot) {
    const double r = std::pow(5.0 / 111111.0, 2.0);
    const double q = std::pow(3.0 / 111111.0, 2.0);
    GpsKalmanFilter filter;
    filter.Reset(52.5, r);
    const double target = 52.5 + 20.0 / 111111.0;  // 20 m away
    double previous = filter.Estimate();
    double previousVariance = filter.Variance();
    for (int frame = 0; frame < 64 * 10; ++frame) {
        const double x = filter.Update(target, r, q, 1.0 / 64.0);
        EXPECT_GE(x, previous);
        EXPECT_LE(x, target);
        previous = x;
        if (frame > 0) {
            EXPECT_LE(filter.Variance(), previousVariance * 1.0000001);
        }
        previousVariance = filter.Variance();
    }
    EXPECT_NEAR(previous, target, 1e-9);  // about 0.1 mm
}

}  // namespace
