// The seed history in its setting: order and truncation, garbage dropped, deletion when empty,
// and picks that avoid the remembered seeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Scripts/Routing/RouteSeedHistory.h"
#include "Tests/Support/RoutingTestSupport.h"

namespace {

using Orvanta::Routing::RouteSeedHistory;

using RouteSeedHistoryTest = Tests::RoutingFixture;

// Checks the list of recently used seeds, which lives as comma-separated text in one PlayerPrefs
// setting, newest first. Recording puts a seed at the front, loading parses the text again and
// drops what is not a positive integer, and picking passes over seeds that are in the list. The
// tests go through the real setting, and some reload it to see what reached the disk.
TEST_F(RouteSeedHistoryTest, RecordMovesTheSeedToTheFrontAndKeepsFive) {
    struct Case {
        std::vector<int> before;
        int seed;
        std::vector<int> after;
    };
    // Seed 9 is already known and only moves, so nothing is lost; 11 is new, so the oldest entry,
    // 5, falls out. Zero and negative seeds leave the list as it was.
    const Case cases[] = {
        {{7, 3, 9, 1, 5}, 9, {9, 7, 3, 1, 5}},
        {{7, 3, 9, 1, 5}, 11, {11, 7, 3, 9, 1}},
        {{}, 4, {4}},
        {{7, 3}, 0, {7, 3}},
        {{7, 3}, -8, {7, 3}},
    };
    for (const Case& c : cases) {
        RouteSeedHistory::Save(c.before);
        RouteSeedHistory::Record(c.seed);
        EXPECT_EQ(RouteSeedHistory::Load(), c.after) << "recording " << c.seed;
    }
    RouteSeedHistory::Save({9, 7, 3, 1, 5});
    EXPECT_EQ(Engine::PlayerPrefs::GetString(RouteSeedHistory::PrefKey), "9,7,3,1,5");
}

TEST_F(RouteSeedHistoryTest, LoadDropsWhatIsNotAPositiveInteger) {
    struct Case {
        const char* stored;
        std::vector<int> loaded;
    };
    // Spaces around a number and a plus sign are accepted. Dropped are 0, the fraction 1.5, the
    // empty item after the last comma, and 99999999999, which does not fit a 32-bit int.
    const Case cases[] = {
        {"12,abc,-4,8", {12, 8}},
        {" 12 , +8 ,0,99999999999,1.5,", {12, 8}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Engine::PlayerPrefs::SetString(RouteSeedHistory::PrefKey, c.stored);
        EXPECT_EQ(RouteSeedHistory::Load(), c.loaded) << "'" << c.stored << "'";
    }
}

TEST_F(RouteSeedHistoryTest, SavingAnEmptyListDeletesTheSettingAlsoOnDisk) {
    RouteSeedHistory::Save({3});
    RouteSeedHistory::Save({});
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(RouteSeedHistory::PrefKey));
    // Reading the settings again would bring the key back if it had been removed in memory only.
    Engine::PlayerPrefs::Reload();
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(RouteSeedHistory::PrefKey));
}

TEST_F(RouteSeedHistoryTest, RecordedHistorySurvivesARestart) {
    RouteSeedHistory::Record(21);
    RouteSeedHistory::Record(34);
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(RouteSeedHistory::Load(), (std::vector<int>{34, 21}));
}

TEST_F(RouteSeedHistoryTest, PickSkipsRememberedSeeds) {
    // The next five draws of the shared source are remembered; the pick must be the sixth.
    Engine::Random copy = random;
    std::vector<int> firstFive;
    // The draws come from a copy of the generator, so they foretell the shared source without
    // advancing it. The bounds must match those of the pick, or the sequences would differ.
    for (int i = 0; i < 5; ++i) firstFive.push_back(copy.Range(1, 2147483647));
    const int sixth = copy.Range(1, 2147483647);
    RouteSeedHistory::Save(firstFive);

    const int seed = RouteSeedHistory::PickSeed();
    // Equality with the sixth draw also shows that each rejected seed costs exactly one draw.
    EXPECT_EQ(seed, sixth);
    EXPECT_GE(seed, 1);
    EXPECT_LE(seed, 2147483646);
}

}  // namespace
