// Perks accumulated from owned nodes.

#include <string>
#include <vector>

#include "ProgressionFixture.h"

namespace Orvanta::Core::Testing {
namespace {

// Checks how the perk service turns owned node ids into perk values. Each test first fills the
// shared tree with effect nodes, then writes a wallet and boots, so the ids travel from the file
// through the profile to the perks, which look up their effects in the definition. The perk
// getters are then compared with expected values, either after boot or after a live unlock and a
// reset. Nodes have to be added before they are needed by a boot, and the wallet has to be written
// before it.
class PerkServiceTest : public ProgressionFixture {
protected:
    // Boots with the profile listing exactly `owned`.
    void BootOwning(const std::vector<std::string>& owned, bool withDefinition = true) {
        // The wallet names nothing but the nodes, so the rest of the profile takes its defaults.
        Engine::OrderedJson wallet = {{"UnlockedSkillNodes", owned}};
        WriteWallet(wallet.dump());
        ServiceSetup setup;
        // Without a definition the ids cannot be matched to effects, which must leave the defaults
        // in place.
        setup.definition = withDefinition ? &tree.definition : nullptr;
        setup.dailyJobs = false;
        Boot(setup);
    }

    // The neutral state: multipliers are 1, a catch costs a fifth of the gold, there are three job
    // slots, and the remaining perks are off or zero.
    void ExpectDefaults() {
        EXPECT_EQ(Perks().VaultGoldMultiplier(), 1.0f);
        EXPECT_FALSE(Perks().VaultRngFloorRemoved());
        EXPECT_FALSE(Perks().HasSafecrackerLootRoll());
        EXPECT_FALSE(Perks().HasDoubleDown());
        EXPECT_EQ(Perks().GoldLossOnCatchFraction(), 0.2f);
        EXPECT_FALSE(Perks().UsesFlatTax());
        EXPECT_EQ(Perks().FlatTaxAmount(), 0);
        EXPECT_FALSE(Perks().HasFreeEscape());
        EXPECT_FALSE(Perks().FreeEscapeResetsHeat());
        EXPECT_EQ(Perks().RoadblockWarningLeadSeconds(), 0.0f);
        EXPECT_FALSE(Perks().HasSprintReward());
        EXPECT_EQ(Perks().SprintRewardFraction(), 0.0f);
        EXPECT_FALSE(Perks().HasLookoutWarning());
        EXPECT_FALSE(Perks().HasLookoutRouteHint());
        EXPECT_EQ(Perks().HelicopterRadiusReduction(), 0.0f);
        EXPECT_FALSE(Perks().HasHelicopterJammer());
        EXPECT_EQ(Perks().JammerCharges(), 0);
        EXPECT_EQ(Perks().JammerDurationSeconds(), 0.0f);
        EXPECT_FALSE(Perks().HasHackerPostVaultWindow());
        EXPECT_EQ(Perks().HackerWindowDurationSeconds(), 0.0f);
        EXPECT_EQ(Perks().DailyJobSlotCount(), 3);
        EXPECT_EQ(Perks().DailyJobGoldMultiplier(), 1.0f);
        EXPECT_FALSE(Perks().GhostProtocolUnlocked());
        EXPECT_FALSE(Perks().HotJobUnlocked());
    }

    // Kept as a member because the setup holds a pointer to its definition, and one test may boot
    // several times against the same nodes.
    NodeFixture tree;
};

TEST_F(PerkServiceTest, NoOwnedNodesGiveTheDefaults) {
    // The node is defined but not owned in the first boot, then owned but not defined in the
    // second. Either half alone must grant nothing.
    tree.Effect("gold", SkillEffectType::VaultGoldBonus, 0.5f);
    BootOwning({});
    ExpectDefaults();
    BootOwning({"gold"}, /*withDefinition=*/false);
    ExpectDefaults();
}

TEST_F(PerkServiceTest, AccumulationTable) {
    tree.Effect("gold1", SkillEffectType::VaultGoldBonus, 0.1f);
    tree.Effect("gold2", SkillEffectType::VaultGoldBonus, 0.15f);
    tree.Effect("loss1", SkillEffectType::GoldLossReduction, 0.1f);
    tree.Effect("loss2", SkillEffectType::GoldLossReduction, 0.15f);
    tree.Effect("tax", SkillEffectType::FlatTax, 12.9f);
    tree.Effect("slot1", SkillEffectType::DailyJobExtraSlot);
    tree.Effect("slot2", SkillEffectType::DailyJobExtraSlot);
    // The effect value selects the mode: 0 is Ghost Protocol and 1 is Hot Job. The 0.5 node must
    // match neither, so the value may not be truncated or rounded to a mode.
    tree.Effect("ghost", SkillEffectType::UnlocksRunMode, 0.0f);
    tree.Effect("hot", SkillEffectType::UnlocksRunMode, 1.0f);
    tree.Effect("half", SkillEffectType::UnlocksRunMode, 0.5f);
    tree.Effect("double", SkillEffectType::DoubleJammerCharge);
    // A zero value still grants the jammer; only its duration is zero.
    tree.Effect("jammer", SkillEffectType::HelicopterJammer, 0.0f);
    tree.Effect("hacker", SkillEffectType::HackerPostVaultWindow, 45.0f);
    tree.Effect("bonus", SkillEffectType::DailyJobGoldBonus, 0.25f);
    tree.Effect("huge_tax", SkillEffectType::FlatTax, 1e20f);

    struct Case {
        std::vector<std::string> owned;
        std::function<void(PerkService&)> check;
        const char* what;
    };
    // Sums are not all treated alike. Loss reductions are subtracted without a floor, 0.2 - 0.1 -
    // 0.15 = -0.05, so whoever reads the fraction has to bound it. Extra slots do not stack: two
    // of them give 4, not 3 + 2 = 5.
    const std::vector<Case> cases = {
        {{"gold1", "gold2"}, [](PerkService& p) { EXPECT_EQ(p.VaultGoldMultiplier(), 1.25f); }, "vault bonuses add up"},
        {{"loss1", "loss2"},
         [](PerkService& p) { EXPECT_FLOAT_EQ(p.GoldLossOnCatchFraction(), -0.05f); },
         "raw sum, bounded by the reader"},
        {{"tax"},
         [](PerkService& p) {
             EXPECT_TRUE(p.UsesFlatTax());
             EXPECT_EQ(p.FlatTaxAmount(), 12);
         },
         "flat tax truncated"},
        {{"huge_tax"}, [](PerkService& p) { EXPECT_EQ(p.FlatTaxAmount(), 2147483647); }, "clamped, not undefined"},
        {{"slot1", "slot2"}, [](PerkService& p) { EXPECT_EQ(p.DailyJobSlotCount(), 4); }, "two extra slots give 4"},
        {{"ghost"},
         [](PerkService& p) {
             EXPECT_TRUE(p.GhostProtocolUnlocked());
             EXPECT_FALSE(p.HotJobUnlocked());
         },
         "mode 0"},
        {{"hot"},
         [](PerkService& p) {
             EXPECT_FALSE(p.GhostProtocolUnlocked());
             EXPECT_TRUE(p.HotJobUnlocked());
         },
         "mode 1"},
        {{"half"},
         [](PerkService& p) {
             EXPECT_FALSE(p.GhostProtocolUnlocked());
             EXPECT_FALSE(p.HotJobUnlocked());
         },
         "mode 0.5 unlocks nothing"},
        {{"double", "jammer"},
         [](PerkService& p) {
             EXPECT_TRUE(p.HasHelicopterJammer());
             // The double charge is listed first here, so a jammer node that assigned its own
             // count instead of keeping the larger one would lose the 2.
             EXPECT_EQ(p.JammerCharges(), 2);
             EXPECT_EQ(p.JammerDurationSeconds(), 0.0f);
         },
         "charges are maxima, whatever the order"},
        {{"double"},
         [](PerkService& p) {
             // Charges can be present without the jammer, so a count above zero does not prove
             // that the player has one.
             EXPECT_FALSE(p.HasHelicopterJammer());
             EXPECT_EQ(p.JammerCharges(), 2);
         },
         "second charge alone"},
        {{"hacker", "bonus"},
         [](PerkService& p) {
             EXPECT_TRUE(p.HasHackerPostVaultWindow());
             EXPECT_EQ(p.HackerWindowDurationSeconds(), 45.0f);
             EXPECT_EQ(p.DailyJobGoldMultiplier(), 1.25f);
         },
         "window and job bonus"},
        {{"unknown_node"}, [](PerkService& p) { EXPECT_EQ(p.VaultGoldMultiplier(), 1.0f); }, "not in the definition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh boot for each case keeps the perks of one row out of the next.
        BootOwning(c.owned);
        c.check(Perks());
    }
}

TEST_F(PerkServiceTest, IdentifiersAreTakenExactlyAsStored) {
    // Both ids are defined, but the first boot lists only a different one, so neither effect may
    // appear until its own id is stored.
    tree.Effect("quick_job", SkillEffectType::VaultGoldBonus, 0.5f);
    tree.Effect("phantom_marathon", SkillEffectType::FreeEscape);
    BootOwning({"shadow_hunt"});
    EXPECT_EQ(Perks().VaultGoldMultiplier(), 1.0f) << "quick_job counts only when listed";
    EXPECT_FALSE(Perks().HasFreeEscape()) << "no alias for perks";
    BootOwning({"quick_job", "phantom_marathon"});
    EXPECT_EQ(Perks().VaultGoldMultiplier(), 1.5f);
    EXPECT_TRUE(Perks().HasFreeEscape());
}

TEST_F(PerkServiceTest, RecomputedOnUnlockAndResetWithTheProfile) {
    auto& node = tree.Effect("gold", SkillEffectType::VaultGoldBonus, 0.1f);
    // Gold to pay for the unlock, with no nodes listed, so the multiplier starts at 1.
    WriteWallet(R"({"GoldBalance": 100})");
    ServiceSetup setup;
    setup.definition = &tree.definition;
    setup.dailyJobs = false;
    Boot(setup);
    float seenByLaterHandler = 0.0f;
    // The value is captured inside the event because a check after TryUnlock could not show the
    // order. This handler is added after boot, so it must already see 1 + 0.1 = 1.1; if the perks
    // recomputed later, it would see 1.
    Tree().OnNodeUnlocked.Add(this,
                              [&](const SkillTreeNodeData&) { seenByLaterHandler = Perks().VaultGoldMultiplier(); });
    ASSERT_TRUE(Tree().TryUnlock(&node));
    EXPECT_FLOAT_EQ(seenByLaterHandler, 1.1f) << "perks subscribed first, at their start";

    Profile().Debug_ResetProfile();
    // Recomputing has to start again from the defaults, not add to the earlier sums, or the 0.1
    // from the lost node would remain.
    Perks().Recompute();
    ExpectDefaults();
}

}  // namespace
}  // namespace Orvanta::Core::Testing
