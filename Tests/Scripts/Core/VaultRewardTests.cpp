// Vault gold and run experience: float32 products in order, rounded half to even.

#include <gtest/gtest.h>

#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/Core/VaultLootRules.h"
#include "Scripts/Core/VaultReward.h"

namespace Orvanta::Core {
namespace {

// A tier multiplier of 1.0 pays 500 gold per kilometre, and the other four factors are 1 here.
// Rounding halves upward would give 813, 814 and 815, so the first and last cases tell the two
// rules apart.
TEST(VaultRewardTest, QuickJobTiesRoundToEven) {
    // 1625 m pays 812.5 -> 812, 1627 m 813.5 -> 814, 1629 m 814.5 -> 814.
    const MissionTierInfo quick = MissionTierDatabase::GetInfo(MissionTier::QuickJob);
    EXPECT_EQ(VaultReward::VaultGold(1625.0f, quick, 1.0f, 1.0f, 1.0f, 1.0f), 812);
    EXPECT_EQ(VaultReward::VaultGold(1627.0f, quick, 1.0f, 1.0f, 1.0f, 1.0f), 814);
    EXPECT_EQ(VaultReward::VaultGold(1629.0f, quick, 1.0f, 1.0f, 1.0f, 1.0f), 814);
}

// The base is 2 km × 1.0 × 500 = 1000 gold, so each expected value shows its multipliers directly.
// Mode and loot multiply each other: Hot Job with a Jackpot is 1000 × 2 × 2 = 4000.
TEST(VaultRewardTest, ModeAndLootMultipliers) {
    const MissionTierInfo quick = MissionTierDatabase::GetInfo(MissionTier::QuickJob);
    struct Row {
        RunMode mode;
        VaultLootTier loot;
        int gold;
    };
    const Row rows[] = {
        {RunMode::Standard, VaultLootTier::Normal, 1000},     {RunMode::HotJob, VaultLootTier::Normal, 2000},
        {RunMode::GhostProtocol, VaultLootTier::Normal, 700}, {RunMode::Standard, VaultLootTier::Bonus, 1500},
        {RunMode::Standard, VaultLootTier::Jackpot, 2000},    {RunMode::HotJob, VaultLootTier::Jackpot, 4000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(ToString(row.mode)) + " " + ToString(row.loot));
        // The multipliers come from the rule tables and not from literals, so this also covers the
        // tables and the reward formula working together.
        EXPECT_EQ(VaultReward::VaultGold(2000.0f, quick, 1.0f, 1.0f, RunModeRules::VaultGoldMultiplier(row.mode),
                                         VaultLootRules::Multiplier(row.loot)),
                  row.gold);
    }
}

TEST(VaultRewardTest, ProductIsTakenInFloat32LeftToRight) {
    // 3 km × 1.3f × 500 is 1949.99988 in float32 (not 1950 exactly); it still rounds to 1950.
    const MissionTierInfo sweep = MissionTierDatabase::GetInfo(MissionTier::StreetSweep);
    // Cutting off the fraction instead of rounding would pay 1949 here.
    EXPECT_EQ(VaultReward::VaultGold(3000.0f, sweep, 1.0f, 1.0f, 1.0f, 1.0f), 1950);
    // Random factor at both ends.
    const MissionTierInfo quick = MissionTierDatabase::GetInfo(MissionTier::QuickJob);
    // The third argument is the random factor. On the base of 1000 gold its ends 0.8 and 1.2 give
    // 800 and 1200, and a distance of zero pays nothing whatever the factor.
    EXPECT_EQ(VaultReward::VaultGold(2000.0f, quick, 0.8f, 1.0f, 1.0f, 1.0f), 800);
    EXPECT_EQ(VaultReward::VaultGold(2000.0f, quick, 1.2f, 1.0f, 1.0f, 1.0f), 1200);
    EXPECT_EQ(VaultReward::VaultGold(0.0f, quick, 1.2f, 1.0f, 1.0f, 1.0f), 0);
}

// Experience is kilometres × 10 × the tier's gold multiplier × (1 + its xp fraction), rounded in
// the same way as the gold. Quick Job has neutral factors, so 2 km gives 20.
TEST(VaultRewardTest, Experience) {
    EXPECT_EQ(VaultReward::Experience(2000.0f, MissionTierDatabase::GetInfo(MissionTier::QuickJob)), 20);
    // 21 × 10 × 3.0 × (1 + 2.0) = 1890; using the xp fraction itself as the factor would give
    // 1260.
    EXPECT_EQ(VaultReward::Experience(21000.0f, MissionTierDatabase::GetInfo(MissionTier::ShadowHunt)), 1890);
    // 5 km Street Sweep: 5 × 10 × 1.3 × 1.25 = 81.25 -> 81.
    EXPECT_EQ(VaultReward::Experience(5000.0f, MissionTierDatabase::GetInfo(MissionTier::StreetSweep)), 81);
    // 1.25 km Quick Job: 12.5 -> 12 (tie to even); 1.35 km: 13.5 -> 14.
    EXPECT_EQ(VaultReward::Experience(1250.0f, MissionTierDatabase::GetInfo(MissionTier::QuickJob)), 12);
    EXPECT_EQ(VaultReward::Experience(1350.0f, MissionTierDatabase::GetInfo(MissionTier::QuickJob)), 14);
}

}  // namespace
}  // namespace Orvanta::Core
