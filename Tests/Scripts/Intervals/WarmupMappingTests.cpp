#include <gtest/gtest.h>

#include <limits>

#include "Scripts/Intervals/WarmupMapping.h"

namespace Orvanta::Intervals {
namespace {

TEST(WarmupMappingTest, DistanceIsTimeAtTheEasyPaceWithFloors) {
    struct Case {
        float seconds, easyPaceMs, expected;
    };
    const Case cases[] = {
        {240.0f, 2.0f, 480.0f}, {100.0f, 0.2f, 50.0f},  // slower than 0.5 m/s counts as 0.5
        {100.0f, -1.0f, 50.0f},                         // so does a missing pace
        {-10.0f, 2.0f, 0.0f},                           // a negative time is no time
        {0.0f, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.easyPaceMs << " m/s");
        EXPECT_EQ(WarmupMapping::DistanceMeters(c.seconds, c.easyPaceMs), c.expected);
    }
}

TEST(WarmupMappingTest, VaultDistanceStaysBetweenFiveAndThirtyFivePercentOfTheLoop) {
    struct Case {
        float warmupSeconds, easyPaceMs, routeLengthMeters, expected;
    };
    const Case cases[] = {
        {240.0f, 2.0f, 4000.0f, 480.0f},
        {90.0f, 0.2f, 4000.0f, 200.0f},    // 45 m raised to 5 %
        {480.0f, 3.0f, 3000.0f, 1050.0f},  // 1440 m lowered to 35 %
        {-30.0f, 2.0f, 4000.0f, 200.0f},   // no warm-up still keeps the vault off the start
        {200.0f, 1.0f, 4000.0f, 200.0f},   // exactly on the lower bound
        {700.0f, 2.0f, 4000.0f, 1400.0f},  // exactly on the upper bound
        {240.0f, 2.0f, 0.0f, 0.0f},
        {240.0f, 2.0f, -100.0f, 0.0f},
        {240.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.warmupSeconds << " s at " << c.easyPaceMs << " m/s on "
                                        << c.routeLengthMeters << " m");
        EXPECT_FLOAT_EQ(WarmupMapping::ClampedVaultDistance(c.warmupSeconds, c.easyPaceMs, c.routeLengthMeters),
                        c.expected);
    }
}

}  // namespace
}  // namespace Orvanta::Intervals
