// The shipped skill tree and daily-job templates keep the rules the game relies on, so a later
// edit of the data cannot quietly break a tier, a perk or the day's draw.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "App/Scenes/ProgressionSceneObjects.h"
#include "Engine/Core/Log.h"
#include "ProgressionFixture.h"
#include "Scripts/Core/DailyJobTemplatePool.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/VaultReward.h"

namespace Orvanta::Core::Testing {
namespace {

// Loads the shipped tree and job pool anew for each test. Some tests read that data directly; the
// others go through BootShipped, which runs the four services on the same objects, so a failure
// there can come from the data or from a service.
class ShippedContentTest : public ProgressionFixture {
protected:
    // The base SetUp has to run first: it points the engine at the assets folder and unloads
    // cached resources, and both loads below depend on that.
    void SetUp() override {
        ProgressionFixture::SetUp();
        // The capture is in place before the first load so that messages logged while either asset
        // loads are counted. A single warning is enough to fail.
        Engine::LogCapture capture;
        definition =
            Engine::Resources::Load<SkillTreeDefinition>(App::ProgressionSceneObjects::SkillTreeDefinitionName);
        pool = Engine::Resources::Load<DailyJobTemplatePool>(App::ProgressionSceneObjects::DailyJobTemplatePoolName);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
        // both pointers without checking them again.
        ASSERT_NE(definition, nullptr);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(capture.Count(Engine::LogType::Warning) + capture.Count(Engine::LogType::Error), 0)
            << "every asset loads cleanly:\n"
            << capture.Joined();
    }

    // The wallet is written before Boot because the services start inside it. Empty text writes
    // nothing, leaving the fresh folder without a wallet file. ServiceSetup creates all four
    // services by default, so only the data is filled in here.
    void BootShipped(const std::string& wallet) {
        if (!wallet.empty()) WriteWallet(wallet);
        ServiceSetup setup;
        setup.definition = definition;
        setup.permanentTemplate = pool->PermanentTemplate;
        setup.randomTemplates = pool->RandomTemplates;
        Boot(setup);
    }

    // Borrowed from the resource system and not freed here. The base SetUp unloads resources, so
    // these are fetched again for each test and must not be kept beyond it.
    const SkillTreeDefinition* definition = nullptr;
    const DailyJobTemplatePool* pool = nullptr;
};

TEST_F(ShippedContentTest, TreeNodesAreWellFormed) {
    std::set<std::string> ids;
    // Membership is tested by address, not by identifier: a prerequisite that is a separate object
    // with a listed node's name would still fail.
    std::set<const SkillTreeNodeData*> listed(definition->AllNodes.begin(), definition->AllNodes.end());
    for (const auto* node : definition->AllNodes) {
        // Fatal, because the next line already reads the node.
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->NodeId);
        EXPECT_FALSE(node->NodeId.empty());
        EXPECT_TRUE(ids.insert(node->NodeId).second) << "identifiers are unique";
        EXPECT_NE(node->NodeId, "phantom_marathon") << "would read as shadow_hunt and stay locked";
        EXPECT_GT(node->GoldCost, 0);
        EXPECT_FALSE(node->DisplayName.empty());
        EXPECT_FALSE(node->Description.empty());
        EXPECT_FALSE(node->FlavorText.empty());
        EXPECT_NE(node->Tier, MissionTier::DemoRun);
        // Looking up the identifier must lead back to this very object, since the tree's links are
        // pointers.
        EXPECT_EQ(definition->GetNode(node->NodeId), node);
        // The braces copy both vectors into a temporary list that lives as long as the loop. Only
        // pointers are copied, so the checks still see the real nodes.
        for (const auto& list : {node->Prerequisites, node->AnyOfPrerequisites}) {
            for (const auto* prerequisite : list) {
                ASSERT_NE(prerequisite, nullptr) << "no absent prerequisite";
                EXPECT_TRUE(listed.contains(prerequisite)) << prerequisite->NodeId << " is part of the tree";
                // Tiers compare by enum value and equality is allowed: a QuickJob node may need
                // another QuickJob node, but not a ShadowHunt one.
                EXPECT_LE(static_cast<int>(prerequisite->Tier), static_cast<int>(node->Tier)) << "no row above";
            }
        }
        if (node->SpineTierOnly) {
            // Its row's spine is its only requirement: a predecessor would be ignored.
            EXPECT_TRUE(node->Prerequisites.empty());
            EXPECT_TRUE(node->AnyOfPrerequisites.empty());
        }
        if (node->Branch != SkillBranch::Spine) {
            // A side node follows its own column (or needs only its row's spine).
            EXPECT_TRUE(node->SpineTierOnly || !node->Prerequisites.empty());
            // Only the required prerequisites must stay in the column; the any-of list is not
            // restricted here.
            for (const auto* prerequisite : node->Prerequisites) EXPECT_EQ(prerequisite->Branch, node->Branch);
        }
    }
}

TEST_F(ShippedContentTest, OneSpineNodePerTierRowFormsTheMainColumnWithAFork) {
    EXPECT_EQ(definition->GetSpineNode(MissionTier::QuickJob), definition->GetNode("quick_job"));
    // Stays null for the first row, so the QuickJob spine is not compared with a predecessor.
    const SkillTreeNodeData* above = nullptr;
    bool fork = false;
    // Stepping by one relies on the tiers from QuickJob to ShadowHunt having consecutive enum
    // values in row order.
    for (int t = static_cast<int>(MissionTier::QuickJob); t <= static_cast<int>(MissionTier::ShadowHunt); ++t) {
        const auto tier = static_cast<MissionTier>(t);
        SCOPED_TRACE(ToString(tier));
        // Counted by hand because GetSpineNode returns a single node and would not reveal a second
        // one in the row.
        const int spines = static_cast<int>(std::count_if(
            definition->AllNodes.begin(), definition->AllNodes.end(),
            [&](const SkillTreeNodeData* n) { return n->Branch == SkillBranch::Spine && n->Tier == tier; }));
        EXPECT_EQ(spines, 1);
        const auto* spine = definition->GetSpineNode(tier);
        ASSERT_NE(spine, nullptr);
        if (above) {
            // Comparing whole vectors demands exactly one required prerequisite; an additional one
            // fails even when the node above is present.
            EXPECT_EQ(spine->Prerequisites, std::vector<const SkillTreeNodeData*>{above}) << "the node above";
        }
        if (!spine->AnyOfPrerequisites.empty()) {
            fork = true;
            // With a single entry the any-of list would be a plain requirement, not a choice.
            EXPECT_GE(spine->AnyOfPrerequisites.size(), 2u);
            for (const auto* branch : spine->AnyOfPrerequisites) EXPECT_NE(branch->Branch, SkillBranch::Spine);
        }
        above = spine;
    }
    EXPECT_TRUE(fork) << "the main column forks once";
}

// The effects whose perk value some part of the game reads, with that reader. The others are
// computed but change nothing, so no node may sell them.
const std::map<SkillEffectType, const char*>& EffectReaders() {
    using E = SkillEffectType;
    // Built on the first call and shared by reference afterwards. The tests use only the keys; the
    // text tells a maintainer where the effect matters.
    static const std::map<SkillEffectType, const char*> readers = {
        {E::VaultGoldBonus, "vault gold"},
        {E::VaultRngFloorRemoved, "vault gold's random factor"},
        {E::SafecrackerLootRoll, "loot roll"},
        {E::DoubleDown, "loot roll"},
        {E::GoldLossReduction, "catch penalty"},
        {E::FlatTax, "catch penalty"},
        {E::FreeEscape, "catch handling"},
        {E::FreeEscapeResetsHeat, "catch handling"},
        {E::HelicopterRadiusReduction, "helicopter search size"},
        {E::HelicopterJammer, "jammer quota and button"},
        {E::HackerPostVaultWindow, "helicopter block after the vault"},
        {E::DoubleJammerCharge, "jammer quota"},
        {E::UnlocksRunMode, "run-mode unlock test"},
        {E::DailyJobExtraSlot, "daily-job slots"},
        {E::DailyJobGoldBonus, "daily-job reward"},
    };
    return readers;
}

// Checks both directions: an effect on a sold node must have a reader, and an effect with a reader
// must be on at least one sold node. Adding an effect to the map therefore also calls for a node
// that sells it.
TEST_F(ShippedContentTest, EveryNodeSoldChangesTheGameAndPoliceNodesAreNeverSold) {
    std::set<SkillEffectType> sold;
    int police = 0;
    for (const auto* node : definition->AllNodes) {
        SCOPED_TRACE(node->NodeId);
        // Skipped before the reader check, so a police node may carry an effect that nothing
        // reads, and its effect does not count as sold.
        if (node->Branch == SkillBranch::Police) {
            ++police;
            continue;
        }
        if (node->Branch == SkillBranch::Spine) {
            // A spine node opens its row's tier; that is what it sells.
            EXPECT_EQ(node->EffectType, SkillEffectType::None);
            continue;
        }
        EXPECT_TRUE(EffectReaders().contains(node->EffectType))
            << ToString(node->EffectType) << " is read by nothing in the game";
        sold.insert(node->EffectType);
    }
    EXPECT_GT(police, 0) << "police nodes are shown on the tree";
    for (const auto& [effect, reader] : EffectReaders()) EXPECT_TRUE(sold.contains(effect)) << ToString(effect);
    bool ghost = false, hot = false;
    for (const auto* node : definition->AllNodes) {
        if (node->EffectType != SkillEffectType::UnlocksRunMode) continue;
        // For this effect the value selects a run mode instead of giving an amount. Exact
        // comparison works because 0 and 1 have exact float representations.
        ghost = ghost || node->EffectValue == 0.0f;
        hot = hot || node->EffectValue == 1.0f;
    }
    EXPECT_TRUE(ghost && hot) << "both run modes can be unlocked";
}

TEST_F(ShippedContentTest, ARichPlayerCanBuyEveryNodeExceptPoliceAndOpensEveryTier) {
    // Close to the largest balance a 32-bit signed integer can hold, 2147483647, so another zero
    // would not fit.
    BootShipped(R"({"GoldBalance": 2000000000})");
    // The starting point: with nothing bought yet the first tier is open and StreetSweep is
    // closed, so its opening below must come from the purchases.
    EXPECT_TRUE(Tree().IsMissionTierUnlocked(MissionTier::QuickJob));
    EXPECT_FALSE(Tree().IsMissionTierUnlocked(MissionTier::StreetSweep));
    // Buy whatever is buyable until nothing is; no node may be left stranded.
    for (bool bought = true; bought;) {
        bought = false;
        for (const auto* node : definition->AllNodes) {
            // A node listed before its prerequisite waits for a later pass: with B before A, the
            // first pass buys A, the second B, and the third buys nothing and ends the loop.
            // TryUnlock stands left of the || so that it still runs after an earlier purchase in
            // the same pass.
            if (Tree().CanUnlock(node)) bought = Tree().TryUnlock(node) || bought;
        }
    }
    for (const auto* node : definition->AllNodes) {
        SCOPED_TRACE(node->NodeId);
        const bool expected = node->Branch != SkillBranch::Police;
        EXPECT_EQ(Tree().IsUnlocked(node), expected);
        if (!expected) {
            // Together these two checks show that a police node is held back by something other
            // than its prerequisites.
            EXPECT_TRUE(Tree().ArePrerequisitesMet(node)) << "shown as coming soon";
            EXPECT_FALSE(Tree().CanUnlock(node));
        }
    }
    for (int t = 0; t < MissionTierCount; ++t) EXPECT_TRUE(Tree().IsMissionTierUnlocked(static_cast<MissionTier>(t)));
    EXPECT_TRUE(Perks().GhostProtocolUnlocked());
    EXPECT_TRUE(Perks().HotJobUnlocked());
    EXPECT_EQ(Perks().DailyJobSlotCount(), 4);
    EXPECT_EQ(Perks().JammerCharges(), 2);
    // Read in the same boot as the purchases, so the job service must have filled the extra slot
    // without a restart.
    EXPECT_EQ(Jobs().GetTodaysJobs().size(), 5u) << "the permanent job and four random ones";
}

TEST_F(ShippedContentTest, DailyJobTemplatesCoverEveryGoalAndANewPlayerGetsFullSlots) {
    ASSERT_NE(pool->PermanentTemplate, nullptr);
    EXPECT_EQ(pool->PermanentTemplate->MinTier, MissionTier::QuickJob) << "offered every day whatever the tiers";
    // An exact count, so adding or removing a template means changing this number too.
    EXPECT_EQ(pool->RandomTemplates.size(), 16u);
    std::set<std::string> ids{pool->PermanentTemplate->TemplateId};
    std::set<DailyJobGoalType> goals;
    int openFromTheStart = 0;
    for (const auto* job : pool->RandomTemplates) {
        ASSERT_NE(job, nullptr);
        SCOPED_TRACE(job->TemplateId);
        EXPECT_TRUE(ids.insert(job->TemplateId).second) << "identifiers are unique, the permanent one included";
        EXPECT_GT(job->GoalValue, 0.0f);
        EXPECT_GT(job->GoldReward, 0);
        EXPECT_FALSE(job->JobName.empty());
        EXPECT_FALSE(job->Description.empty());
        EXPECT_NE(job->MinTier, MissionTier::DemoRun);
        if (job->GoalType == DailyJobGoalType::KeepHeatBelow || job->GoalType == DailyJobGoalType::ReachHeatLevel) {
            EXPECT_LE(job->GoalValue, 100.0f) << "heat is a percentage";
        }
        goals.insert(job->GoalType);
        if (job->MinTier == MissionTier::QuickJob) ++openFromTheStart;
    }
    // Only random templates feed this set; a goal kind found solely on the permanent job would not
    // count as covered.
    EXPECT_EQ(static_cast<int>(goals.size()), DailyJobGoalTypeCount) << "the pool covers every goal kind";

    // Every goal can be met at the lowest tier the job is drawn for (higher tiers only add length
    // and gold); a goal that adds up over the day's runs says so.
    std::vector<const DailyJobTemplateSO*> all(pool->RandomTemplates.begin(), pool->RandomTemplates.end());
    // The permanent job must be achievable as well, though the loop above did not visit it.
    all.push_back(pool->PermanentTemplate);
    for (const auto* job : all) {
        SCOPED_TRACE(job->TemplateId);
        // The lowest tier is the strictest case, so a goal that fits there also fits the higher
        // ones.
        const MissionTierInfo tier = MissionTierDatabase::GetInfo(job->MinTier);
        const float longestLoop = tier.MaxKm * 1000.0f;
        // If MaxKm were 2, the loop limit would be 2000 m and the escape limit 1900 m.
        const float longestEscape = longestLoop * 0.95f;  // the vault lies at 5 % of the loop or later
        const float g = job->GoalValue;
        using G = DailyJobGoalType;
        switch (job->GoalType) {
            // Sprinting before the vault counts towards the total, so the whole loop is the limit;
            // the escape goals below get only the part after the vault.
            case G::RunMinDistance:
            case G::SprintTotalDistance:
                EXPECT_LE(g, longestLoop) << ToString(job->MinTier) << " loops are at most " << longestLoop << " m";
                break;
            case G::SprintDistanceEscape:
            case G::SprintDistanceDuringEncounter:
                EXPECT_LE(g, longestEscape) << ToString(job->MinTier);
                break;
            case G::CollectVaultGold:
                // The longest loop and the largest random factor give the upper limit, so the goal
                // is reachable but may need a lucky run.
                EXPECT_LE(g, static_cast<float>(
                                 VaultReward::VaultGold(longestLoop, tier, VaultReward::RandomMax, 1.0f, 1.0f, 1.0f)))
                    << "the richest vault of " << ToString(job->MinTier) << " without perks";
                break;
            case G::KeepHeatBelow:
            case G::ReachHeatLevel:
                EXPECT_GT(g, 0.0f);
                EXPECT_LE(g, 100.0f) << "heat is a percentage";
                break;
            case G::CompleteNRuns:
            case G::CompleteNRunsNoCatch:
                // The search is case-sensitive: a description that only says "Today" does not
                // pass.
                EXPECT_NE(job->Description.find("today"), std::string::npos) << "runs add up over the day";
                break;
            // Other goal kinds have no limit checked here; a new kind with a natural maximum needs
            // its own case.
            default:
                break;
        }
    }
    // Four is the three jobs expected below plus the extra slot that the tree sells.
    EXPECT_GE(openFromTheStart, 4) << "a new player fills every slot, an extra one included";

    BootShipped("");
    EXPECT_EQ(Profile().ActiveJobs().size(), 3u);
}

}  // namespace
}  // namespace Orvanta::Core::Testing
