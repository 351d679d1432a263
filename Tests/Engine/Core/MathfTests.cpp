/*
 * Pins the numeric results of the float helpers in Mathf and the double helpers in Math, mostly
 * with exact equality, because callers depend on the precise value at ties, limits and NaN. The
 * tests share no state. Two of them run tables of rows and print the input on failure, so a new
 * edge case is one more row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Engine/Core/Mathf.h"

namespace {

namespace Mathf = Engine::Mathf;
namespace Math = Engine::Math;

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Two rows catch the shortcut of
// adding 0.5 and flooring: in float, 0.49999997 + 0.5 rounds up to 1, and 8388609 + 0.5 rounds to
// 8388610.
TEST(MathfTest, RoundToIntRoundsHalfToEven) {
    struct Row {
        float in;
        int out;
    };
    const Row rows[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {0.49999997f, 0},
        {2.5000002f, 3},
        {62.5f, 62},
        {63.5f, 64},
        {7.5f, 8},
        {1234567.5f, 1234568},
        {8388609.0f, 8388609},
        {-7.4f, -7},
        {-7.6f, -8},
    };
    for (const Row& row : rows) EXPECT_EQ(Mathf::RoundToInt(row.in), row.out) << row.in;
}

TEST(MathfTest, IntFormsClampAndMapNaNToZero) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::RoundToInt(3e9f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(inf), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-inf), INT_MIN);
    // The tie goes to the even 2147483646. The next line's tie would go to 2147483648, one past
    // INT_MAX, so it has to clamp.
    EXPECT_EQ(Math::RoundToInt(2147483646.5), 2147483646);
    EXPECT_EQ(Math::RoundToInt(2147483647.5), INT_MAX);
    EXPECT_EQ(Math::RoundToInt(-2147483648.5), INT_MIN);
    EXPECT_EQ(Math::RoundToInt(std::nan("")), 0);
    EXPECT_EQ(Mathf::FloorToInt(nan), 0);
    EXPECT_EQ(Mathf::CeilToInt(1e20f), INT_MAX);
}

TEST(MathfTest, DoubleRoundHalfToEvenWithAndWithoutDigits) {
    EXPECT_EQ(Math::Round(0.5), 0.0);
    EXPECT_EQ(Math::Round(1.5), 2.0);
    EXPECT_EQ(Math::Round(-2.5), -2.0);
    EXPECT_EQ(Math::Round(4503599627370497.0), 4503599627370497.0);  // beyond 2^52 every double is whole
    EXPECT_EQ(Math::RoundToInt(-1.5), -2);
    EXPECT_EQ(Math::Round(52.123456789, 5), 52.12346);
    EXPECT_EQ(Math::Round(-13.404954, 5), -13.40495);
    EXPECT_EQ(Math::Round(0.125, 2), 0.12);  // an exact tie goes to even
    // 0.375 is exact in binary, so 37.5 is a true tie and goes to the even 38.
    EXPECT_EQ(Math::Round(0.375, 2), 0.38);
    EXPECT_EQ(Math::Round(1e17, 3), 1e17);
}

TEST(MathfTest, ApproximatelyUsesRelativeToleranceAndNeverMatchesNaN) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Row {
        float a, b;
        bool equal;
    };
    // The tolerance grows with the operands: a gap of 1.5 at a million is refused, while one float
    // step at 100000 passes. Near zero a fixed floor takes over, and the comparison is strict, so
    // 7 denormal steps match and 8 do not.
    const Row rows[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0000001f, true},
        {1.0f, 1.00001f, false},
        {1000000.0f, 1000001.5f, false},
        {100000.0f, 100000.01f, true},
        {0.0f, 0.0f, true},
        {0.0f, tiny * 7, true},
        {0.0f, tiny * 8, false},
        {-1.0f, 1.0f, false},
        {std::nanf(""), std::nanf(""), false},
    };
    for (const Row& row : rows) EXPECT_EQ(Mathf::Approximately(row.a, row.b), row.equal) << row.a << " vs " << row.b;
}

TEST(MathfTest, ClampLerpAndMoveTowards) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);  // clamped
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    // Equal ends would divide by zero, so the result is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 10.0f, 12.5f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);  // never overshoots
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(2.1f), 3);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_FLOAT_EQ(180.0f * Mathf::Deg2Rad, Mathf::PI);
}

}  // namespace
