// The developer cheats through the services' public operations: gold seen at once through the
// balance event, a reset back to defaults, every node unlocked with the perks and the job slots
// brought up to date in that order, the persisted demo-run switch — and every cheat harmless
// without the services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/Text/Culture.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Debug/DebugCheatSupport.h"
#include "Scripts/Debug/DemoRunCheats.h"
#include "Scripts/UI/GoldCheatPanelController.h"
#include "Tests/Scripts/Core/Progression/ProgressionFixture.h"
#include "Tests/Support/RoutingTestSupport.h"

namespace Orvanta::Core::Testing {
namespace {

using Debugging::DebugCheatSupport;
using Debugging::DemoRunCheats;

// Every test starts from the same stock: eight daily job templates and a five-node skill tree,
// both owned by the fixture. A test then boots the services it needs, either with BootAll or with
// its own ServiceSetup where some services are to be absent.
class DebugCheatTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        // Eight templates are more than the four job slots the tests can reach, so a missing job
        // never comes from an empty pool.
        for (int i = 0; i < 8; ++i) {
            auto job = std::make_unique<DailyJobTemplateSO>();
            job->TemplateId = "job" + std::to_string(i);
            job->GoalType = DailyJobGoalType::CompleteAnyRun;
            job->GoalValue = 1.0f;
            job->GoldReward = 50;
            templates.push_back(std::move(job));
        }
        tree.Add("quick_job", SkillBranch::Spine, MissionTier::QuickJob, 10);
        tree.Add("street", SkillBranch::Spine, MissionTier::StreetSweep, 500);
        tree.Effect("extra", SkillEffectType::DailyJobExtraSlot);
        tree.Effect("vault", SkillEffectType::VaultGoldBonus, 0.25f);
        // The price is 500 + 10000, the two amounts the gold test adds: out of reach before the
        // cheat and just affordable after it.
        tree.Effect("pricey", SkillEffectType::FlatTax).GoldCost = 10500;
    }
    void TearDown() override {
        // OnChanged is static and outlives the test, while the listeners added here capture a
        // local counter by reference. Left in place, one would write to a dead variable in a later
        // test.
        DemoRunCheats::OnChanged.Remove(this);
        ProgressionFixture::TearDown();
    }
    // The setup receives raw pointers only. The tree and the templates stay members of the
    // fixture, so they live on after this method returns.
    void BootAll() {
        ServiceSetup setup;
        setup.definition = &tree.definition;
        for (const auto& job : templates) setup.randomTemplates.push_back(job.get());
        Boot(setup);
    }

    NodeFixture tree;
    std::vector<std::unique_ptr<DailyJobTemplateSO>> templates;
};

TEST_F(DebugCheatTest, GoldArrivesThroughTheBalanceEventAndTheLabel) {
    BootAll();
    Profile().Debug_AddGold(500);
    // The refusal at 500 gold shows that the purchase at the end succeeds because of the cheat's
    // gold.
    EXPECT_FALSE(Tree().TryUnlock(tree.definition.GetNode("pricey")));
    std::vector<int> seen;
    // The listener is added after the first 500 gold, so `seen` holds only what the cheat raises:
    // one event with the new total, not with the amount added.
    Profile().OnBalanceChanged.Add(this, [&](int balance) { seen.push_back(balance); });
    DebugCheatSupport::AddGold(10000);
    EXPECT_EQ(seen, std::vector<int>{10500});
    EXPECT_EQ(DebugCheatSupport::BalanceText(), "10,500 G");
    // The culture is global state. It is set back to the invariant one right after the check,
    // since the other balance texts expect a comma between the thousands.
    Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());
    EXPECT_EQ(DebugCheatSupport::BalanceText(), "10.500 G");
    Engine::Culture::SetCurrent(Engine::Culture::Invariant());
    EXPECT_TRUE(Tree().TryUnlock(tree.definition.GetNode("pricey"))) << "the tree sells what the new balance affords";
    Profile().OnBalanceChanged.Remove(this);
}

TEST_F(DebugCheatTest, CheatPanelShowsTheNewBalanceAtOnceWhileShownAndNotWhenHidden) {
    BootAll();
    Profile().Debug_AddGold(500);
    Engine::GameObject& object = Engine::GameObject::Create("DeveloperOverlay");
    // The object stays inactive while it is put together, so the controller wakes only after its
    // root, buttons and label have been assigned.
    object.SetActive(false);
    auto& root = Engine::GameObject::Create("CheatPanel", &object, Engine::TransformKind::Rect);
    auto& panel = object.AddComponent<UI::GoldCheatPanelController>();
    auto button = [&](const char* name) {
        return &Engine::GameObject::Create(name, &root, Engine::TransformKind::Rect).AddComponent<Engine::Button>();
    };
    Engine::Button* add10k = button("Add10k");
    Engine::Button* reset = button("Reset");
    auto& balance =
        Engine::GameObject::Create("Balance", &root, Engine::TransformKind::Rect).AddComponent<Engine::Text>();
    panel._goldCheatPanelRoot = &root;
    panel._add10kButton = add10k;
    panel._resetButton = reset;
    panel._balanceLabel = &balance;
    object.SetActive(true);
    EXPECT_FALSE(root.activeSelf());

    panel.Show();
    EXPECT_EQ(balance.text(), "500 G");
    add10k->onClick.Invoke();
    EXPECT_EQ(balance.text(), "10,500 G");
    reset->onClick.Invoke();
    EXPECT_EQ(balance.text(), "0 G");
    panel.Hide();
    // The balance really becomes 1000 here; the label keeps the text of its last redraw.
    Profile().Debug_AddGold(1000);
    EXPECT_EQ(balance.text(), "0 G") << "no redraw while hidden";
}

// The job service fills as many slots as the perks report. With the perks still at 3 slots it
// would find no free one, and the new job would be missing until some later refresh.
TEST_F(DebugCheatTest, UnlockAllRecomputesThePerksBeforeTheJobSlots) {
    BootAll();
    ASSERT_EQ(Perks().DailyJobSlotCount(), 3);
    const size_t jobsBefore = Profile().ActiveJobs().size();
    DebugCheatSupport::UnlockAllSkillNodes();
    // No gold was added in this test, so unlocking "pricey" at 10500 shows that the cheat bypasses
    // the purchase.
    for (const char* id : {"quick_job", "street", "extra", "vault", "pricey"})
        EXPECT_TRUE(Profile().IsSkillNodeUnlocked(id)) << id;
    EXPECT_EQ(Perks().DailyJobSlotCount(), 4);
    EXPECT_FLOAT_EQ(Perks().VaultGoldMultiplier(), 1.25f);
    EXPECT_EQ(Profile().ActiveJobs().size(), jobsBefore + 1) << "the extra slot was filled at once";

    // The reset has to reach the perks as well: clearing the profile alone would leave 4 slots and
    // the 1.25 multiplier in force.
    DebugCheatSupport::ResetProfile();
    EXPECT_EQ(Profile().Balance(), 0);
    EXPECT_TRUE(Profile().UnlockedSkillNodes().empty());
    EXPECT_EQ(Perks().DailyJobSlotCount(), 3);
    EXPECT_FLOAT_EQ(Perks().VaultGoldMultiplier(), 1.0f);
}

TEST_F(DebugCheatTest, WithoutServicesTheCheatsChangeNothingAndTheLabelIsADash) {
    ServiceSetup none;
    // The chained assignment switches off all four services, so each cheat below runs without a
    // profile to work on.
    none.profile = none.skillTree = none.perks = none.dailyJobs = false;
    Boot(none);
    DebugCheatSupport::AddGold(1000);
    DebugCheatSupport::ResetProfile();
    DebugCheatSupport::UnlockAllSkillNodes();
    EXPECT_EQ(DebugCheatSupport::BalanceText(), "—");
    EXPECT_FALSE(Engine::FileIO::Exists(WalletPath()));

    // The second boot brings back the profile alone. The list of nodes to unlock comes from the
    // tree, so there is a place to store unlocks but none to store.
    ServiceSetup profileOnly;
    profileOnly.skillTree = profileOnly.perks = profileOnly.dailyJobs = false;
    Boot(profileOnly);
    DebugCheatSupport::UnlockAllSkillNodes();
    EXPECT_TRUE(Profile().UnlockedSkillNodes().empty()) << "no tree, nothing to unlock";
}

TEST_F(DebugCheatTest, DemoRunSwitchPersistsAndRaisesOnlyOnAChange) {
    setenv("ORS_API_KEY", Tests::TestKey, 1);  // with a routing key the demo tier starts hidden
    // Dropping the instance makes the next use of the secrets see the key set just above.
    Core::AppSecrets::ResetInstance();
    int changes = 0;
    DemoRunCheats::OnChanged.Add(this, [&] { ++changes; });
    EXPECT_FALSE(DemoRunCheats::IsVisible());
    EXPECT_EQ(DebugCheatSupport::DemoRunToggleText(), "Demo Run: OFF (tap to show)");
    DebugCheatSupport::ToggleDemoRun();
    EXPECT_TRUE(DemoRunCheats::IsVisible());
    EXPECT_EQ(DebugCheatSupport::DemoRunToggleText(), "Demo Run: ON (tap to hide)");
    Engine::PlayerPrefs::Reload();  // from the file, as at the next launch
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(DemoRunCheats::PrefKey), 1);
    DebugCheatSupport::ToggleDemoRun();
    // The default of -1 tells a stored 0 from a missing entry, which a default of 0 would hide.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(DemoRunCheats::PrefKey, -1), 0);
    EXPECT_EQ(changes, 2);
    DemoRunCheats::SetIsVisible(false);
    EXPECT_EQ(changes, 2) << "setting the stored value again raises nothing";

    // A stored 2 reads as hidden, so switching to visible is a real change: it writes 1 and raises
    // the third event.
    Engine::PlayerPrefs::SetInt(DemoRunCheats::PrefKey, 2);
    EXPECT_FALSE(DemoRunCheats::IsVisible()) << "only 1 means visible";
    DemoRunCheats::SetIsVisible(true);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(DemoRunCheats::PrefKey), 1);
    EXPECT_EQ(changes, 3);
    // The environment belongs to the whole process; a key left behind would hide the demo in tests
    // that expect none.
    Tests::ClearSecretEnvironment();
}

// Without a routing key no other tier can fetch a route, so a first run gets the demo; what the
// player stored with the switch wins either way.
TEST_F(DebugCheatTest, DemoRunIsShownWhileNoRoutingKeyIsConfiguredUnlessTheSwitchWasStored) {
    struct Case {
        const char* key;  // ORS_API_KEY; null: unset
        int stored;       // the stored switch; -1: none
        bool visible;
    };
    // A stored value decides alone: 0 hides the demo even without a key, 1 shows it even with one.
    // With none stored the key decides, and a key of blanks counts as no key.
    const Case cases[] = {
        {nullptr, -1, true}, {"  ", -1, true},          {Tests::TestKey, -1, false},
        {nullptr, 0, false}, {Tests::TestKey, 1, true}, {nullptr, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.key ? c.key : "(no key)") << ", stored " << c.stored);
        Tests::ClearSecretEnvironment();
        if (c.key) setenv("ORS_API_KEY", c.key, 1);
        // The previous case's value is removed first, and -1 is never written, so "none" means a
        // truly missing entry.
        Engine::PlayerPrefs::DeleteKey(DemoRunCheats::PrefKey);
        if (c.stored >= 0) Engine::PlayerPrefs::SetInt(DemoRunCheats::PrefKey, c.stored);
        EXPECT_EQ(DemoRunCheats::IsVisible(), c.visible);
    }

    // Hiding it without a key is stored, so it stays hidden at the next launch.
    Tests::ClearSecretEnvironment();
    // The last case of the loop left a 1 behind. Without the entry and without a key the demo is
    // visible by default, so hiding it below counts as a change and raises the event once.
    Engine::PlayerPrefs::DeleteKey(DemoRunCheats::PrefKey);
    int changes = 0;
    DemoRunCheats::OnChanged.Add(this, [&] { ++changes; });
    DemoRunCheats::SetIsVisible(false);
    EXPECT_FALSE(DemoRunCheats::IsVisible());
    EXPECT_EQ(changes, 1);
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(DemoRunCheats::PrefKey, -1), 0);
}

}  // namespace
}  // namespace Orvanta::Core::Testing
