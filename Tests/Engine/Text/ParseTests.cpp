/*
 * Checks how text becomes doubles, floats and integers: which spellings are accepted, which are
 * refused, and that a refusal leaves the caller's variable as it was. Accepted rows compare exact
 * values, so a parser that rounds twice or drifts by one bit would fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Engine/Text/Parse.h"

namespace {

TEST(ParseTest, DoublesInTheInvariantFloatStyle) {
    struct Row {
        const char* text;
        double value;
    };
    // White space around the number is allowed, and digits may be missing on one side of the
    // point. 1e-400 is too small for a double and is accepted as zero, while the next test refuses
    // 1e400.
    const Row rows[] = {
        {"1.5", 1.5},
        {" -33.5e0 ", -33.5},
        {"+2", 2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1E3", 1000.0},
        {"\t42\r\n", 42.0},
        {"2.250100", 2.2501},
        {"-1.5e-3", -0.0015},
        {"1e-400", 0.0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {" 0.000123E+2 ", 0.0123},
    };
    for (const Row& row : rows) {
        // No row expects -999, so a parser that returned true without storing a result would be
        // noticed.
        double value = -999.0;
        EXPECT_TRUE(Engine::TryParseDouble(row.text, value)) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
    double negativeZero = 1.0;
    ASSERT_TRUE(Engine::TryParseDouble("-0", negativeZero));
    // -0 equals 0 in a comparison, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(ParseTest, InvalidNumbersAreRejectedAndLeaveTheValueAlone) {
    const char* rows[] = {"",       " ",   "abc", "1,5", "1.5x", "nan",   "NaN", "inf", "-Infinity", "1e400",
                          "-1e400", "+-1", "--1", "1e",  "0x10", "1 000", "- 5", ".",   "+",         "e5"};
    for (const char* text : rows) {
        // The 7 shows whether a failed call wrote anything, be it zero or a partial result such as
        // 1.5 from "1.5x".
        double d = 7.0;
        float f = 7.0f;
        EXPECT_FALSE(Engine::TryParseDouble(text, d)) << text;
        EXPECT_FALSE(Engine::TryParseFloat(text, f)) << text;
        EXPECT_EQ(d, 7.0) << text;
        EXPECT_EQ(f, 7.0f) << text;
    }
    float f = 0.0f;
    EXPECT_FALSE(Engine::TryParseFloat("1e39", f));  // beyond float, though a fine double
    EXPECT_TRUE(Engine::TryParseFloat("0.1", f));
    EXPECT_EQ(f, 0.1f);  // rounded once, straight to float
}

TEST(ParseTest, IntegersAllowWhiteSpaceAndOneSign) {
    struct Row {
        const char* text;
        bool ok;
        int value;
    };
    // Both ends of the int range pass and the next value beyond each fails, so overflow is refused
    // and not wrapped. Leading zeros do not mean octal.
    const Row rows[] = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+3", true, 3},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"1,000", false, 0},
        {"--1", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Row& row : rows) {
        int value = -1;
        EXPECT_EQ(Engine::TryParseInt(row.text, value), row.ok) << row.text;
        // On failure the -1 set before the call must still be there. The 0 in a failing row is not
        // compared.
        EXPECT_EQ(value, row.ok ? row.value : -1) << row.text;
    }
    int64_t big = 0;
    // This value is above the int range, so a parser that went through int would refuse it or
    // change it.
    EXPECT_TRUE(Engine::TryParseInt64("4294967295", big));
    EXPECT_EQ(big, 4294967295LL);
    EXPECT_TRUE(Engine::TryParseInt64("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(Engine::TryParseInt64("9223372036854775808", big));
}

}  // namespace
