/*
 * Checks that scaling police speeds multiplies all three by one factor, the given pace over the
 * reference pace.
 */
#include <gtest/gtest.h>

#include "Scripts/Intervals/PoliceSpeedTargets.h"

namespace Orvanta::Intervals {
namespace {

TEST(PoliceSpeedTargetsTest, ScalesAllThreeSpeedsToThePlayersPace) {
    const PoliceSpeedTargets targets(4.1f, 1.3f, 2.0f);
    const PoliceSpeedTargets fast = targets.ScaledTo(3.0f);
    // The factor is 3.0 / 2.0 = 1.5, so 4.1 becomes 6.15.
    EXPECT_FLOAT_EQ(fast.WorkMs, 6.15f);
    EXPECT_FLOAT_EQ(fast.RecoveryMs, 1.95f);
    EXPECT_FLOAT_EQ(fast.CruiseMs, 3.0f);

    // At the reference pace the targets hold exactly as written.
    EXPECT_EQ(PoliceSpeedTargets::ReferenceEasyPaceMs, 2.0f);
    EXPECT_EQ(targets.ScaledTo(PoliceSpeedTargets::ReferenceEasyPaceMs), targets);
    // Halving is exact in binary floating point, so plain equality holds here.
    EXPECT_EQ(targets.ScaledTo(1.0f), PoliceSpeedTargets(2.05f, 0.65f, 1.0f));
    EXPECT_EQ(targets.ScaledTo(0.0f), PoliceSpeedTargets(0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace Orvanta::Intervals
