// The day key, its hash and the seeded shuffle: the draw must be a pure function of the day.

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <vector>

#include "Scripts/Core/DailyJobDraw.h"
#include "Scripts/Core/SubtractiveGenerator.h"

namespace Orvanta::Core {
namespace {

// The narrow and the wide text must give the same number, so the hash depends on the character
// codes and not on their width. A changed value here means that existing day keys hash
// differently.
TEST(DailyJobDraw, DayKeyHashMatchesTheKnownValue) {
    EXPECT_EQ(DailyJobDraw::StringHash(std::string_view("2026-01-15")), -69391777);
    EXPECT_EQ(DailyJobDraw::StringHash(std::u16string_view(u"2026-01-15")), -69391777);
}

TEST(DailyJobDraw, HashStopsAtCodeZeroAndHandlesOddLengths) {
    // h1 = h2 = 5381 for the empty text: 5381 + 5381 * 1566083941 modulo 2^32.
    const auto empty = static_cast<int32_t>(5381u + 5381u * 1566083941u);
    EXPECT_EQ(DailyJobDraw::StringHash(std::string_view("")), empty);
    // The explicit length of 5 keeps the zero and the letters behind it inside the view, so it is
    // the hash itself that has to stop after "ab".
    EXPECT_EQ(DailyJobDraw::StringHash(std::u16string_view(u"ab\0cd", 5)), DailyJobDraw::StringHash(u"ab"));
    // With three characters the last one has no partner; it must still count, or "abc" would hash
    // like "ab".
    EXPECT_NE(DailyJobDraw::StringHash(std::string_view("abc")), DailyJobDraw::StringHash(std::string_view("ab")));
}

// The pool holds its own indices, so after the shuffle each value tells which original position
// was drawn. The service tests expect the same positions as t2, t6, t9 and t13.
TEST(DailyJobDraw, SixteenEligibleTemplatesPickTheKnownPositions) {
    std::vector<int> pool(16);
    std::iota(pool.begin(), pool.end(), 0);
    DailyJobDraw::Shuffle(pool, "2026-01-15");
    ASSERT_EQ(pool.size(), 16u);
    EXPECT_EQ(pool[0], 2);
    EXPECT_EQ(pool[1], 6);
    EXPECT_EQ(pool[2], 9);
    EXPECT_EQ(pool[3], 13);  // a fourth slot adds the next one of the same shuffle
}

// Shuffle reorders in place, so each vector starts from the same 0 to 15 and only the key can make
// a difference.
TEST(DailyJobDraw, SameKeySameOrderAndDifferentDaysDiffer) {
    std::vector<int> a(16), b(16), c(16);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 0);
    std::iota(c.begin(), c.end(), 0);
    DailyJobDraw::Shuffle(a, "2026-03-02");
    DailyJobDraw::Shuffle(b, "2026-03-02");
    DailyJobDraw::Shuffle(c, "2026-03-03");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// With no element or just one there is nothing to swap, and the pool must come back as it was.
TEST(DailyJobDraw, ShuffleOfTinyPoolsIsSafe) {
    std::vector<int> none;
    DailyJobDraw::Shuffle(none, "2026-01-15");
    EXPECT_TRUE(none.empty());
    std::vector<int> one{7};
    DailyJobDraw::Shuffle(one, "2026-01-15");
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(DailyJobDraw, DayKeyIsAsciiYearMonthDay) {
    struct Case {
        int year, month, day;
        const char* key;
    };
    // The last row shows the padding: year 987 becomes four digits, and the month and day two
    // each, so every key here has ten characters.
    const Case cases[] = {
        {2026, 1, 15, "2026-01-15"},
        {1999, 12, 31, "1999-12-31"},
        {2024, 2, 29, "2024-02-29"},
        {987, 7, 4, "0987-07-04"},
    };
    for (const auto& c : cases) EXPECT_EQ(DailyJobDraw::FormatDayKey(c.year, c.month, c.day), c.key);
}

TEST(DailyJobDraw, LocalDayKeyHasTheFixedShape) {
    // This moment is noon UTC on the 15th. The local date may be the 15th or already the 16th,
    // depending on the time zone, so only the year and month are compared.
    const std::string key = DailyJobDraw::LocalDayKey(static_cast<std::time_t>(1768478400));  // mid-January 2026
    ASSERT_EQ(key.size(), 10u);
    EXPECT_EQ(key.substr(0, 8), "2026-01-");
    // Positions 4 and 7 are left out because they hold the dashes.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) EXPECT_TRUE(key[i] >= '0' && key[i] <= '9') << key;
}

TEST(SubtractiveGenerator, ExtremeSeedsAreDefinedAndDeterministic) {
    // The smallest int has no absolute value; it must seed like the largest, without overflow.
    SubtractiveGenerator smallest(std::numeric_limits<int32_t>::min());
    SubtractiveGenerator largest(std::numeric_limits<int32_t>::max());
    for (int i = 0; i < 200; ++i) {
        const int32_t v = smallest.NextValue();
        // Both generators advance by one draw per pass, so a single extra call on either side
        // would put them out of step for the rest of the loop.
        EXPECT_EQ(v, largest.NextValue());
        EXPECT_GE(v, 0);
        EXPECT_LT(v, SubtractiveGenerator::Modulus);
    }
    SubtractiveGenerator a(-12345), b(12345);
    for (int i = 0; i < 50; ++i) {
        // Next moves the generator on, so the draw is kept in a variable; calling it again for the
        // range checks would test other numbers. Seeds that differ only in sign must give the same
        // sequence, with results from 0 up to but not including 10.
        const int draw = a.Next(10);
        EXPECT_EQ(draw, b.Next(10));
        EXPECT_GE(draw, 0);
        EXPECT_LT(draw, 10);
    }
}

}  // namespace
}  // namespace Orvanta::Core
