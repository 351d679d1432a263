// The statistics tab: the lifetime figures from the profile and the skill tree, formatted with
// the current culture; the em dash where there is nothing to show; and following the services
// only while the tab is shown.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Text/Culture.h"
#include "Scripts/UI/StatsTabController.h"
#include "Tests/Scripts/Core/Progression/ProgressionFixture.h"

namespace Orvanta::UI {
namespace {

using Core::MissionTier;
using Core::SkillBranch;

// Runs the tab against a saved wallet and a small skill tree and compares the texts it writes.
// Apart from the pure formatting test, a test starts the services with BootWith and then calls
// BuildTab, which fills the fields by activating the panel; the services have to be up by then,
// because the texts are read straight afterwards. Hiding and showing the same panel later drives
// the subscription checks. The current culture is shared by the whole process, so teardown puts
// the invariant one back.
class StatsTabTest : public Core::Testing::ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        tree.Add("quick_job", SkillBranch::Spine, MissionTier::QuickJob, 10);  // always unlocked
        // The pointer is used for an unlock long after the next two Add calls, so Add has to leave
        // earlier nodes where they are.
        street = &tree.Add("street_sweep", SkillBranch::Spine, MissionTier::StreetSweep, 100);
        tree.Add("vault_run", SkillBranch::Spine, MissionTier::VaultRun, 500);
        tree.Add("", SkillBranch::Vault, MissionTier::QuickJob, 5);  // no id: not counted
    }
    void TearDown() override {
        Engine::Culture::SetCurrent(Engine::Culture::Invariant());
        ProgressionFixture::TearDown();
    }

    void BootWith(const std::string& wallet, bool skillTree = true) {
        if (!wallet.empty()) WriteWallet(wallet);
        Core::Testing::ServiceSetup setup;
        setup.skillTree = skillTree;
        // The services get a pointer into the fixture's own tree, which therefore has to outlive
        // them.
        setup.definition = &tree.definition;
        Boot(setup);
    }

    void BuildTab() {
        panel = &Engine::GameObject::Create("StatsPanel", nullptr, Engine::TransformKind::Rect);
        // The panel stays inactive while the tab is added and its fields are assigned, so the tab
        // is first enabled with all eight texts in place.
        panel->SetActive(false);
        tab = &panel->AddComponent<StatsTabController>();
        Engine::Ref<Engine::Text>* fields[] = {
            &tab->_totalEarnedValue,   &tab->_peakGoldValue,   &tab->_runsCompletedValue, &tab->_cleanEscapesValue,
            &tab->_totalDistanceValue, &tab->_longestRunValue, &tab->_highestTierValue,   &tab->_crewUpgradesValue};
        // The "(scene)" text marks a field the tab has not written yet; a test without services
        // expects it to survive in all eight.
        for (auto* field : fields) {
            *field =
                &Engine::GameObject::Create("Value", panel, Engine::TransformKind::Rect).AddComponent<Engine::Text>();
            (*field)->SetText("(scene)");
        }
        panel->SetActive(true);
    }

    // The order here is the order of every expected list below; a field moved here has to move
    // there too.
    std::vector<std::string> Texts() const {
        return {tab->_totalEarnedValue->text(),  tab->_peakGoldValue->text(),      tab->_runsCompletedValue->text(),
                tab->_cleanEscapesValue->text(), tab->_totalDistanceValue->text(), tab->_longestRunValue->text(),
                tab->_highestTierValue->text(),  tab->_crewUpgradesValue->text()};
    }

    Core::Testing::NodeFixture tree;
    Core::SkillTreeNodeData* street = nullptr;
    Engine::GameObject* panel = nullptr;
    StatsTabController* tab = nullptr;
};

TEST_F(StatsTabTest, AFreshProfileShowsZerosTheDashAndTheAlwaysUnlockedNodes) {
    BootWith("");
    BuildTab();
    // The tree holds four nodes but the total is 3, and the one counted as unlocked needs no entry
    // in a wallet.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"0 G", "0 G", "0", "0", "0 km", "0 km", "—", "1 / 3"}));
    EXPECT_EQ(tab->_highestTierValue->color(), Engine::Color::white());
}

TEST_F(StatsTabTest, FiguresWithGroupSeparatorsAndDistancesUnderBothCultures) {
    const std::string wallet =
        R"({"GoldBalance": 10, "TotalGoldEarned": 1234567, "UnlockedSkillNodes": ["street_sweep"],
        "LifetimeStats": {"RunsCompleted": 1042, "CleanEscapes": 7, "TotalDistanceMeters": 12345,
                          "LongestRunMeters": 8760, "PeakGold": 4500, "HighestTierCleared": 3}})";
    struct Case {
        Engine::Culture culture;
        std::vector<std::string> texts;
    };
    // Only the gold amounts are grouped: 1042 runs stay "1042" in both cultures. The total
    // distance is shown in whole kilometres (12345 m gives 12), the longest run with one decimal
    // (8760 m is 8.76, shown as 8.8 or 8,8). The crew figure is quick_job plus the saved
    // street_sweep, 2 of 3.
    const Case cases[] = {
        {Engine::Culture::Invariant(),
         {"1,234,567 G", "4,500 G", "1042", "7", "12 km", "8.8 km", "City Heist", "2 / 3"}},
        {Engine::Culture::CommaDecimal(),
         {"1.234.567 G", "4.500 G", "1042", "7", "12 km", "8,8 km", "City Heist", "2 / 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.culture.Name);
        // The culture has to be set before the tab is built, because the texts are formatted when
        // the panel is activated.
        Engine::Culture::SetCurrent(c.culture);
        BootWith(wallet);
        BuildTab();
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(tab->_highestTierValue->color(), Engine::Color(0.75f, 0.45f, 1.0f, 1.0f));
    }
}

TEST_F(StatsTabTest, DistanceTexts) {
    const struct {
        float meters;
        bool whole;
        const char* text;
    } cases[] = {
        {0.0f, true, "0 km"},      {-5.0f, false, "0 km"},     {12345.0f, true, "12 km"}, {12500.0f, true, "12 km"},
        {13500.0f, true, "14 km"}, {8760.0f, false, "8.8 km"}, {49.0f, false, "0.0 km"},  {999.0f, true, "1 km"},
    };
    for (const auto& c : cases) EXPECT_EQ(StatsTabController::FormatDistanceKm(c.meters, c.whole), c.text) << c.meters;
}

// Tier 0 is a real tier, so zero cannot stand for "none": the run count decides that, and with no
// completed runs even a saved tier 2 stays a dash. The values -1, 6 and 41 fall outside the named
// tiers.
TEST_F(StatsTabTest, TheHighestTierIsADashUnlessACareerTierWasCleared) {
    const struct {
        const char* stats;
        const char* text;
    } cases[] = {
        {R"({"RunsCompleted": 0, "HighestTierCleared": 2})", "—"},
        {R"({"RunsCompleted": 3, "HighestTierCleared": -1})", "—"},
        {R"({"RunsCompleted": 3, "HighestTierCleared": 6})", "—"},  // only demo runs
        {R"({"RunsCompleted": 3, "HighestTierCleared": 41})", "—"},
        {R"({"RunsCompleted": 3, "HighestTierCleared": 0})", "Quick Job"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stats);
        BootWith(std::string(R"({"LifetimeStats": )") + c.stats + "}");
        BuildTab();
        EXPECT_EQ(tab->_highestTierValue->text(), c.text);
    }
    // The tab is still the one from the last case, so this is the colour of tier 0.
    EXPECT_EQ(tab->_highestTierValue->color(), Engine::Color(0.75f, 0.75f, 0.75f, 1.0f));

    // A tier without a colour entry takes the fallback colour.
    tab->_tierColors.clear();
    tab->_highestTierFallbackColor = {0.5f, 0.5f, 0.5f, 1.0f};
    tab->Refresh();
    EXPECT_EQ(tab->_highestTierValue->color(), Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(StatsTabTest, WithoutASkillTreeTheCrewIsADashAndWithoutAProfileNothingIsWritten) {
    BootWith(R"({"TotalGoldEarned": 5})", false);
    BuildTab();
    EXPECT_EQ(tab->_crewUpgradesValue->text(), "—");
    EXPECT_EQ(tab->_totalEarnedValue->text(), "5 G");

    Core::Testing::ServiceSetup none;
    // Each of these services is switched off, so the tab finds no profile to read when it is built
    // again.
    none.profile = none.skillTree = none.perks = none.dailyJobs = false;
    Boot(none);
    BuildTab();
    EXPECT_EQ(Texts(), std::vector<std::string>(8, "(scene)"));
}

TEST_F(StatsTabTest, FollowsPurchasesAndGoldOnlyWhileShown) {
    BootWith(R"({"GoldBalance": 1000, "TotalGoldEarned": 1000})");
    BuildTab();
    ASSERT_EQ(tab->_crewUpgradesValue->text(), "1 / 3");
    Profile().AddGold(500);
    EXPECT_EQ(tab->_totalEarnedValue->text(), "1,500 G") << "a balance change while shown";

    panel->SetActive(false);
    // The unlock has to succeed while the panel is hidden; otherwise the unchanged "1 / 3" below
    // would prove nothing.
    ASSERT_TRUE(Tree().TryUnlock(street));
    Profile().AddGold(250);
    EXPECT_EQ(tab->_crewUpgradesValue->text(), "1 / 3") << "hidden, the tab follows nothing";
    EXPECT_EQ(tab->_totalEarnedValue->text(), "1,500 G");

    panel->SetActive(true);
    EXPECT_EQ(tab->_crewUpgradesValue->text(), "2 / 3");
    // 1000 + 500 + 250: the gold added while hidden is picked up on showing, and the purchase
    // takes nothing off the lifetime total.
    EXPECT_EQ(tab->_totalEarnedValue->text(), "1,750 G");

    // Shown and hidden repeatedly: one subscription each time, so one refresh per change.
    panel->SetActive(false);
    panel->SetActive(true);
    // The marker shows that recording a run rewrites the gold text as well, although the amount
    // itself has not changed.
    tab->_totalEarnedValue->SetText("(stale)");
    Core::RunCompletionSummary run;
    run.RunFinished = true;
    Profile().RecordRun(run);
    EXPECT_EQ(tab->_runsCompletedValue->text(), "1");
    EXPECT_EQ(tab->_totalEarnedValue->text(), "1,750 G");
}

}  // namespace
}  // namespace Orvanta::UI
