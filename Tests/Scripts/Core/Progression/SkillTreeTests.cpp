// Skill-tree lookups and the unlock rules, on small trees built in code.

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "ProgressionFixture.h"

namespace Orvanta::Core::Testing {
namespace {

// Needs no services: the definition answers both lookups by itself. GetNode goes by identifier
// through a lookup table, GetSpineNode by branch and row, and the tree below holds an awkward
// entry for each.
TEST(SkillTreeDefinition, LookupsByIdAndByRow) {
    NodeFixture tree;
    // The reference is compared after more nodes were added, so the fixture has to keep earlier
    // nodes at fixed addresses.
    auto& first = tree.Add("a", SkillBranch::Vault, MissionTier::QuickJob);
    tree.Add("a", SkillBranch::Fixer, MissionTier::QuickJob);
    // Both lookups have to step over this entry without reading it.
    tree.definition.AllNodes.push_back(nullptr);
    auto& nameless = tree.Add("", SkillBranch::Spine, MissionTier::VaultRun);
    auto& spineOne = tree.Add("s1", SkillBranch::Spine, MissionTier::StreetSweep);
    tree.Add("s2", SkillBranch::Spine, MissionTier::StreetSweep);

    // Opened after the tree is filled and before the first lookup, because the duplicate is
    // reported by the lookup and not when the node is added.
    Engine::LogCapture capture;
    EXPECT_EQ(tree.definition.GetNode("a"), &first);
    // The same question again: a table rebuilt on each call would log the duplicate a second time
    // and raise the count to 2.
    EXPECT_EQ(tree.definition.GetNode("a"), &first);
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1) << "logged once, when the lookup is built";
    EXPECT_TRUE(capture.ContainsExact("[SkillTreeDefinition] Duplicate nodeId 'a' \u2014 skipping second entry."))
        << capture.Joined();
    EXPECT_EQ(tree.definition.GetNode("missing"), nullptr);
    // A node with an empty identifier does exist, yet it must not be reachable by asking for an
    // empty one.
    EXPECT_EQ(tree.definition.GetNode(""), nullptr);
    EXPECT_EQ(tree.definition.GetNode("A"), nullptr) << "exact comparison";
    // Two spines share this row; the one added first wins.
    EXPECT_EQ(tree.definition.GetSpineNode(MissionTier::StreetSweep), &spineOne);
    EXPECT_EQ(tree.definition.GetSpineNode(MissionTier::VaultRun), &nameless) << "an id-less node is still a spine";
    EXPECT_EQ(tree.definition.GetSpineNode(MissionTier::ShadowHunt), nullptr);

    // After an edit the lookup is rebuilt.
    tree.Add("late", SkillBranch::Vault, MissionTier::QuickJob);
    // A null here would mean that the table built by the earlier calls was still answering.
    EXPECT_NE(tree.definition.GetNode("late"), nullptr);
}

// A fixture tree: the spine quick_job > street > vault_run, a vault column, a police node and a
// fork that the CityHeist spine needs either branch of.
class SkillTreeServiceTest : public ProgressionFixture {
protected:
    // Only builds the nodes. Booting is left to each test, so a test can change costs or
    // prerequisites first and choose its own wallet.
    void SetUp() override {
        ProgressionFixture::SetUp();
        quick = &tree.Add("quick_job", SkillBranch::Spine, MissionTier::QuickJob, 50);
        street = &tree.Add("street", SkillBranch::Spine, MissionTier::StreetSweep, 100);
        street->Prerequisites = {quick};
        vault = &tree.Add("vault_run", SkillBranch::Spine, MissionTier::VaultRun, 200);
        vault->Prerequisites = {street};
        forkA = &tree.Add("fork_a", SkillBranch::Fixer, MissionTier::VaultRun, 10);
        forkA->SpineTierOnly = true;
        forkB = &tree.Add("fork_b", SkillBranch::Hacker, MissionTier::VaultRun, 10);
        forkB->SpineTierOnly = true;
        heist = &tree.Add("heist", SkillBranch::Spine, MissionTier::CityHeist, 300);
        heist->Prerequisites = {vault};
        // Both lists apply together: vault_run is required, and on top of it one of the two forks.
        heist->AnyOfPrerequisites = {forkA, forkB};
        column1 = &tree.Add("col1", SkillBranch::Vault, MissionTier::StreetSweep, 30);
        column1->SpineTierOnly = true;
        // heist lies in a later row than this node, so a service that did follow the list would
        // keep col1 locked in the case that owns only street.
        column1->Prerequisites = {heist};  // ignored: the row's spine is the only requirement
        column2 = &tree.Add("col2", SkillBranch::Vault, MissionTier::VaultRun, 30);
        column2->Prerequisites = {column1};
        free = &tree.Add("free", SkillBranch::DailyMeta, MissionTier::VaultRun, 30);
        free->Prerequisites = {column1};
        // Sits in the VaultRun row but does not wait for that row's spine. It has the same
        // prerequisite as col2, so the two differ in this flag alone.
        free->RequiresSpineTier = false;
        // Costs 1 gold in a row whose spine is owned from the start, so neither price nor
        // prerequisites can be what refuses it.
        police = &tree.Add("police", SkillBranch::Police, MissionTier::QuickJob, 1);
        police->SpineTierOnly = true;
        // Has no prerequisites on purpose, to show that a spine does not wait for itself.
        shadow = &tree.Add("phantom_marathon", SkillBranch::Spine, MissionTier::ShadowHunt, 10);
    }

    // May be called several times in one test. Each call starts the services afresh, so handlers
    // have to be added after it. Perks and daily jobs stay off, as the unlock rules do not need
    // them.
    void BootWith(const std::string& wallet) {
        if (!wallet.empty()) WriteWallet(wallet);
        ServiceSetup setup;
        setup.definition = &tree.definition;
        setup.perks = setup.dailyJobs = false;
        Boot(setup);
    }

    NodeFixture tree;
    // Point into tree, which owns the nodes, and are not const so that tests can edit a node
    // between boots.
    SkillTreeNodeData *quick, *street, *vault, *forkA, *forkB, *heist, *column1, *column2, *free, *police, *shadow;
};

TEST_F(SkillTreeServiceTest, NewProfileOpensOnlyQuickJobAndDemoRun) {
    BootWith("");
    EXPECT_TRUE(Tree().IsUnlocked("quick_job"));
    EXPECT_TRUE(Tree().IsUnlocked(quick));
    // Ownership of quick_job is added by the service when asked, so code that reads the profile
    // directly does not see it.
    EXPECT_FALSE(Profile().IsSkillNodeUnlocked("quick_job")) << "the profile itself does not list it";
    for (int i = 0; i < MissionTierCount; ++i) {
        const auto tier = static_cast<MissionTier>(i);
        const bool open = tier == MissionTier::QuickJob || tier == MissionTier::DemoRun;
        EXPECT_EQ(Tree().IsMissionTierUnlocked(tier), open) << ToString(tier);
    }
}

TEST_F(SkillTreeServiceTest, ATierOpensWithItsSpineNode) {
    BootWith(R"({"GoldBalance": 1000, "UnlockedSkillNodes": []})");
    EXPECT_FALSE(Tree().IsMissionTierUnlocked(MissionTier::StreetSweep));
    ASSERT_TRUE(Tree().TryUnlock(street));
    EXPECT_TRUE(Tree().IsMissionTierUnlocked(MissionTier::StreetSweep));
    // Buying a spine opens its own row and not the one after it.
    EXPECT_FALSE(Tree().IsMissionTierUnlocked(MissionTier::VaultRun));
}

TEST_F(SkillTreeServiceTest, PrerequisiteRules) {
    struct Case {
        const char* owned;
        const SkillTreeNodeData* node;
        bool met;
        const char* why;
    };
    // Read in pairs, the cases isolate one rule each. Owning only col1, col2 fails and free
    // passes, because only col2 needs the vault_run spine. Owning both forks without vault_run,
    // heist fails, because a satisfied any-of list does not replace the all-of list.
    const Case cases[] = {
        {R"([])", street, true, "quick_job is always owned"},
        {R"([])", vault, false, "needs street"},
        {R"(["street"])", vault, true, "all prerequisites owned"},
        {R"(["street","vault_run"])", heist, false, "neither fork branch"},
        {R"(["street","vault_run","fork_b"])", heist, true, "one fork branch is enough"},
        {R"(["fork_a","fork_b"])", heist, false, "all-of still needed"},
        {R"([])", column1, false, "row spine street locked"},
        {R"(["street"])", column1, true, "spine-tier-only ignores its locked prerequisites"},
        {R"(["col1"])", column2, false, "row spine vault_run locked"},
        {R"(["col1","vault_run"])", column2, true, "column and row spine"},
        {R"(["col1"])", free, true, "no row spine needed"},
        {R"([])", free, false, "its column predecessor is missing"},
        {R"([])", shadow, true, "a spine never needs its own row's spine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Pastes the list into the wallet, for example {"UnlockedSkillNodes": ["street"]}. No gold
        // is given: prerequisites are judged without regard to price. Booting per case keeps one
        // case's nodes out of the next.
        BootWith(std::string(R"({"UnlockedSkillNodes": )") + c.owned + "}");
        EXPECT_EQ(Tree().ArePrerequisitesMet(c.node), c.met);
    }
    BootWith("");
    EXPECT_FALSE(Tree().ArePrerequisitesMet(nullptr));
}

TEST_F(SkillTreeServiceTest, AbsentEntriesAreSkippedButNeverSatisfyAnyOf) {
    auto& node = tree.Add("holes", SkillBranch::Spine, MissionTier::QuickJob);
    node.Prerequisites = {nullptr, quick};
    BootWith("");
    EXPECT_TRUE(Tree().ArePrerequisitesMet(&node));
    // The list is not empty, so it demands one owned node, and two nulls cannot supply it. The
    // edit follows the boot, so the service must read the lists at each call.
    node.AnyOfPrerequisites = {nullptr, nullptr};
    EXPECT_FALSE(Tree().ArePrerequisitesMet(&node));
    node.AnyOfPrerequisites = {nullptr, quick};
    EXPECT_TRUE(Tree().ArePrerequisitesMet(&node));
}

TEST_F(SkillTreeServiceTest, PurchaseTest) {
    BootWith(R"({"GoldBalance": 100})");
    // street costs 100, so the comparison has to accept equality; the boot with 99 below covers
    // the other side.
    EXPECT_TRUE(Tree().CanUnlock(street)) << "balance exactly the cost";
    EXPECT_FALSE(Tree().CanUnlock(vault)) << "prerequisite missing";
    EXPECT_FALSE(Tree().CanUnlock(quick)) << "quick_job reads as owned already";
    EXPECT_FALSE(Tree().CanUnlock(nullptr));
    EXPECT_TRUE(Tree().IsDeferred(police));
    EXPECT_FALSE(Tree().IsDeferred(street));
    EXPECT_FALSE(Tree().IsDeferred(nullptr));

    BootWith(R"({"GoldBalance": 99})");
    EXPECT_FALSE(Tree().CanUnlock(street)) << "one gold short";

    // Enough gold for anything, so a refusal below cannot come from the balance.
    BootWith(R"({"GoldBalance": 2000000000})");
    EXPECT_TRUE(Tree().ArePrerequisitesMet(police));
    EXPECT_FALSE(Tree().CanUnlock(police)) << "police nodes are never purchasable";
    EXPECT_FALSE(Tree().TryUnlock(police));
    EXPECT_FALSE(Profile().IsSkillNodeUnlocked("police"));
}

TEST_F(SkillTreeServiceTest, ANodeCostingNothingIsNeverOffered) {
    // A price of 0 or less cannot be paid; the purchase test refuses it up front, so what the
    // sheet offers and what the purchase does always agree.
    for (const int cost : {0, -5}) {
        SCOPED_TRACE(cost);
        column1->GoldCost = cost;  // needs the StreetSweep spine only
        BootWith(R"({"GoldBalance": 500, "UnlockedSkillNodes": ["street"]})");
        int announced = 0;
        Tree().OnNodeUnlocked.Add(this, [&](const SkillTreeNodeData&) { ++announced; });
        ASSERT_TRUE(Tree().ArePrerequisitesMet(column1));
        EXPECT_FALSE(Tree().CanUnlock(column1));
        EXPECT_FALSE(Tree().TryUnlock(column1));
        EXPECT_FALSE(Profile().IsSkillNodeUnlocked("col1"));
        // Paying -5 would have raised the balance to 505.
        EXPECT_EQ(Profile().Balance(), 500);
        EXPECT_EQ(announced, 0);
    }
}

TEST_F(SkillTreeServiceTest, TryUnlockPaysThenAnnouncesInSubscriptionOrder) {
    BootWith(R"({"GoldBalance": 150})");
    std::vector<std::string> events;
    // Handlers on two services write into one list, which is how the order between payment and
    // announcement becomes visible.
    Profile().OnBalanceChanged.Add(this, [&](int balance) { events.push_back("balance " + std::to_string(balance)); });
    Tree().OnNodeUnlocked.Add(this, [&](const SkillTreeNodeData& node) { events.push_back("first " + node.NodeId); });
    int second = 0;
    // Only the address of second is used, as a subscriber distinct from this.
    Tree().OnNodeUnlocked.Add(&second,
                              [&](const SkillTreeNodeData& node) { events.push_back("second " + node.NodeId); });
    EXPECT_TRUE(Tree().TryUnlock(street));
    // 150 minus the cost of 100 leaves 50. The balance event comes first, so a handler of
    // OnNodeUnlocked already finds the gold spent.
    EXPECT_EQ(events, (std::vector<std::string>{"balance 50", "first street", "second street"}));
    EXPECT_FALSE(Tree().TryUnlock(street)) << "already owned";
    // The refused second purchase must raise neither event.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(SkillTreeServiceTest, ShadowHuntAlias) {
    // The alias works in one direction: shadow_hunt in the profile makes the phantom_marathon node
    // owned, while the node's own identifier, in the second boot, does not.
    BootWith(R"({"UnlockedSkillNodes": ["shadow_hunt"]})");
    EXPECT_TRUE(Tree().IsUnlocked("phantom_marathon"));
    EXPECT_TRUE(Tree().IsUnlocked(shadow));
    EXPECT_TRUE(Tree().IsMissionTierUnlocked(MissionTier::ShadowHunt)) << "its spine reads as owned";

    BootWith(R"({"UnlockedSkillNodes": ["phantom_marathon"]})");
    EXPECT_FALSE(Tree().IsUnlocked("phantom_marathon"));
    EXPECT_FALSE(Tree().IsMissionTierUnlocked(MissionTier::ShadowHunt));
}

TEST_F(SkillTreeServiceTest, MissingServicesFallBack) {
    ServiceSetup noProfile;
    noProfile.definition = &tree.definition;
    noProfile.profile = noProfile.perks = noProfile.dailyJobs = false;
    Boot(noProfile);
    EXPECT_TRUE(Tree().IsUnlocked("quick_job"));
    EXPECT_FALSE(Tree().IsUnlocked("street"));
    // The prerequisite quick_job is met even here, so the refusal comes from the absent profile,
    // which leaves nothing to pay from.
    EXPECT_FALSE(Tree().CanUnlock(street));
    EXPECT_FALSE(Tree().TryUnlock(street));

    // Must precede the boot, since the message is logged while the service starts.
    Engine::LogCapture capture;
    ServiceSetup noDefinition;
    noDefinition.perks = noDefinition.dailyJobs = false;
    Boot(noDefinition);
    EXPECT_TRUE(capture.ContainsExact("[SkillTreeService] No SkillTreeDefinition assigned.")) << capture.Joined();
    EXPECT_EQ(Tree().GetNode("street"), nullptr);
    EXPECT_TRUE(Tree().IsMissionTierUnlocked(MissionTier::QuickJob));
    EXPECT_FALSE(Tree().IsMissionTierUnlocked(MissionTier::StreetSweep));
    // The node comes from the fixture and not from the service; its prerequisite is checked
    // through its own pointers.
    EXPECT_TRUE(Tree().ArePrerequisitesMet(street)) << "nodes can still be tested one by one";
}

}  // namespace
}  // namespace Orvanta::Core::Testing
