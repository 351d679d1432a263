#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Intervals/TrainingLoad.h"

namespace Orvanta::Intervals {
namespace {

TEST(TrainingLoadTest, PolarizationIndexOfZoneTimes) {
    struct Case {
        float z1, z2, z3, expected;
    };
    const Case cases[] = {
        {3600.0f, 0.5f, 360.0f, 6.1126050f},  // moderate time below 1 s counts as 1 s
        {600.0f, 0.0f, 300.0f, 5.2552725f},
        {100.0f, 1000.0f, 100.0f, -2.0f},  // mostly moderate running scores below 0
        {0.0f, 100.0f, 100.0f, 0.0f},
        {100.0f, 100.0f, 0.0f, 0.0f},
        {-5.0f, 100.0f, 100.0f, 0.0f},
        {100.0f, 100.0f, -5.0f, 0.0f},
        // The product 1e40 does not fit a float; the index is still exact.
        {1.0e20f, 1.0f, 1.0e20f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z1 << ", " << c.z2 << ", " << c.z3);
        EXPECT_FLOAT_EQ(TrainingLoad::PolarizationIndex(c.z1, c.z2, c.z3), c.expected);
    }
}

}  // namespace
}  // namespace Orvanta::Intervals
