// Gold sums saturate and float-to-int conversions are clamped: no wrap, no undefined behaviour.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Scripts/Core/GoldMath.h"

namespace Orvanta::Core {
namespace {

// Checks the edges of the GoldMath helpers in independent tests that share only these two limits.
// Sums and conversions that leave the int range must land on its nearer end, NaN must convert to
// zero, and float comparison must accept neighbouring values.
constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();

TEST(GoldMath, SumsSaturateAtTheIntRange) {
    EXPECT_EQ(GoldMath::SaturatingAdd(Max, 1), Max);
    EXPECT_EQ(GoldMath::SaturatingAdd(Max - 5, 10), Max);
    EXPECT_EQ(GoldMath::SaturatingAdd(Min, -1), Min);
    EXPECT_EQ(GoldMath::SaturatingAdd(100, 23), 123);
}

TEST(GoldMath, TruncationClampsFirstAndReadsNanAsZero) {
    struct Case {
        double in;
        int out;
    };
    // Truncation goes toward zero, so -12.9 gives -12 where a floor would give -13.
    const Case cases[] = {
        {12.9, 12},
        {-12.9, -12},
        {0.0, 0},
        {std::nan(""), 0},
        {1e20, Max},
        {-1e20, Min},
        {std::numeric_limits<double>::infinity(), Max},
        {-std::numeric_limits<double>::infinity(), Min},
    };
    for (const auto& c : cases) EXPECT_EQ(GoldMath::TruncateToInt(c.in), c.out) << c.in;
}

TEST(GoldMath, RoundingIsHalfToEvenAndClamped) {
    struct Case {
        double in;
        int out;
    };
    // Ties go to the even neighbour: 2.5 drops to 2 while 3.5 rises to 4.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {7.5, 8}, {-2.5, -2}, {275.0000001, 275}, {std::nan(""), 0}, {3e9, Max}};
    for (const auto& c : cases) EXPECT_EQ(GoldMath::RoundHalfToEven(c.in), c.out) << c.in;
}

TEST(GoldMath, ApproximateEquality) {
    EXPECT_TRUE(GoldMath::Approximately(0.0f, 0.0f));
    EXPECT_TRUE(GoldMath::Approximately(1.0f, std::nextafter(1.0f, 2.0f)));
    EXPECT_FALSE(GoldMath::Approximately(0.5f, 0.0f));
    EXPECT_FALSE(GoldMath::Approximately(0.5f, 1.0f));
    // A fixed tolerance such as 1e-6 would wrongly accept this pair.
    EXPECT_FALSE(GoldMath::Approximately(1e-30f, 0.0f));
}

}  // namespace
}  // namespace Orvanta::Core
