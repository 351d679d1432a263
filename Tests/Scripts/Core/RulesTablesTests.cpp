// The fixed rule tables: mission tiers, run modes and the vault loot.

#include <gtest/gtest.h>

#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/Core/VaultLootRules.h"

namespace Orvanta::Core {
namespace {

// One expected row. Distances are in kilometres, gold is a plain multiplier, and xp is the
// fraction added on top of 1, so 0.25 means experience times 1.25.
struct TierRow {
    MissionTier tier;
    const char* name;
    float minKm, maxKm, gold, xp;
};

// Row i is checked against both GetInfo(tier) and All()[i], so a lookup that returns the wrong row
// and a table whose order has shifted both fail. A new tier needs its row here at the same
// position as in the table.
TEST(MissionTierDatabaseTest, RowsMatchTheTierTableInTierOrder) {
    const TierRow rows[] = {
        {MissionTier::QuickJob, "Quick Job", 1.0f, 2.0f, 1.0f, 0.0f},
        {MissionTier::StreetSweep, "Street Sweep", 3.0f, 5.0f, 1.3f, 0.25f},
        {MissionTier::VaultRun, "Vault Run", 6.0f, 8.0f, 1.5f, 0.45f},
        {MissionTier::CityHeist, "City Heist", 9.0f, 12.0f, 1.7f, 0.6f},
        {MissionTier::PhantomRun, "Phantom Run", 13.0f, 20.0f, 2.2f, 1.0f},
        {MissionTier::ShadowHunt, "Shadow Hunt", 21.0f, 42.0f, 3.0f, 2.0f},
        {MissionTier::DemoRun, "Demo Run", 1.05f, 1.05f, 1.0f, 0.0f},
    };
    // A hard assert, because the loop below indexes All() with the row number; a shorter table
    // would otherwise be read past its end.
    ASSERT_EQ(MissionTierDatabase::All().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TierRow& row = rows[i];
        SCOPED_TRACE(row.name);
        const MissionTierInfo info = MissionTierDatabase::GetInfo(row.tier);
        EXPECT_EQ(info.Tier, row.tier);
        EXPECT_EQ(MissionTierDatabase::All()[i].Tier, row.tier);
        EXPECT_EQ(info.DisplayName, row.name);
        // Exact float32 equality: the table holds the floats nearest to these decimals.
        EXPECT_EQ(info.MinKm, row.minKm);
        EXPECT_EQ(info.MaxKm, row.maxKm);
        EXPECT_EQ(info.GoldMultiplier, row.gold);
        EXPECT_EQ(info.XpBonusFraction, row.xp);
        // The demo tier is the one row of the seven that must not count as a career tier.
        EXPECT_EQ(MissionTierDatabase::IsCareerTier(row.tier), row.tier != MissionTier::DemoRun);
    }
}

// Samples a short range, the longest range and one of zero width. Both ends are allowed, and the
// table's kilometres become metres by a factor of 1000, so Quick Job must land in 1000 to 2000.
TEST(MissionTierDatabaseTest, RandomDistanceStaysInsideTheRange) {
    for (MissionTier tier : {MissionTier::QuickJob, MissionTier::ShadowHunt, MissionTier::DemoRun}) {
        const MissionTierInfo info = MissionTierDatabase::GetInfo(tier);
        for (int i = 0; i < 500; ++i) {
            const float d = info.RandomDistanceMeters();
            EXPECT_GE(d, info.MinKm * 1000.0f);
            EXPECT_LE(d, info.MaxKm * 1000.0f);
        }
    }
    // With MinKm equal to MaxKm the draw has no freedom left and must give the bound itself. The
    // expected value is written as a float product, not as 1050, so that both sides carry the same
    // rounding.
    EXPECT_EQ(MissionTierDatabase::GetInfo(MissionTier::DemoRun).RandomDistanceMeters(), 1.05f * 1000.0f);
}

// Pins every rule of a mode in one row, compared exactly. Hot Job doubles the vault gold and adds
// one special event, in exchange for work targets 1.15 times as high and recovery cut to 0.75 of
// its length.
TEST(RunModeRulesTest, TableOfModes) {
    struct Row {
        RunMode mode;
        bool police;
        float vault, work, recovery;
        int bonus;
    };
    const Row rows[] = {
        {RunMode::Standard, true, 1.0f, 1.0f, 1.0f, 0},
        {RunMode::GhostProtocol, false, 0.7f, 1.0f, 1.0f, 0},
        {RunMode::HotJob, true, 2.0f, 1.15f, 0.75f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ToString(row.mode));
        EXPECT_EQ(RunModeRules::PoliceEnabled(row.mode), row.police);
        EXPECT_EQ(RunModeRules::VaultGoldMultiplier(row.mode), row.vault);
        EXPECT_EQ(RunModeRules::WorkTargetMultiplier(row.mode), row.work);
        EXPECT_EQ(RunModeRules::RecoveryDurationMultiplier(row.mode), row.recovery);
        EXPECT_EQ(RunModeRules::BonusSpecialEventCount(row.mode), row.bonus);
    }
}

// No service is set up here, so IsUnlocked has no perks to ask and must fall back to locked for
// the two special modes, while Standard stays playable.
TEST(RunModeRulesTest, WithoutPerkServiceOnlyStandardIsUnlocked) {
    EXPECT_TRUE(RunModeRules::IsUnlocked(RunMode::Standard));
    EXPECT_FALSE(RunModeRules::IsUnlocked(RunMode::GhostProtocol));
    EXPECT_FALSE(RunModeRules::IsUnlocked(RunMode::HotJob));
}

// A roll below 0.1 is a Jackpot, below 0.3 a Bonus, and anything else Normal. A roll exactly on a
// threshold therefore belongs to the lower-paying tier.
TEST(VaultLootRulesTest, RollBoundariesAreStrictLessThan) {
    struct Row {
        float r;
        VaultLootTier tier;
    };
    // Each threshold is tried with a float just under it and with the threshold itself; changing a
    // comparison to less-or-equal would turn 0.1f into a Jackpot and 0.3f into a Bonus. The end
    // value 1.0 is still Normal.
    const Row rows[] = {
        {0.0f, VaultLootTier::Jackpot},     {0.0999999f, VaultLootTier::Jackpot}, {0.1f, VaultLootTier::Bonus},
        {0.2999999f, VaultLootTier::Bonus}, {0.3f, VaultLootTier::Normal},        {1.0f, VaultLootTier::Normal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.r);
        EXPECT_EQ(VaultLootRules::TierForRoll(row.r), row.tier);
    }
}

// The expected shares follow from the thresholds: 0.1 for Jackpot, 0.3 - 0.1 = 0.2 for Bonus and
// the remaining 0.7 for Normal.
TEST(VaultLootRulesTest, RollDrawsAllThreeTiersInRoughProportion) {
    int counts[3] = {};
    const int draws = 20000;
    // The enum value is used as the array index, so the tiers must keep the values Normal 0, Bonus
    // 1 and Jackpot 2; a fourth tier would write outside counts.
    for (int i = 0; i < draws; ++i) ++counts[static_cast<int>(VaultLootRules::Roll())];
    // The tolerance of 0.03 is 600 of the 20000 draws. The standard deviation for a share of 0.7
    // is about 65 draws, so chance alone practically never fails this.
    EXPECT_NEAR(counts[0] / double(draws), 0.7, 0.03);
    EXPECT_NEAR(counts[1] / double(draws), 0.2, 0.03);
    EXPECT_NEAR(counts[2] / double(draws), 0.1, 0.03);
}

// The mixed pair is tried in both argument orders, so an implementation that simply returns one of
// its arguments fails. Equal tiers give that same tier.
TEST(VaultLootRulesTest, BetterPicksTheHigherTier) {
    EXPECT_EQ(VaultLootRules::Better(VaultLootTier::Bonus, VaultLootTier::Jackpot), VaultLootTier::Jackpot);
    EXPECT_EQ(VaultLootRules::Better(VaultLootTier::Jackpot, VaultLootTier::Bonus), VaultLootTier::Jackpot);
    EXPECT_EQ(VaultLootRules::Better(VaultLootTier::Normal, VaultLootTier::Normal), VaultLootTier::Normal);
    EXPECT_EQ(VaultLootRules::Better(VaultLootTier::Bonus, VaultLootTier::Normal), VaultLootTier::Bonus);
}

TEST(VaultLootRulesTest, TierTable) {
    EXPECT_EQ(VaultLootRules::Multiplier(VaultLootTier::Normal), 1.0f);
    EXPECT_EQ(VaultLootRules::Multiplier(VaultLootTier::Bonus), 1.5f);
    EXPECT_EQ(VaultLootRules::Multiplier(VaultLootTier::Jackpot), 2.0f);
    // The stamp texts are compared by their characters, as EXPECT_EQ on two C strings would
    // compare only the pointers.
    EXPECT_STREQ(VaultLootRules::StampText(VaultLootTier::Normal), "CRACKED");
    EXPECT_STREQ(VaultLootRules::StampText(VaultLootTier::Bonus), "BONUS LOOT");
    EXPECT_STREQ(VaultLootRules::StampText(VaultLootTier::Jackpot), "JACKPOT");
    EXPECT_EQ(VaultLootRules::FlashColor(VaultLootTier::Normal), glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
    EXPECT_EQ(VaultLootRules::FlashColor(VaultLootTier::Bonus), glm::vec4(1.0f, 0.55f, 0.15f, 1.0f));
    EXPECT_EQ(VaultLootRules::FlashColor(VaultLootTier::Jackpot), glm::vec4(0.75f, 0.35f, 1.0f, 1.0f));
}

}  // namespace
}  // namespace Orvanta::Core
