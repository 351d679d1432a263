// Daily jobs: the day's draw, re-synchronisation, progress from run summaries and claims.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "ProgressionFixture.h"
#include "Scripts/Core/GoldMath.h"

namespace Orvanta::Core::Testing {
namespace {

// Gives each test a pool of sixteen random templates, one permanent template and a small skill
// tree. BootJobs starts the services on them, and a second call within a test plays a restart that
// finds the wallet left by the first. Tests then drive the service through Jobs() and Tree() and
// read the outcome from the profile's stored states or from the wallet text.
class DailyJobServiceTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        // The permanent job is kept out of the pool and needs three runs, so a single finished run
        // leaves it at one third while a default pool job is already complete.
        permanent = MakeTemplate("perm", DailyJobGoalType::CompleteNRuns, 3.0f, 100);
        // Sixteen templates named by position: the known draw for 2026-01-15 over sixteen entries
        // then reads directly as t2, t6, t9.
        for (int i = 0; i < 16; ++i) {
            std::string id = "t";
            id += std::to_string(i);
            pool.push_back(MakeTemplate(std::move(id)));
        }
        tree.Add("quick_job", SkillBranch::Spine, MissionTier::QuickJob, 10);
        // The addresses of these nodes are kept for later unlocks and edits, so the tree fixture
        // must not move a node when another is added.
        streetSpine = &tree.Add("street", SkillBranch::Spine, MissionTier::StreetSweep, 10);
        extraSlot = &tree.Effect("extra", SkillEffectType::DailyJobExtraSlot);
        goldBonus = &tree.Effect("bonus", SkillEffectType::DailyJobGoldBonus, 0.1f);
    }

    // Creates a template with defaults that one finished run completes. The fixture owns it and
    // hands out a plain pointer, which stays valid when the vector grows because only the
    // unique_ptr moves. Ids are not checked for duplicates, and some tests reuse one in a loop.
    DailyJobTemplateSO* MakeTemplate(std::string id, DailyJobGoalType goal = DailyJobGoalType::CompleteAnyRun,
                                     float value = 1.0f, int reward = 50, MissionTier minTier = MissionTier::QuickJob) {
        auto job = std::make_unique<DailyJobTemplateSO>();
        job->TemplateId = std::move(id);
        job->GoalType = goal;
        job->GoalValue = value;
        job->GoldReward = reward;
        job->MinTier = minTier;
        _templates.push_back(std::move(job));
        return _templates.back().get();
    }

    // Starts the services with the given templates, passed as plain pointers, so they must outlive
    // the service. A null permanent template leaves only the random jobs. Anything the start
    // depends on, such as the day, the wallet or a template's MinTier, must be set before this
    // call.
    void BootJobs(std::vector<const DailyJobTemplateSO*> randomTemplates, const DailyJobTemplateSO* permanentTemplate) {
        ServiceSetup setup;
        setup.definition = &tree.definition;
        setup.permanentTemplate = permanentTemplate;
        setup.randomTemplates = std::move(randomTemplates);
        Boot(setup);
    }
    void BootJobs() { BootJobs({pool.begin(), pool.end()}, permanent); }

    // The ids in stored order, which is not the order of GetTodaysJobs: the permanent job is
    // listed first there, but its state is appended when first needed.
    std::vector<std::string> StoredIds() {
        std::vector<std::string> ids;
        for (const auto& state : Profile().ActiveJobs()) ids.push_back(state->TemplateId);
        return ids;
    }
    // Returns null when no state has this id, which the tests use to show that a job was removed.
    // The shared pointer keeps a state readable even after it has left the profile's list.
    std::shared_ptr<JobState> State(const std::string& id) {
        for (const auto& state : Profile().ActiveJobs()) {
            if (state->TemplateId == id) return state;
        }
        return nullptr;
    }

    // A finished run with every other field at its default: enough to complete a CompleteAnyRun
    // job and to move a CompleteNRuns job by one step.
    static RunCompletionSummary Finished() {
        RunCompletionSummary s;
        s.RunFinished = true;
        return s;
    }

    NodeFixture tree;
    SkillTreeNodeData* streetSpine = nullptr;
    SkillTreeNodeData* extraSlot = nullptr;
    SkillTreeNodeData* goldBonus = nullptr;
    DailyJobTemplateSO* permanent = nullptr;
    std::vector<DailyJobTemplateSO*> pool;

private:
    // Owns every template made during the test, including those never passed to a service.
    std::vector<std::unique_ptr<DailyJobTemplateSO>> _templates;
};

TEST_F(DailyJobServiceTest, NewDayDrawsTheKnownPositionsAndLogsThem) {
    // The capture must exist before the boot, since the draw is logged during it.
    Engine::LogCapture capture;
    BootJobs();
    EXPECT_EQ(Profile().DailyJobSeed(), "2026-01-15");
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"t2", "t6", "t9"}));
    EXPECT_TRUE(capture.ContainsExact("[DailyJobService] New day seeded (2026-01-15). Jobs: t2, t6, t9"))
        << capture.Joined();

    // Asking for the list is what creates the missing state of the permanent job, so the three
    // stored ids become four only after this call.
    const auto jobs = Jobs().GetTodaysJobs();
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].Template, permanent) << "the permanent job comes first";
    EXPECT_EQ(jobs[1].Template->TemplateId, "t2");
    EXPECT_EQ(jobs[3].Template->TemplateId, "t9");
    EXPECT_EQ(StoredIds().back(), "perm") << "its state was created when first needed";
}

TEST_F(DailyJobServiceTest, AnExtraSlotAddsTheNextPositionOfTheSameShuffle) {
    // The perk must be in the wallet before the boot, because the number of slots is settled when
    // the day is drawn. The first three jobs stay the same and the fourth position of the shuffle
    // joins them.
    WriteWallet(R"({"UnlockedSkillNodes": ["extra"]})");
    BootJobs();
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"t2", "t6", "t9", "t13"}));
}

TEST_F(DailyJobServiceTest, TheDayIsComparedOnlyAtStart) {
    BootJobs();
    // Completes the random jobs and brings the permanent one to 1/3.
    Jobs().NotifyRunCompleted(Finished());
    ASSERT_TRUE(State("t2")->IsComplete);

    // Midnight passes while the game stays open: nothing is redrawn.
    SetDay("2026-01-16");
    runner().RunFrames(10);
    // Counts as the second run of the permanent job, which is why it stands at 2/3 after the
    // restart below. Neither a frame, a run nor a perk refresh looks at the date.
    Jobs().NotifyRunCompleted(Finished());
    Jobs().RefreshAfterPerkChange();
    EXPECT_EQ(Profile().DailyJobSeed(), "2026-01-15");
    EXPECT_TRUE(State("t2")->IsComplete);

    // The same day after a restart keeps the day's states.
    SetDay("2026-01-15");
    BootJobs();
    EXPECT_TRUE(State("t2")->IsComplete);
    EXPECT_EQ(State("perm")->Progress, 2.0f / 3.0f);

    // A start on a new day replaces every state, the permanent one included.
    SetDay("2026-01-16");
    BootJobs();
    EXPECT_EQ(Profile().DailyJobSeed(), "2026-01-16");
    // Only the three random states exist right after the draw; the permanent one is created by the
    // GetTodaysJobs call in the loop below, with no progress.
    EXPECT_EQ(StoredIds().size(), 3u);
    EXPECT_EQ(State("perm"), nullptr);
    for (const auto& job : Jobs().GetTodaysJobs()) {
        EXPECT_EQ(job.State->Progress, 0.0f) << job.Template->TemplateId;
        EXPECT_FALSE(job.State->IsComplete);
    }
}

TEST_F(DailyJobServiceTest, ResyncAfterUnlockDrawsFromTheLargerPoolAndKeepsKeptStates) {
    // Half of the pool needs StreetSweep: the first draw sees only the QuickJob half.
    for (size_t i = 8; i < pool.size(); ++i) pool[i]->MinTier = MissionTier::StreetSweep;
    WriteWallet(R"({"GoldBalance": 1000})");
    BootJobs();
    const auto before = StoredIds();
    // Marks the first draw by hand: after the re-synchronisation 0.5 means the state was kept, and
    // 0 means it was created anew.
    for (const auto& state : Profile().ActiveJobs()) state->Progress = 0.5f;
    int listChanged = 0;
    Jobs().OnJobsListChanged.Add(this, [&] { ++listChanged; });

    // StreetSweep jobs are eligible from here on, but the stored jobs change only when something
    // starts a re-synchronisation.
    ASSERT_TRUE(Tree().TryUnlock(streetSpine));
    EXPECT_EQ(StoredIds(), before) << "a tier alone does not re-synchronise";
    EXPECT_EQ(listChanged, 0);

    Engine::LogCapture capture;
    // This unlock does start one. It asks for four slots and, in the same pass, draws from all
    // sixteen templates, so the earlier tier unlock takes effect only now.
    ASSERT_TRUE(Tree().TryUnlock(extraSlot));
    EXPECT_EQ(listChanged, 1);
    EXPECT_TRUE(capture.ContainsExact("[DailyJobService] Random job slots synced to 4.")) << capture.Joined();

    // The expected jobs come from the service's own draw instead of fixed ids. The permanent job
    // is not part of it, hence four entries for four slots.
    std::vector<std::string> wanted;
    for (const auto* job : Jobs().WantedTemplates("2026-01-15")) wanted.push_back(job->TemplateId);
    ASSERT_EQ(wanted.size(), 4u);
    for (const auto& id : wanted) {
        ASSERT_NE(State(id), nullptr) << id;
        const bool kept = std::find(before.begin(), before.end(), id) != before.end();
        EXPECT_EQ(State(id)->Progress, kept ? 0.5f : 0.0f) << id;
    }
    for (const auto& id : before) {
        const bool stillWanted = std::find(wanted.begin(), wanted.end(), id) != wanted.end();
        EXPECT_EQ(State(id) != nullptr, stillWanted) << id << " is removed, progress or not";
    }
    EXPECT_EQ(StoredIds().size(), 4u);
    // Reads the wallet file, not the profile in memory, to show that the new list was written.
    EXPECT_EQ(Engine::Json::Parse(ReadWallet()).Value()["ActiveJobs"].size(), 4u) << "saved";
}

TEST_F(DailyJobServiceTest, ARestartLaterTheSameDayResynchronisesWithTheTiersOpenNow) {
    for (size_t i = 8; i < pool.size(); ++i) pool[i]->MinTier = MissionTier::StreetSweep;
    WriteWallet(R"({"GoldBalance": 1000})");
    BootJobs();
    // Completes the three random jobs and also creates the permanent state, so the list below
    // holds four ids with "perm" among them.
    Jobs().NotifyRunCompleted(Finished());
    const auto first = StoredIds();
    // One state is claimed so that the restart meets a claimed job as well as complete ones.
    ASSERT_TRUE(Jobs().TryClaimJob(first.front()));
    ASSERT_TRUE(Tree().TryUnlock(streetSpine));
    ASSERT_EQ(StoredIds(), first) << "a tier alone does not re-synchronise while the game runs";
    // Packs progress, completion and claim into one text so that a state can be compared in one
    // go: a complete and claimed job reads "1.000000 11", a new one "0.000000 00".
    auto stateOf = [this](const std::string& id) {
        const auto state = State(id);
        return state ? std::to_string(state->Progress) + " " + std::to_string(state->IsComplete) +
                           std::to_string(state->IsClaimed)
                     : std::string("none");
    };
    std::map<std::string, std::string> before;
    for (const auto& id : first) before[id] = stateOf(id);
    // Taken after the tier unlock, so this is the draw from the larger pool and what the restart
    // should arrive at.
    std::vector<std::string> wanted;
    for (const auto* job : Jobs().WantedTemplates("2026-01-15")) wanted.push_back(job->TemplateId);
    auto isWanted = [&](const std::string& id) { return std::find(wanted.begin(), wanted.end(), id) != wanted.end(); };

    Engine::LogCapture capture;
    // The day is unchanged, so this start does not redraw from nothing: it aligns the stored
    // states with the tiers open now. The slot count is still three.
    BootJobs();
    EXPECT_TRUE(capture.ContainsExact("[DailyJobService] Random job slots synced to 3.")) << capture.Joined();
    // The stored states not wanted now are gone, even with progress or a claim; the kept ones keep
    // their states in their order; the missing ones follow in draw order, new.
    std::vector<std::string> expected;
    // First the survivors in their old order. The permanent job stays although the random draw
    // does not contain it.
    for (const auto& id : first)
        if (id == "perm" || isWanted(id)) expected.push_back(id);
    for (const auto& id : wanted)
        if (!before.contains(id)) expected.push_back(id);
    // Checks the setup itself: the survivors plus the permanent job must be fewer than the four
    // stored before. If all three random jobs stayed, the removal would not be tested.
    ASSERT_LT(std::count_if(first.begin(), first.end(), isWanted) + 1, static_cast<long>(first.size()))
        << "the larger pool drops some of the day's jobs";
    EXPECT_EQ(StoredIds(), expected);
    // The map remembers each state as it was before the restart, so a kept job must match it
    // exactly and an added one must be blank.
    for (const auto& id : expected) EXPECT_EQ(stateOf(id), before.contains(id) ? before[id] : "0.000000 00") << id;
    // False in either case: a dropped job has no state to claim, and a kept one is already
    // claimed.
    EXPECT_FALSE(Jobs().TryClaimJob(first.front())) << "a removed job is not claimable again";
    EXPECT_EQ(Engine::Json::Parse(ReadWallet()).Value()["ActiveJobs"].size(), expected.size()) << "saved";

    // A further start the same day changes nothing and writes nothing.
    const std::string wallet = ReadWallet();
    // A second capture, because the first one already contains the synced message from the restart
    // above.
    Engine::LogCapture again;
    BootJobs();
    EXPECT_EQ(StoredIds(), expected);
    EXPECT_FALSE(again.Contains("Random job slots synced"));
    // The whole wallet text is compared, so even a reordered list would show up.
    EXPECT_EQ(ReadWallet(), wallet);
}

TEST_F(DailyJobServiceTest, AStartRemovesAStateWhoseTemplateLeftThePool) {
    BootJobs();
    Jobs().NotifyRunCompleted(Finished());
    ASSERT_TRUE(State("t2")->IsComplete);
    // Claiming t6 and t9 leaves t2 as the only job that can raise the reward flag, as the
    // permanent one is only at 1/3.
    ASSERT_TRUE(Jobs().TryClaimJob("t6"));
    ASSERT_TRUE(Jobs().TryClaimJob("t9"));
    ASSERT_TRUE(Jobs().HasUnclaimedRewards()) << "t2 is complete and unclaimed";

    // An update ships without t2: its complete, unclaimed state must not flag a reward all day.
    std::vector<const DailyJobTemplateSO*> without;
    // Builds the same pool without t2, fifteen templates, with the order of the others unchanged.
    for (const auto* job : pool)
        if (job->TemplateId != "t2") without.push_back(job);
    BootJobs(without, permanent);
    EXPECT_EQ(State("t2"), nullptr);
    // The jobs that fill the free slots start without progress, and t6 or t9, if kept, are already
    // claimed, so nothing is left to collect.
    EXPECT_FALSE(Jobs().HasUnclaimedRewards()) << "no orphan keeps the reward flag";
    EXPECT_EQ(StoredIds().size(), 4u) << "the permanent job and three random slots, refilled";
}

TEST_F(DailyJobServiceTest, ProgressRules) {
    using G = DailyJobGoalType;
    // One row of the table: the goal and its value, the progress before the run, a function that
    // fills in the run summary, and the progress and completion expected after it. The tier floor
    // comes last with a default, so just the rows about tiers need to give it.
    struct Case {
        G goal;
        float value;
        float before;
        std::function<void(RunCompletionSummary&)> run;
        float after;
        bool complete;
        const char* what;
        MissionTier minTier = MissionTier::QuickJob;
    };
    // Wraps a row's changes into a run that reached its end. The returned function outlives this
    // call, so it holds its own copy of the changes; null means there are none.
    auto finished = [](std::function<void(RunCompletionSummary&)> more) {
        return [more](RunCompletionSummary& s) {
            s.RunFinished = true;
            if (more) more(s);
        };
    };
    // The same for a run that was broken off: RunFinished keeps its default of false.
    auto aborted = [](std::function<void(RunCompletionSummary&)> more) {
        return [more](RunCompletionSummary& s) {
            if (more) more(s);
        };
    };
    // Rows that start above 0 continue a story: 400 of 500 m gives 0.8, and the next run of 100 m
    // sets 0.2 instead of adding to 0.9. Count goals add a step per run, so 1/3 becomes 2/3. A
    // goal value of 2.9 encounters is cut to 2, so two encounters are enough.
    const std::vector<Case> cases = {
        {G::CompleteAnyRun, 1, 0, finished(nullptr), 1, true, "any finished run"},
        {G::CompleteAnyRun, 1, 0, aborted(nullptr), 0, false, "an abort is no run"},
        {G::CompleteNRuns, 3, 0, finished(nullptr), 1.0f / 3.0f, false, "first of three"},
        {G::CompleteNRuns, 3, 1.0f / 3.0f, finished(nullptr), 2.0f / 3.0f, false, "second of three"},
        {G::CompleteNRuns, 3, 2.0f / 3.0f, finished(nullptr), 1, true, "third of three"},
        {G::CompleteNRuns, 3, 1.0f / 3.0f, aborted(nullptr), 1.0f / 3.0f, false, "abort leaves it"},
        {G::CollectVaultGold, 500, 0, aborted([](auto& s) { s.VaultGoldCollected = 500; }), 1, true, "finished or not"},
        {G::CollectVaultGold, 500, 0, finished([](auto& s) { s.VaultGoldCollected = 499; }), 0, false, "short"},
        {G::FinishWithAllVaultGold, 1, 0, finished([](auto& s) { s.WasCaught = true; }), 0, false, "caught"},
        {G::FinishWithAllVaultGold, 1, 0, finished(nullptr), 1, true, "never caught"},
        {G::KeepHeatBelow, 50, 0, finished([](auto& s) { s.MaxHeatPercent = 50; }), 0, false, "50 is not below 50"},
        {G::KeepHeatBelow, 50, 0, finished([](auto& s) { s.MaxHeatPercent = 49.9f; }), 1, true, "below"},
        {G::ReachHeatLevel, 50, 0, finished([](auto& s) { s.MaxHeatPercent = 50; }), 1, true, "50 reaches 50"},
        {G::ReachHeatLevel, 50, 0, aborted([](auto& s) { s.MaxHeatPercent = 90; }), 0, false, "must finish"},
        {G::SurviveNEncounters, 2.9f, 0, finished([](auto& s) { s.PoliceEncounterCount = 2; }), 1, true, "truncated"},
        {G::SurviveNEncounters, 3, 0, finished([](auto& s) { s.PoliceEncounterCount = 2; }), 0, false, "too few"},
        {G::CompleteNRunsNoCatch, 2, 0.5f, aborted([](auto& s) { s.WasCaught = true; }), 0, false, "caught resets"},
        {G::CompleteNRunsNoCatch, 2, 0.5f, finished(nullptr), 1, true, "second clean run"},
        {G::SprintDistanceEscape, 500, 0, aborted([](auto& s) { s.SprintMetersEscape = 400; }), 0.8f, false, "0.8"},
        {G::SprintDistanceEscape, 500, 0.8f, finished([](auto& s) { s.SprintMetersEscape = 100; }), 0.2f, false,
         "replaced, even lower"},
        {G::SprintDistanceEscape, 500, 0.2f, finished([](auto& s) { s.SprintMetersEscape = 600; }), 1, true,
         "clamped to 1"},
        {G::SprintDistanceDuringEncounter, 150, 0, aborted([](auto& s) { s.SprintMetersDuringEncounter = 75; }), 0.5f,
         false, "encounter sprint"},
        {G::SprintTotalDistance, 200, 0, finished([](auto& s) { s.SprintMetersTotal = 50; }), 0.25f, false, "total"},
        {G::RunMinDistance, 3000, 0, aborted([](auto& s) { s.DistanceMeters = 5000; }), 0, false, "must finish"},
        {G::RunMinDistance, 3000, 0, finished([](auto& s) { s.DistanceMeters = 3000; }), 1, true, "at least"},
        {G::CompleteRunNoCatchMinTier, 1, 0, finished([](auto& s) { s.Tier = MissionTier::DemoRun; }), 1, true,
         "DemoRun counts as the highest", MissionTier::CityHeist},
        {G::CompleteRunNoCatchMinTier, 1, 0, finished([](auto& s) { s.Tier = MissionTier::VaultRun; }), 0, false,
         "below the floor", MissionTier::CityHeist},
        {G::SprintDistanceEscape, 500, 0, aborted([](auto& s) { s.SprintMetersEscape = std::nanf(""); }), 0, false,
         "a NaN measurement moves nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* job = MakeTemplate("job", c.goal, c.value, 10);
        // Every row uses the same job id on the same day, so a wallet left by the previous row
        // would bring its progress back, and a completed job would no longer advance.
        std::filesystem::remove(WalletPath());
        // No permanent job, so each recorded event belongs to the job under test.
        BootJobs({job}, nullptr);
        job->MinTier = c.minTier;  // set after the draw: it is also the goal's tier floor
        auto state = State("job");
        ASSERT_NE(state, nullptr);
        // Writes into the live state, which is also the one the service advances, so the same
        // pointer shows the result after the run.
        state->Progress = c.before;
        std::vector<std::string> events;
        // Both handlers append to one list, which keeps the order in which the two events fire.
        Jobs().OnJobProgressUpdated.Add(this, [&](const std::string& id, float p) {
            events.push_back("progress " + id + " " + std::to_string(p));
        });
        Jobs().OnJobBecameClaimable.Add(this, [&](const std::string& id) { events.push_back("claimable " + id); });
        RunCompletionSummary summary;
        c.run(summary);
        Jobs().NotifyRunCompleted(summary);
        // Thirds are not exact in binary, so a sum such as 1/3 + 1/3 is compared within float
        // tolerance.
        EXPECT_FLOAT_EQ(state->Progress, c.after);
        EXPECT_EQ(state->IsComplete, c.complete);
        const bool moved = !GoldMath::Approximately(c.before, c.after);
        // Progress is announced only when it really changed, upwards or downwards, and completion
        // adds one more event. Going from 0 to 1 gives two events, from 0.8 to 0.2 one, and an
        // aborted run that leaves 1/3 gives none.
        EXPECT_EQ(events.size(), (moved ? 1u : 0u) + (c.complete ? 1u : 0u));
        if (c.complete) {
            // The claimable event has to follow the progress event, so a listener has the final
            // progress first.
            EXPECT_EQ(events.back(), "claimable job");
        }
    }
}

TEST_F(DailyJobServiceTest, CompleteJobsAreNeverAdvancedAndOneRunMovesEachJobOnce) {
    auto* sprint = MakeTemplate("sprint", DailyJobGoalType::SprintDistanceEscape, 500.0f);
    auto* runs = MakeTemplate("runs", DailyJobGoalType::CompleteNRuns, 3.0f);
    BootJobs({sprint, runs}, permanent);
    RunCompletionSummary big = Finished();
    // 600 of 500 m is more than the goal and is held at 1.
    big.SprintMetersEscape = 600.0f;
    Jobs().NotifyRunCompleted(big);
    EXPECT_TRUE(State("sprint")->IsComplete);
    EXPECT_EQ(State("runs")->Progress, 1.0f / 3.0f);
    EXPECT_EQ(State("perm")->Progress, 1.0f / 3.0f) << "the permanent job moves by one run too";

    RunCompletionSummary small = Finished();
    // Taken alone, this run would set the job to 100 / 500 = 0.2; a complete job must ignore it,
    // or its reward could be lost again.
    small.SprintMetersEscape = 100.0f;
    Jobs().NotifyRunCompleted(small);
    EXPECT_EQ(State("sprint")->Progress, 1.0f) << "complete: not advanced again";
    EXPECT_EQ(State("runs")->Progress, 2.0f / 3.0f);

    // Starts again from the wallet: the second run's progress is there without any explicit save
    // in the test.
    BootJobs({sprint, runs}, permanent);
    EXPECT_EQ(State("runs")->Progress, 2.0f / 3.0f) << "saved after the run end";
}

// Follows one job through its whole life for each reward: shown, refused while incomplete,
// completed, claimed once, then refused again.
TEST_F(DailyJobServiceTest, ClaimPaysTheRewardTimesThePerkRoundedHalfToEven) {
    struct Case {
        int reward;
        float bonus;  // DailyJobGoldBonus on top of 1
        int paid;
    };
    // 250 * 1.1 is 275. The next two rows are exact halves: 5 * 1.5 = 7.5 goes up to 8 and 5 * 0.5
    // = 2.5 goes down to 2, each to the even neighbour. Rounding halves up would pay 3 in the
    // second of them.
    const Case cases[] = {{250, 0.1f, 275}, {5, 0.5f, 8}, {5, -0.5f, 2}, {40, 0.0f, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        goldBonus->EffectValue = c.bonus;
        auto* job = MakeTemplate("pay", DailyJobGoalType::CompleteAnyRun, 1.0f, c.reward);
        // Rewriting the wallet for each row sets the balance back to 10 and drops the claimed
        // state of the previous "pay" job, while keeping the bonus perk unlocked.
        WriteWallet(R"({"GoldBalance": 10, "UnlockedSkillNodes": ["bonus"]})");
        BootJobs({job}, nullptr);
        // The amount shown must use the same perk and rounding as the payment, or the player would
        // be promised another sum than the one paid.
        EXPECT_EQ(Jobs().GetDisplayGoldReward(job), c.paid);
        EXPECT_FALSE(Jobs().TryClaimJob("pay")) << "not complete yet";
        EXPECT_FALSE(Jobs().HasUnclaimedRewards());
        Jobs().NotifyRunCompleted(Finished());
        EXPECT_TRUE(Jobs().HasUnclaimedRewards());

        std::vector<std::string> claimed;
        // The handler reads the balance while the event is being raised, so this also fixes the
        // order: the gold is added first and the listeners are told afterwards.
        Jobs().OnJobClaimed.Add(this, [&](const std::string& id, int gold) {
            claimed.push_back(id + " " + std::to_string(gold) + " balance " + std::to_string(Profile().Balance()));
        });
        Engine::LogCapture capture;
        EXPECT_TRUE(Jobs().TryClaimJob("pay"));
        EXPECT_EQ(claimed, std::vector<std::string>{"pay " + std::to_string(c.paid) + " balance " +
                                                    std::to_string(10 + c.paid)});
        EXPECT_TRUE(capture.ContainsExact("[DailyJobService] Job claimed: pay \u2014 +" + std::to_string(c.paid) + "G"))
            << capture.Joined();
        // The second attempt must fail without paying, which the unchanged balance below confirms.
        EXPECT_FALSE(Jobs().TryClaimJob("pay")) << "claimed once";
        EXPECT_FALSE(Jobs().HasUnclaimedRewards());
        EXPECT_EQ(Profile().Balance(), 10 + c.paid);
        EXPECT_TRUE(State("pay")->IsClaimed);
    }
    // An unknown id is refused, and a null template is worth 0 gold.
    EXPECT_FALSE(Jobs().TryClaimJob("nobody"));
    EXPECT_EQ(Jobs().GetDisplayGoldReward(nullptr), 0);
}

TEST_F(DailyJobServiceTest, StatesOfUnknownTemplatesAreNotListedButStillCountAsUnclaimed) {
    BootJobs();
    // Puts a complete state with no matching template straight into the profile, as no service
    // call in this test would create one.
    auto orphan = std::make_shared<JobState>();
    orphan->TemplateId = "retired";
    orphan->Progress = 1.0f;
    orphan->IsComplete = true;
    Profile().ActiveJobs().push_back(orphan);
    Profile().SaveActiveJobs();
    for (const auto& job : Jobs().GetTodaysJobs()) EXPECT_NE(job.Template->TemplateId, "retired");
    // The reward flag is worked out from the stored states alone, without looking up their
    // templates, so this one raises it although the list does not show it.
    EXPECT_TRUE(Jobs().HasUnclaimedRewards());
    EXPECT_FALSE(Jobs().TryClaimJob("retired")) << "no template to pay from";
    Jobs().RefreshAfterPerkChange();
    EXPECT_EQ(State("retired"), nullptr) << "the next re-synchronisation removes it";
    // The test's shared pointer keeps the object alive after the profile has dropped it.
    EXPECT_TRUE(orphan->IsComplete) << "a state handed out earlier stays valid";
}

// The service still starts when no profile is available. It reports this once in the log at boot,
// and the later calls must then return an empty list or false instead of reaching for the missing
// profile.
TEST_F(DailyJobServiceTest, WithoutAProfileEveryOperationLogsAndDoesNothing) {
    ServiceSetup setup;
    setup.profile = false;
    setup.definition = &tree.definition;
    setup.permanentTemplate = permanent;
    setup.randomTemplates = {pool.begin(), pool.end()};
    Engine::LogCapture capture;
    Boot(setup);
    EXPECT_TRUE(capture.Contains("[DailyJobService] PlayerProfileService not found.")) << capture.Joined();
    EXPECT_TRUE(Jobs().GetTodaysJobs().empty());
    Jobs().NotifyRunCompleted(Finished());
    // "perm" is a real template, so the refusal comes from the missing profile and not from an
    // unknown id.
    EXPECT_FALSE(Jobs().TryClaimJob("perm"));
    EXPECT_FALSE(Jobs().HasUnclaimedRewards());
}

TEST(DailyJobTemplateSO, GoalValueMustBeAboveZero) {
    // Zero, a negative number, and 1e60, which is valid JSON but far above the largest float of
    // about 3.4e38, so it cannot be kept as a finite goal.
    const char* refused[] = {R"({"TemplateId": "z", "GoalValue": 0})", R"({"TemplateId": "z", "GoalValue": -3})",
                             R"({"TemplateId": "z", "GoalValue": 1e60})"};
    for (const char* text : refused) {
        Engine::LogCapture capture;
        EXPECT_FALSE(DailyJobTemplateSO::FromJson(Engine::Json::Parse(text).Value())) << text;
        // The message must name the template, so that the bad entry can be found among many.
        EXPECT_TRUE(capture.Contains("[DailyJobTemplateSO 'z'] GoalValue")) << capture.Joined();
    }
    auto ok = DailyJobTemplateSO::FromJson(Engine::Json::Parse(R"({"TemplateId": "y", "GoalType": "KeepHeatBelow",
        "GoalValue": 40, "MinTier": "VaultRun", "Difficulty": "Hard", "GoldReward": 75})")
                                               .Value());
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->GoalType, DailyJobGoalType::KeepHeatBelow);
    EXPECT_EQ(ok->GoalValue, 40.0f);
    EXPECT_EQ(ok->MinTier, MissionTier::VaultRun);
    EXPECT_EQ(ok->Difficulty, DailyJobDifficulty::Hard);
    EXPECT_EQ(ok->GoldReward, 75);
    // With only an id given, the goal value falls back to 1, which passes the check above zero.
    auto defaults = DailyJobTemplateSO::FromJson(Engine::Json::Parse(R"({"TemplateId": "d"})").Value());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->GoalValue, 1.0f);
}

}  // namespace
}  // namespace Orvanta::Core::Testing
