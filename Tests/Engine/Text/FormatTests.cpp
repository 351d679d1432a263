/*
 * Pins the exact text that number and composite formatting produces, both in the invariant culture
 * and in one that writes decimals with a comma and groups with a dot. Tables of rows go through
 * ToString once per culture, while integers, floats and composite strings are compared call by
 * call. Tests of bad formats open a log capture before the call and count the errors afterwards.
 * The last tests switch the current culture, which is shared state, and put the invariant one back
 * when they end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Text/Culture.h"
#include "Engine/Text/Format.h"

namespace FormatTestTypes {
enum class Tier { QuickJob, CityHeist };
// Sits in the enum's own namespace, where argument-dependent lookup can find it from a template
// that formats a Tier.
constexpr const char* ToString(Tier tier) { return tier == Tier::QuickJob ? "QuickJob" : "CityHeist"; }
struct Point {
    double x, y;
    // Formats invariantly, so the text keeps its decimal point under any current culture. F1 sends
    // ties to even: x = 1.25 gives 1.2.
    std::string ToString() const { return Engine::FormatInvariant("({0:F1}, {1:F1})", x, y); }
};
}  // namespace FormatTestTypes

namespace {

using Engine::Culture;
using Engine::ToString;

const Culture& Inv() { return Culture::Invariant(); }
const Culture& Comma() {
    // Static, so the returned reference stays valid after the call.
    static const Culture comma = Culture::CommaDecimal();
    return comma;
}

// One value and format with the text expected in each culture.
struct DoubleRow {
    double value;
    const char* format;
    const char* invariant;
    const char* comma;
};

// Scaling for P comes before rounding: 12345.678 becomes 1234567.8 and then 1,234,568 %. A bare F
// means two decimals. Ties go to even in negative numbers too, so -1234.5 under N0 gives -1,234.
TEST(FormatTest, StandardFormatsOfDoublesInBothCultures) {
    const DoubleRow rows[] = {
        // Exact ties round to even on the exact binary value; non-ties to nearest.
        {2.5, "F0", "2", "2"},
        {3.5, "F0", "4", "4"},
        {0.5, "F0", "0", "0"},
        {1.5, "F0", "2", "2"},
        {-2.5, "F0", "-2", "-2"},
        {0.7, "F0", "1", "1"},
        {0.125, "F2", "0.12", "0,12"},
        {0.375, "F2", "0.38", "0,38"},
        {1.005, "F2", "1.00", "1,00"},  // 1.005 is stored just below the tie
        {1234.5678, "F2", "1234.57", "1234,57"},
        {-0.001, "F2", "-0.00", "-0,00"},  // the sign of a value that rounds to zero stays
        {12.25, "F1", "12.2", "12,2"},
        {52.520008, "F6", "52.520008", "52,520008"},
        {3.0, "F", "3.00", "3,00"},
        {1234567.0, "N0", "1,234,567", "1.234.567"},
        {-1234.5, "N0", "-1,234", "-1.234"},
        {1234.5, "N2", "1,234.50", "1.234,50"},
        {999.0, "N0", "999", "999"},
        {0.5, "P0", "50 %", "50 %"},
        {0.125, "P0", "12 %", "12 %"},  // 12.5 % exactly: to even
        {0.135, "P0", "14 %", "14 %"},
        {1.0, "P0", "100 %", "100 %"},
        {0.1234, "P1", "12.3 %", "12,3 %"},
        {-0.25, "P0", "-25 %", "-25 %"},
        {12345.678, "P0", "1,234,568 %", "1.234.568 %"},
    };
    // All rows share the same two assertions, so the value and format in the message tell which
    // row failed.
    for (const DoubleRow& row : rows) {
        EXPECT_EQ(ToString(row.value, row.format, Inv()), row.invariant) << row.value << " " << row.format;
        EXPECT_EQ(ToString(row.value, row.format, Comma()), row.comma) << row.value << " " << row.format;
    }
}

// The same tie ends differently than under a standard format: 2.5 gives +3 here but 2 under F0.
// The section after the semicolon receives the magnitude, so its minus is a literal: -2.5 becomes
// 3, then -3. A percent sign in the pattern multiplies by 100 and adds no space.
TEST(FormatTest, CustomFormatsRoundHalvesAwayFromZero) {
    const DoubleRow rows[] = {
        {5.4, "+0;-0", "+5", "+5"},
        {-5.4, "+0;-0", "-5", "-5"},
        {2.5, "+0;-0", "+3", "+3"},
        {-2.5, "+0;-0", "-3", "-3"},
        {0.0, "+0;-0", "+0", "+0"},
        {-0.3, "+0;-0", "+0", "+0"},  // rounds to zero: the first section, and no extra sign
        {1.25, "0.0", "1.3", "1,3"},
        {12.34, "0.0", "12.3", "12,3"},
        {0.0, "0.0", "0.0", "0,0"},
        {0.05, "0.0", "0.1", "0,1"},
        {1234567.0, "#,0", "1,234,567", "1.234.567"},
        {7.0, "00.00", "07.00", "07,00"},
        {0.5, "0%", "50%", "50%"},
    };
    for (const DoubleRow& row : rows) {
        EXPECT_EQ(ToString(row.value, row.format, Inv()), row.invariant) << row.value << " " << row.format;
        EXPECT_EQ(ToString(row.value, row.format, Comma()), row.comma) << row.value << " " << row.format;
    }
}

// The text has just enough digits to parse back to the same double, which takes sixteen for 1/3.
// The rows fix where the exponent form starts: 0.0001 and 1e16 are plain, 1e-05 and 1e17 are not.
// Negative zero keeps its sign, and R and G behave like the empty format.
TEST(FormatTest, DefaultFormatIsTheShortestRoundTripText) {
    const DoubleRow rows[] = {
        {2.5, "", "2.5", "2,5"},
        {0.1, "", "0.1", "0,1"},
        {1.0 / 3.0, "", "0.3333333333333333", "0,3333333333333333"},
        {1e-05, "", "1E-05", "1E-05"},
        {0.0001, "", "0.0001", "0,0001"},
        {1e17, "", "1E+17", "1E+17"},
        {1e16, "", "10000000000000000", "10000000000000000"},
        {123456789012345680.0, "", "1.2345678901234568E+17", "1,2345678901234568E+17"},
        {-60.0, "", "-60", "-60"},
        {1.5e-10, "", "1.5E-10", "1,5E-10"},
        {0.0, "", "0", "0"},
        {-0.0, "", "-0", "-0"},
        {123.456, "R", "123.456", "123,456"},
        {123.456, "G", "123.456", "123,456"},
    };
    for (const DoubleRow& row : rows) {
        EXPECT_EQ(ToString(row.value, row.format, Inv()), row.invariant) << row.value;
        EXPECT_EQ(ToString(row.value, row.format, Comma()), row.comma) << row.value;
    }
    // Values that are not finite ignore the format: F2 adds no decimals to NaN.
    EXPECT_EQ(ToString(std::numeric_limits<double>::quiet_NaN(), "F2", Inv()), "NaN");
    EXPECT_EQ(ToString(-std::numeric_limits<double>::infinity(), "", Inv()), "-Infinity");
}

// Shortest text is sought at float precision. Widened to double first, 0.1f would print as
// 0.10000000149011612. The exponent form also starts earlier than for doubles, at 1e9.
TEST(FormatTest, FloatsUseTheirOwnPrecision) {
    EXPECT_EQ(ToString(0.1f, "", Inv()), "0.1");
    EXPECT_EQ(ToString(1.0f / 3.0f, "", Inv()), "0.33333334");
    EXPECT_EQ(ToString(0.1f, "F6", Inv()), "0.100000");
    EXPECT_EQ(ToString(0.1f, "F9", Inv()), "0.100000001");  // the exact float value, not the double text
    EXPECT_EQ(ToString(2.5f, "F0", Inv()), "2");
    // The stored value is about 1.04999995, which rounded directly would give 1.0. Seven digits
    // make it a tie, and the custom format takes that upwards.
    EXPECT_EQ(ToString(1.05f, "0.0", Inv()), "1.1");  // 7 significant digits first: 1.050000
    EXPECT_EQ(ToString(1e9f, "", Inv()), "1E+09");
    EXPECT_EQ(ToString(1e8f, "", Inv()), "100000000");
    EXPECT_EQ(ToString(1234567.0f, "", Inv()), "1234567");
}

// The number after D is a minimum count of digits: the sign is not counted, so -5 gives -05, and
// longer values are not cut.
TEST(FormatTest, IntegersInStandardAndCustomFormats) {
    EXPECT_EQ(ToString(5, "D2", Inv()), "05");
    EXPECT_EQ(ToString(12, "D2", Inv()), "12");
    EXPECT_EQ(ToString(123, "D2", Inv()), "123");
    EXPECT_EQ(ToString(-5, "D2", Inv()), "-05");
    EXPECT_EQ(ToString(45, "D3", Inv()), "045");
    EXPECT_EQ(ToString(0, "D3", Inv()), "000");
    EXPECT_EQ(ToString(1234567, "N0", Inv()), "1,234,567");
    EXPECT_EQ(ToString(1234567, "N0", Comma()), "1.234.567");
    EXPECT_EQ(ToString(-1000, "N0", Inv()), "-1,000");
    EXPECT_EQ(ToString(7, "F2", Comma()), "7,00");
    EXPECT_EQ(ToString(3, "P0", Inv()), "300 %");
    EXPECT_EQ(ToString(12, "+0;-0", Inv()), "+12");
    EXPECT_EQ(ToString(-12, "+0;-0", Inv()), "-12");
    EXPECT_EQ(ToString(0, "+0;-0", Inv()), "+0");
    EXPECT_EQ(ToString(-42, "", Inv()), "-42");
    // The magnitude 2147483648 does not fit an int, so negating the value as an int would
    // overflow.
    EXPECT_EQ(ToString(std::numeric_limits<int>::min(), "", Inv()), "-2147483648");
    // A detour through double would end in 808, because a double cannot hold this value exactly.
    EXPECT_EQ(ToString(std::numeric_limits<int64_t>::max(), "N0", Inv()), "9,223,372,036,854,775,807");
    EXPECT_EQ(ToString(std::numeric_limits<uint64_t>::max(), "", Inv()), "18446744073709551615");
    EXPECT_EQ(ToString(true, Inv()), "True");
    EXPECT_EQ(ToString(false, Comma()), "False");
}

// D is for integers. On a double it logs one error and yields the default text instead of failing.
TEST(FormatTest, UnknownStandardFormatIsLoggedAndFallsBack) {
    Engine::LogCapture capture;
    EXPECT_EQ(ToString(2.5, "D2", Inv()), "2.5");
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1);
}

// A hole is {index,width:format}. A positive width pads on the left, a negative one on the right,
// and longer text is kept whole, as abc in width 2 shows. Doubled braces are literals, so {{{0}}}
// reads as a brace, a hole and a brace.
TEST(FormatTest, CompositeFormattingWithEscapesAlignmentAndArgumentKinds) {
    using FormatTestTypes::Point;
    using FormatTestTypes::Tier;
    EXPECT_EQ(Engine::FormatInvariant("({0:F6}, {1:F6})", 1.5, 2.25), "(1.500000, 2.250000)");
    EXPECT_EQ(Engine::FormatInvariant("{0:D2}:{1:D2}", 3, 7), "03:07");
    EXPECT_EQ(Engine::FormatInvariant("{0}:{1:D3}", 12, 345), "12:345");
    EXPECT_EQ(Engine::FormatInvariant("requested: {0:F0} m ({1:+0;-0} %)", 4000.4f, -2.6f), "requested: 4000 m (-3 %)");
    EXPECT_EQ(Engine::FormatInvariant("{{0}} {{{0}}}", 5), "{0} {5}");
    EXPECT_EQ(Engine::FormatInvariant("[{0,5}|{0,-5}|{1,2}]", 42, "abc"), "[   42|42   |abc]");
    EXPECT_EQ(Engine::FormatInvariant("{0} {1} {2} {3}", true, std::string("s"), std::string_view("v"), 'c'),
              "True s v c");
    EXPECT_EQ(Engine::FormatInvariant("{0} at {1}", Tier::CityHeist, Point{1.25, -2}), "CityHeist at (1.2, -2.0)");
    EXPECT_EQ(Engine::FormatInvariant("{0}{0}", uint64_t{7}), "77");
    EXPECT_EQ(Engine::FormatInvariant("no items"), "no items");
    // A null C string formats as empty text; the brackets show that the hole itself was replaced.
    const char* nothing = nullptr;
    EXPECT_EQ(Engine::FormatInvariant("[{0}]", nothing), "[]");
}

// A bad hole does not stop the rest: {3} has no argument and is copied, yet {0} after it is still
// filled. The last string has both a stray brace and a hole without a number, but the total stays
// at three errors.
TEST(FormatTest, MalformedCompositeIsLoggedAndCopiedThrough) {
    Engine::LogCapture capture;
    EXPECT_EQ(Engine::FormatInvariant("a {0", 1), "a {0");
    EXPECT_EQ(Engine::FormatInvariant("b {3} {0}", 1), "b {3} 1");
    EXPECT_EQ(Engine::FormatInvariant("c } {x}", 1), "c } {x}");
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 3) << capture.Joined();
}

// Format follows the current culture; FormatInvariant and explicit cultures do not.
class CurrentCultureTest : public testing::Test {
protected:
    void SetUp() override { Culture::SetCurrent(Culture::CommaDecimal()); }
    // The setting outlives the test. Left in place, it would give decimal commas to later tests
    // that format without naming a culture.
    void TearDown() override { Culture::SetCurrent(Culture::Invariant()); }
};

TEST_F(CurrentCultureTest, FormatUsesTheCurrentCulture) {
    EXPECT_EQ(Engine::Format("{0:F2} km, {1:N0} gold, {2:P0}", 1.5, 12500, 0.5), "1,50 km, 12.500 gold, 50 %");
    // Custom patterns keep their rounding here: 2.25 is a tie and goes up to 2,3, where F1 would
    // give 2,2.
    EXPECT_EQ(Engine::Format("{0:0.0} / {1:0.0} km", 2.25f, 5.0f), "2,3 / 5,0 km");
    EXPECT_EQ(Engine::Format("{0}", 2.5), "2,5");
    EXPECT_EQ(ToString(2.5), "2,5");
    EXPECT_EQ(Engine::FormatInvariant("{0:F2}", 1.5), "1.50");
    EXPECT_EQ(Engine::Format(Culture::Invariant(), "{0:F2}", 1.5), "1.50");
}

// FormatInto writes what Format returns, replacing the buffer's text and keeping its storage.
TEST_F(CurrentCultureTest, FormatIntoReplacesTheTextAndKeepsTheBuffer) {
    std::string out = "a text longer than any of the results below, so that its storage is on the heap";
    // Compared after two calls whose results are shorter than the starting text, so neither has a
    // reason to reallocate.
    const char* storage = out.data();
    const std::string label = "a label that is longer than fifteen characters";
    Engine::FormatInto(out, "{0:D2}:{1:D2}", 4, 7);
    EXPECT_EQ(out, "04:07");
    Engine::FormatInto(out, "{0:F1} km, {1:N0}, {2}, {{{3,-4}}}", 12.25f, 12500, label, "x");
    EXPECT_EQ(out, Engine::Format("{0:F1} km, {1:N0}, {2}, {{{3,-4}}}", 12.25f, 12500, label, "x"));
    EXPECT_EQ(out, "12,2 km, 12.500, " + label + ", {x   }");
    // Has to come before the F300 call, whose result is far longer than the starting text and may
    // move the storage.
    EXPECT_EQ(out.data(), storage);
    Engine::FormatInto(out, "{0:F300}", 1.0);  // more fractional digits than the stack buffer holds
    EXPECT_EQ(out, Engine::Format("{0:F300}", 1.0));
    // One digit, the comma and 300 decimals.
    EXPECT_EQ(out.size(), 302u);
}

}  // namespace
