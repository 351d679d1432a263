// The missions tab: one card per unclaimed job of today, copied from a card template, drawn from
// the job's live state; the notification dot and the all-complete label; the warning when the
// tab lacks what it needs; and the progress texts of every goal, under two cultures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Instantiate.h"
#include "Engine/Core/Log.h"
#include "Engine/Text/Culture.h"
#include "Engine/Text/Format.h"
#include "Scripts/UI/MissionsTabController.h"
#include "Tests/Scripts/Core/Progression/ProgressionFixture.h"

namespace Orvanta::UI {
namespace {

using Core::DailyJobDifficulty;
using Core::DailyJobGoalType;
using Core::DailyJobTemplateSO;
using Core::JobState;

// ContainsExact compares this with the logged text, so it has to match the controller's warning
// character for character, the long dash included.
constexpr const char* MissingReferences = "[MissionsTabController] Missing references — cannot build cards.";

// The services come first in these tests: the panel builds its cards while it is being activated,
// so the jobs it should show must exist before BuildTab. Wallet and skill tree are prepared
// earlier still, since Boot takes them in.
class MissionsTabTest : public Core::Testing::ProgressionFixture {
protected:
    // Returns a raw pointer that stays valid while later templates are added, because the vector
    // holds unique_ptrs and only those move when it grows. With the defaults, a single finished
    // run completes the job.
    DailyJobTemplateSO* MakeTemplate(std::string id, DailyJobGoalType goal = DailyJobGoalType::CompleteAnyRun,
                                     float value = 1.0f, int reward = 50) {
        auto job = std::make_unique<DailyJobTemplateSO>();
        job->TemplateId = id;
        job->JobName = "Job " + id;
        job->GoalType = goal;
        job->GoalValue = value;
        job->GoldReward = reward;
        _templates.push_back(std::move(job));
        return _templates.back().get();
    }

    // A null permanent template means that the day has no permanent job. The pool holds plain
    // pointers, so the templates must stay alive elsewhere, which _templates sees to.
    void BootJobs(std::vector<const DailyJobTemplateSO*> pool, const DailyJobTemplateSO* permanent = nullptr) {
        Core::Testing::ServiceSetup setup;
        setup.definition = &tree.definition;
        setup.permanentTemplate = permanent;
        setup.randomTemplates = std::move(pool);
        Boot(setup);
    }

    // A card template outside the scene with a name, difficulty, gold and progress text and a
    // claim button object; a container; the tab's item with its dot; the all-complete label.
    void BuildTab(bool withTemplate = true, bool withContainer = true) {
        // The card hangs under a prefab root, which keeps the template apart from its copies: the
        // copies are expected to fail IsPrefab.
        Engine::GameObject& prefab = Engine::CreatePrefabRoot("CardTemplate");
        Engine::GameObject& card = Engine::GameObject::Create("DailyJobCard", &prefab, Engine::TransformKind::Rect);
        cardTemplate = &card.AddComponent<DailyJobCardController>();
        // Adds a child of the card that carries a Text and returns the component's address, ready
        // to be put in a label field.
        const auto text = [&](const char* name) {
            return &Engine::GameObject::Create(name, &card, Engine::TransformKind::Rect).AddComponent<Engine::Text>();
        };
        cardTemplate->_jobNameLabel = text("Name");
        cardTemplate->_difficultyLabel = text("Difficulty");
        // The glow sits on the difficulty label's own object, so text and border are coloured as a
        // pair.
        cardTemplate->_difficultyFx = &cardTemplate->_difficultyLabel->gameObject().AddComponent<UIGlowBorderFx>();
        cardTemplate->_descriptionLabel = text("Description");
        cardTemplate->_goldLabel = text("Gold");
        cardTemplate->_progressLabel = text("Progress");
        // A bare object is enough here: the tests read whether it is active and call
        // OnClaimPressed themselves instead of clicking.
        cardTemplate->_claimBtn = &Engine::GameObject::Create("Claim", &card, Engine::TransformKind::Rect);

        container = &Engine::GameObject::Create("Cards", nullptr, Engine::TransformKind::Rect);
        Engine::GameObject& item = Engine::GameObject::Create("MissionsTabItem");
        tabItem = &item.AddComponent<TabItem>();
        dot = &Engine::GameObject::Create("Dot", &item);
        // Dot and label both start switched off, so finding either one on later means that
        // something turned it on after this point.
        dot->SetActive(false);
        tabItem->notificationDot = dot;
        allComplete = &Engine::GameObject::Create("AllComplete");
        allComplete->SetActive(false);

        panel = &Engine::GameObject::Create("MissionsPanel", nullptr, Engine::TransformKind::Rect);
        panel->SetActive(false);  // fields first, as the scene builder sets them before Awake
        tab = &panel->AddComponent<MissionsTabController>();
        // A reference left out keeps the field's default, which is how the tests reach the
        // missing-references path.
        if (withTemplate) tab->_cardPrefab = cardTemplate;
        if (withContainer) tab->_cardsContainer = container;
        tab->_missionsTabItem = tabItem;
        tab->_allCompleteLabel = allComplete;
        // The first build happens inside this call. Whatever should influence or observe it, such
        // as the services or a log capture, has to be in place before BuildTab is called.
        panel->SetActive(true);
    }

    // Lists the ids in the tab's own order. A null entry becomes "(gone)", so a lost card shows up
    // as a readable mismatch instead of a null dereference.
    std::vector<std::string> CardIds() const {
        std::vector<std::string> ids;
        for (const auto& card : tab->ActiveCards()) ids.push_back(card ? card->TemplateId() : "(gone)");
        return ids;
    }
    // at() throws on an index past the end, but the pointer itself is not checked, so the entry
    // must hold a living card.
    DailyJobCardController& Card(size_t i) const { return *tab->ActiveCards().at(i); }
    // Counts the container's real children rather than the tab's list. Without the step, cards
    // already dropped from the list could still be counted.
    int ChildCardsAfterFrame() {
        runner().Step();  // destroys land at the end of the frame
        return container->childCount();
    }

    // A run with nothing but the finish set. That is enough for CompleteAnyRun jobs; a goal that
    // looks at more, such as heat, needs its field filled in by the test.
    static Core::RunCompletionSummary Finished() {
        Core::RunCompletionSummary s;
        s.RunFinished = true;
        return s;
    }

    Core::Testing::NodeFixture tree;
    DailyJobCardController* cardTemplate = nullptr;
    Engine::GameObject* container = nullptr;
    Engine::GameObject* panel = nullptr;
    Engine::GameObject* dot = nullptr;
    Engine::GameObject* allComplete = nullptr;
    TabItem* tabItem = nullptr;
    MissionsTabController* tab = nullptr;

private:
    // Owns the templates for the whole test, while the job setup and the tests hold plain pointers
    // into it.
    std::vector<std::unique_ptr<DailyJobTemplateSO>> _templates;
};

TEST_F(MissionsTabTest, OneCardPerJobInTheServicesOrderCopiedUnderTheContainer) {
    auto* permanent = MakeTemplate("perm", DailyJobGoalType::CompleteNRuns, 3.0f, 100);
    BootJobs({MakeTemplate("a"), MakeTemplate("b"), MakeTemplate("c")}, permanent);
    BuildTab();

    // The expected order is read from the service because the day's draw decides it. What is
    // checked is that the tab follows that order, whatever it is.
    std::vector<std::string> expected;
    for (const auto& job : Jobs().GetTodaysJobs()) expected.push_back(job.Template->TemplateId);
    // One permanent job and three from the pool make 4. Without this check, a service returning
    // too few jobs would still agree with a tab showing too few cards.
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(CardIds(), expected) << "the permanent job first, then the day's draw";
    ASSERT_EQ(container->childCount(), 4);
    // Child i must be the very object behind list entry i, so the order on screen and the order in
    // ActiveCards cannot drift apart.
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject& child = *container->GetChild(i);
        EXPECT_EQ(child.name(), "DailyJobCard(Clone)");
        EXPECT_EQ(child.GetComponent<DailyJobCardController>(), &Card(static_cast<size_t>(i))) << "as last child";
        EXPECT_FALSE(Engine::IsPrefab(child));
    }
    // Binding has to go to the copy. A bound template would hand its job on to cards copied from
    // it later.
    EXPECT_EQ(cardTemplate->TemplateId(), "") << "the template itself stays unbound";
    EXPECT_FALSE(allComplete->activeSelf());
    EXPECT_FALSE(dot->activeSelf()) << "nothing to claim yet";
}

TEST_F(MissionsTabTest, ClaimedJobsGetNoCardAndAreNotCountedWhenTheTabComesBack) {
    BootJobs({MakeTemplate("a"), MakeTemplate("b"), MakeTemplate("c")});
    // All three jobs ask for one finished run, so this single call completes them together and
    // leaves three rewards to claim.
    Jobs().NotifyRunCompleted(Finished());
    // The id is copied, so it does not depend on the service's list once the claim changes the
    // job's state.
    const std::string claimed = Jobs().GetTodaysJobs()[1].Template->TemplateId;
    // The claim comes before the tab exists, so the card is missing because the build skips
    // claimed jobs, not because the tab reacted to a claim.
    ASSERT_TRUE(Jobs().TryClaimJob(claimed));

    BuildTab();
    ASSERT_EQ(tab->ActiveCards().size(), 2u);
    for (const auto& id : CardIds()) EXPECT_NE(id, claimed);
    EXPECT_TRUE(dot->activeSelf()) << "two rewards still wait";

    // Hidden and shown again: the cards are built anew, never doubled.
    panel->SetActive(false);
    // The list alone would not reveal leftovers: it could hold 2 cards while the old ones still
    // hung in the container, so both are counted.
    panel->SetActive(true);
    EXPECT_EQ(tab->ActiveCards().size(), 2u);
    EXPECT_EQ(ChildCardsAfterFrame(), 2);
}

TEST_F(MissionsTabTest, MissingReferencesLogTheWarningAtEachBuildAndLeaveDotAndLabelAlone) {
    struct Case {
        const char* name;
        bool service, withTemplate, withContainer;
    };
    // Each row takes away exactly one of the three needs, so a warning can be traced to that one.
    const Case cases[] = {
        {"no daily-job service", false, true, true},
        {"no card template", true, false, true},
        {"no container", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::Testing::ServiceSetup setup;
        setup.dailyJobs = c.service;
        // The case name goes into the template id, which keeps the ids distinct across the rounds.
        setup.randomTemplates = {MakeTemplate(std::string("x") + c.name)};
        Boot(setup);
        // The capture must be open before BuildTab, because the first warning is logged while the
        // panel is being activated.
        Engine::LogCapture log;
        BuildTab(c.withTemplate, c.withContainer);
        dot->SetActive(true);  // a state of its own, which a failed build must not touch
        EXPECT_TRUE(log.ContainsExact(MissingReferences)) << log.Joined();
        EXPECT_TRUE(tab->ActiveCards().empty());
        EXPECT_EQ(container->childCount(), 0);
        EXPECT_FALSE(allComplete->activeSelf()) << "the label is not updated either";

        // Emptied so that the count below covers the second build alone; otherwise the first
        // warning would be included.
        log.Clear();
        panel->SetActive(false);
        panel->SetActive(true);
        // This counts warnings of any text, so exactly 1 also means that the failed build logs no
        // second, different warning.
        EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << "again at the next build";
        EXPECT_TRUE(dot->activeSelf());
        // Ends this round's services, so that the next round can boot with its own setup.
        Shutdown();
    }
}

// An empty day differs from a failed build: both leave the list empty, but here the references are
// present and the label comes on.
TEST_F(MissionsTabTest, NoJobTodayShowsTheAllCompleteLabelAndNoDot) {
    BootJobs({});
    BuildTab();
    EXPECT_TRUE(tab->ActiveCards().empty());
    EXPECT_TRUE(allComplete->activeSelf());
    EXPECT_FALSE(dot->activeSelf());
}

TEST_F(MissionsTabTest, ACompletedJobShowsDoneAndItsClaimButtonAndClaimingTheLastRemovesItsCard) {
    // The goal holds when the run's peak heat stays below 50. Such a yes-or-no goal has no count
    // to show, so it reads "0 / 1" until it is done.
    BootJobs({MakeTemplate("only", DailyJobGoalType::KeepHeatBelow, 50.0f, 1200)});
    BuildTab();
    ASSERT_EQ(tab->ActiveCards().size(), 1u);
    // This reference is good until the claim below takes the card away; it is not used after that.
    DailyJobCardController& card = Card(0);
    EXPECT_EQ(card._progressLabel->text(), "0 / 1");
    EXPECT_FALSE(card._claimBtn->activeSelf());

    Core::RunCompletionSummary run = Finished();
    // A peak of 10 lies under the limit of 50, so this finished run completes the job.
    run.MaxHeatPercent = 10.0f;
    Jobs().NotifyRunCompleted(run);
    ASSERT_TRUE(Jobs().GetTodaysJobs()[0].State->IsComplete);
    // No frame runs between the notification and this check, so the card has to redraw inside the
    // service's event.
    EXPECT_EQ(card._progressLabel->text(), "DONE") << "refreshed by the service's events";
    EXPECT_TRUE(card._claimBtn->activeSelf());
    EXPECT_TRUE(dot->activeSelf());

    // Read after the run has been reported, so that the difference below is the claim's gold and
    // nothing else.
    const int before = Profile().Balance();
    // The card sets off its own removal from within this call. It leaves the list at once, but its
    // object goes at the end of the frame, hence the stepped count at the end.
    card.OnClaimPressed();
    EXPECT_EQ(Profile().Balance(), before + 1200);
    EXPECT_TRUE(tab->ActiveCards().empty());
    EXPECT_TRUE(allComplete->activeSelf());
    EXPECT_FALSE(dot->activeSelf());
    EXPECT_EQ(ChildCardsAfterFrame(), 0);
}

// With no run finished the job stands at 0 of 3. The refusal must show in three places: the same
// balance, the same single card and the same text.
TEST_F(MissionsTabTest, ARefusedClaimLeavesTheCardAsItIs) {
    BootJobs({MakeTemplate("open", DailyJobGoalType::CompleteNRuns, 3.0f)});
    BuildTab();
    const int before = Profile().Balance();
    Card(0).OnClaimPressed();  // not complete: the service refuses
    EXPECT_EQ(Profile().Balance(), before);
    ASSERT_EQ(tab->ActiveCards().size(), 1u);
    EXPECT_EQ(Card(0)._progressLabel->text(), "0/3");
}

TEST_F(MissionsTabTest, AJobCompletedWhileAnotherTabIsShownLightsTheDotOnlyWhenTheTabComesIn) {
    BootJobs({MakeTemplate("a")});
    BuildTab();
    ASSERT_FALSE(dot->activeSelf());
    panel->SetActive(false);  // the slider moved to another tab
    Jobs().NotifyRunCompleted(Finished());
    ASSERT_TRUE(Jobs().HasUnclaimedRewards());
    EXPECT_FALSE(dot->activeSelf());
    // Hiding the panel does not empty the list: the old card is still there to be read, with its
    // text from before the run.
    EXPECT_EQ(tab->ActiveCards()[0]->_progressLabel->text(), "0 / 1") << "hidden cards follow nothing";

    // Showing the panel again reads the live state, which brings dot and card up to date without
    // another event from the service.
    panel->SetActive(true);
    EXPECT_TRUE(dot->activeSelf());
    EXPECT_EQ(Card(0)._progressLabel->text(), "DONE");
}

TEST_F(MissionsTabTest, ACardShowsNameInCapitalsDifficultyInItsColourAndTheRewardWithThePerk) {
    auto* job = MakeTemplate("night", DailyJobGoalType::CompleteAnyRun, 1.0f, 1000);
    job->JobName = "Night shift";
    job->Description = "Finish one run\nafter dark.";
    job->Difficulty = DailyJobDifficulty::Easy;
    // The node id has to equal the one in the wallet's unlocked list, and both must be written
    // before BootJobs for the perk to count. 0.25 adds a quarter: 1000 becomes 1250.
    tree.Effect("bonus", Core::SkillEffectType::DailyJobGoldBonus, 0.25f);
    WriteWallet(R"({"UnlockedSkillNodes": ["bonus"]})");
    BootJobs({job});
    BuildTab();
    DailyJobCardController& card = Card(0);
    EXPECT_EQ(card._jobNameLabel->text(), "NIGHT SHIFT");
    EXPECT_EQ(card._descriptionLabel->text(), "Finish one run\nafter dark.");
    // The first check ties the label to the service's own figure, the second pins the literal
    // text. Together they catch a wrong bonus as well as a wrong format.
    EXPECT_EQ(card._goldLabel->text(), Engine::Format("{0:N0} G", Jobs().GetDisplayGoldReward(job)));
    EXPECT_EQ(card._goldLabel->text(), "1,250 G");
    EXPECT_EQ(card._difficultyLabel->text(), "EASY");
    const Engine::Color easy{0.2f, 0.8f, 0.4f, 1.0f};
    EXPECT_EQ(card._difficultyLabel->color(), easy);
    // The glow takes the difficulty's colour at an alpha of 0.3, while text and border keep it
    // opaque.
    EXPECT_EQ(card._difficultyFx->GlowColor(), Engine::Color(0.2f, 0.8f, 0.4f, 0.3f));
    EXPECT_EQ(card._difficultyFx->BorderColor(), easy);
    EXPECT_TRUE(card._difficultyFx->visible);

    // The value 7 stands for no difficulty at all and must fall back to white.
    const std::pair<DailyJobDifficulty, Engine::Color> colours[] = {
        {DailyJobDifficulty::Medium, {0.96f, 0.77f, 0.0f, 1.0f}},
        {DailyJobDifficulty::Hard, {1.0f, 0.2f, 0.26f, 1.0f}},
        {static_cast<DailyJobDifficulty>(7), Engine::Color::white()},
    };
    for (const auto& [difficulty, colour] : colours) EXPECT_EQ(card.DifficultyColor(difficulty), colour);
}

// None of the label fields is set, so drawing has to skip null labels. Refresh and OnClaimPressed
// come before Bind on purpose, to show that both do nothing without a job.
TEST_F(MissionsTabTest, ACardWithoutLabelsOrAJobDrawsWhatItHas) {
    BootJobs({MakeTemplate("a")});
    Engine::GameObject& bare = Engine::GameObject::Create("Bare", nullptr, Engine::TransformKind::Rect);
    auto& card = bare.AddComponent<DailyJobCardController>();
    card.Refresh();  // no job: nothing
    card.OnClaimPressed();
    card.Bind(Jobs().GetTodaysJobs()[0]);
    EXPECT_EQ(card.TemplateId(), "a");
}

// One goal and its progress as a fraction from 0 to 1, with the text expected under each culture.
struct ProgressCase {
    DailyJobGoalType goal;
    float goalValue;
    float progress;
    const char* english;
    const char* decimalComma;
};

TEST(DailyJobCardProgress, EveryGoalInItsUnitUnderBothCultures) {
    // Counts are cut, not rounded: 0.34 of 3 runs is 1.02 and reads 1, and 0.49 of 2 is 0.98 and
    // still reads 0. RunMinDistance changes to kilometres at a goal of 1000, so 800 stays in
    // metres. The sprint goals keep metres even at 1500, without a thousands separator, which is
    // why both cultures give the same text.
    const ProgressCase cases[] = {
        {DailyJobGoalType::CollectVaultGold, 5000.0f, 0.5f, "2,500 / 5,000 G", "2.500 / 5.000 G"},
        {DailyJobGoalType::RunMinDistance, 3000.0f, 0.5f, "1.5 / 3.0 km", "1,5 / 3,0 km"},
        {DailyJobGoalType::RunMinDistance, 1000.0f, 0.0f, "0.0 / 1.0 km", "0,0 / 1,0 km"},
        {DailyJobGoalType::RunMinDistance, 800.0f, 0.5f, "400 / 800 m", "400 / 800 m"},
        {DailyJobGoalType::SprintDistanceEscape, 250.5f, 0.999f, "250 / 250 m", "250 / 250 m"},
        {DailyJobGoalType::SprintDistanceDuringEncounter, 100.0f, 0.255f, "25 / 100 m", "25 / 100 m"},
        {DailyJobGoalType::SprintTotalDistance, 1500.0f, 0.1f, "150 / 1500 m", "150 / 1500 m"},
        {DailyJobGoalType::CompleteNRuns, 3.0f, 0.34f, "1/3", "1/3"},
        {DailyJobGoalType::SurviveNEncounters, 2.0f, 0.49f, "0/2", "0/2"},
        {DailyJobGoalType::CompleteNRunsNoCatch, 5.0f, 0.8f, "4/5", "4/5"},
        {DailyJobGoalType::CompleteAnyRun, 1.0f, 0.0f, "0 / 1", "0 / 1"},
        {DailyJobGoalType::FinishWithAllVaultGold, 1.0f, 0.0f, "0 / 1", "0 / 1"},
        {DailyJobGoalType::KeepHeatBelow, 50.0f, 0.0f, "0 / 1", "0 / 1"},
        {DailyJobGoalType::ReachHeatLevel, 90.0f, 0.0f, "0 / 1", "0 / 1"},
        {DailyJobGoalType::CompleteRunNoCatchMinTier, 2.0f, 0.0f, "0 / 1", "0 / 1"},
    };
    for (const ProgressCase& c : cases) {
        DailyJobTemplateSO job;
        job.GoalType = c.goal;
        job.GoalValue = c.goalValue;
        // After the id come the progress, the complete flag and the claimed flag. Both flags stay
        // false, because either would replace the goal's text.
        const JobState state{"x", c.progress, false, false};
        Engine::Culture::SetCurrent(Engine::Culture::Invariant());
        EXPECT_EQ(DailyJobCardController::FormatProgress(job, state), c.english) << Core::ToString(c.goal);
        Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());
        EXPECT_EQ(DailyJobCardController::FormatProgress(job, state), c.decimalComma) << Core::ToString(c.goal);
    }
    // The culture is global and outlives this test, so it is put back for the tests that follow.
    // The checks in the loop do not stop at a failure, so this line is still reached.
    Engine::Culture::SetCurrent(Engine::Culture::Invariant());
}

// The third state is claimed but not complete, at 0.3: the claimed flag has to decide before the
// other flag or the progress is looked at.
TEST(DailyJobCardProgress, ClaimedWinsOverDoneWhichWinsOverTheGoal) {
    DailyJobTemplateSO job;
    job.GoalType = DailyJobGoalType::CollectVaultGold;
    job.GoalValue = 5000.0f;
    EXPECT_EQ(DailyJobCardController::FormatProgress(job, {"x", 1.0f, true, true}), "CLAIMED");
    EXPECT_EQ(DailyJobCardController::FormatProgress(job, {"x", 1.0f, true, false}), "DONE");
    EXPECT_EQ(DailyJobCardController::FormatProgress(job, {"x", 0.3f, false, true}), "CLAIMED");
}

}  // namespace
}  // namespace Orvanta::UI
