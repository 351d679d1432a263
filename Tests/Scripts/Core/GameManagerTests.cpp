// The hub's state machine and run lifecycle: every transition and the events it raises, the
// preconditions that make a call do nothing, and the end of a run paid and counted once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Scene.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/Resources.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/RunStatsTracker.h"
#include "Scripts/Core/VaultReward.h"
#include "Tests/Support/GameManagerTestAccess.h"
#include "Tests/Support/TempFolder.h"

namespace Orvanta::Core {
namespace {

// Records every event of the hub as a line, with what the handler saw.
class EventRecorder : public Engine::Component {
public:
    // One line per event in the order of arrival, compared whole by the tests, so an extra or
    // missing event fails as well as a wrong one.
    std::vector<std::string> events;
    std::vector<GameState> states;
    // Set by Attach before it adds the listeners, because the handlers read the hub's state and
    // session through it.
    GameManager* hub = nullptr;
    std::function<void(GameState)> onState;  // optional re-entry into the hub

    void Attach(GameManager& h) {
        hub = &h;
        h.OnStateChanged.Add(this, &EventRecorder::StateChanged);
        h.OnRunStarted.Add(this, &EventRecorder::RunStarted);
        h.OnRunFinished.Add(this, &EventRecorder::RunFinished);
        h.OnRouteGenerated.Add(this, &EventRecorder::RouteGenerated);
        h.OnPhaseChanged.Add(this, &EventRecorder::PhaseChanged);
    }
    // An inconsistency is appended to the line instead of asserted, so a test that compares the
    // event list fails and shows what the listener saw.
    void StateChanged(GameState state) {
        states.push_back(state);
        std::string line = std::string("State:") + ToString(state);
        // The state is stored before the event; MainMenu listeners never see a session.
        if (hub->CurrentState() != state) line += " (stale CurrentState)";
        if (state == GameState::MainMenu && hub->CurrentSession()) line += " (session still set)";
        events.push_back(line);
        // Called after the line is stored, so events raised by a nested call into the hub come
        // after the one that caused them.
        if (onState) onState(state);
    }
    // Compares addresses: the listener must get the hub's own session, not a copy, with InRun
    // already stored.
    void RunStarted(RunSession& session) {
        events.push_back("RunStarted");
        EXPECT_EQ(&session, hub->CurrentSession().get());
        EXPECT_EQ(hub->CurrentState(), GameState::InRun);
    }
    // By the time listeners hear of the finish, the session must be marked completed and the state
    // changed.
    void RunFinished(RunSession& session) {
        events.push_back("RunFinished");
        EXPECT_TRUE(session.IsCompleted);
        EXPECT_EQ(hub->CurrentState(), GameState::RunFinished);
    }
    void RouteGenerated() { events.push_back("RouteGenerated"); }
    void PhaseChanged(RunPhase phase) { events.push_back(std::string("Phase:") + ToString(phase)); }
};

using Events = std::vector<std::string>;

// Gives each test a hub with a recorder attached. Session and Running then bring the hub to a
// known point and empty the record, so a test sees just the events it causes itself.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is made in a member's constructor, where a fatal assertion cannot be used, so
        // its creation is checked here.
        ASSERT_FALSE(data.folder.Path().empty());
        Engine::GameObject& object = Engine::GameObject::Create("GameManager");
        hub = &object.AddComponent<GameManager>();
        recorder = &Engine::GameObject::Create("Recorder").AddComponent<EventRecorder>();
        recorder->Attach(*hub);
    }
    void TearDown() override { Engine::ResetForTests(); }

    // Leaves the hub in GeneratingRoute with a session that has not started. The returned pointer
    // keeps the session readable after the hub has let go of it.
    std::shared_ptr<RunSession> Session(MissionTier tier = MissionTier::QuickJob, RunMode mode = RunMode::Standard,
                                        float target = 2000.0f) {
        auto session = GameManagerTestAccess::GiveSession(*hub, tier, mode, target);
        recorder->events.clear();
        recorder->states.clear();
        return session;
    }
    // A run in its Approach, state InRun.
    std::shared_ptr<RunSession> Running(MissionTier tier = MissionTier::QuickJob, RunMode mode = RunMode::Standard,
                                        float target = 2000.0f) {
        auto session = Session(tier, mode, target);
        hub->StartRun();
        // Drops the InRun state change and the RunStarted event that StartRun has just raised.
        recorder->events.clear();
        recorder->states.clear();
        return session;
    }

    // The test's own data folder, set before the runner starts and reset and removed only after
    // it has shut down.
    struct DataFolder {
        // A member is built before the constructor's body and destroyed after the destructor's, so
        // the folder exists while the path points at it.
        Tests::TempFolder folder{"orvanta-hub"};
        DataFolder() { Engine::Paths::SetPersistentDataPath(folder.Path()); }
        ~DataFolder() { Engine::Paths::Reset(); }
    } data;
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    GameManager* hub = nullptr;
    EventRecorder* recorder = nullptr;
};

// No frame has been stepped yet: the instance is set as soon as the component is added.
TEST_F(GameManagerTest, StartsInMainMenuWithoutSession) {
    EXPECT_EQ(GameManager::Instance(), hub);
    EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
    EXPECT_EQ(hub->CurrentSession(), nullptr);
}

// AssignVaultGold raises the phase event and TransitionToEscape the return to InRun, which is why
// Phase:Escape comes before that state. PrepareVaultLoot adds no event, and the finish changes the
// state before it raises RunFinished.
TEST_F(GameManagerTest, AFullRunRaisesEveryEventInOrder) {
    auto session = Session();
    hub->StartRun();
    hub->PauseRun();
    hub->ResumeRun();
    session->DistanceCoveredMeters = 180.0f;
    hub->TriggerVaultEvent();
    hub->PrepareVaultLoot();
    hub->AssignVaultGold();
    hub->TransitionToEscape();
    hub->FinishRun();
    EXPECT_EQ(hub->CurrentSession(), session);  // the result screen still reads it
    hub->PlayAgain();
    EXPECT_EQ(recorder->events,
              (Events{"State:InRun", "RunStarted", "State:Paused", "State:InRun", "State:VaultEvent", "Phase:Escape",
                      "State:InRun", "State:RunFinished", "RunFinished", "State:MainMenu"}));
    // PlayAgain makes the hub drop the session; the checks that follow read it through the test's
    // own pointer.
    EXPECT_EQ(hub->CurrentSession(), nullptr);
    EXPECT_EQ(session->Outcome, RunOutcome::Success);
    EXPECT_EQ(session->XPEarned, 20);
    EXPECT_EQ(session->CurrentPhase, RunPhase::Escape);
}

TEST_F(GameManagerTest, CallsWhosePreconditionFailsRaiseNothing) {
    struct Case {
        const char* what;
        std::function<void(GameManager&)> arrange;  // brings the hub into the state
        std::function<void(GameManager&)> act;
    };
    auto none = [](GameManager&) {};
    auto pause = [](GameManager& h) { h.PauseRun(); };
    auto vault = [](GameManager& h) { h.TriggerVaultEvent(); };
    // Starts from InRun, not from the vault: the gold call switches the phase to Escape and the
    // transition then does nothing. The hub ends up in InRun with the vault already behind it, so
    // the phase has to block another vault event.
    auto escape = [](GameManager& h) {
        h.AssignVaultGold();
        h.TransitionToEscape();
    };
    const Case cases[] = {
        {"PauseRun while Paused", pause, [](GameManager& h) { h.PauseRun(); }},
        {"PauseRun in VaultEvent", vault, [](GameManager& h) { h.PauseRun(); }},
        {"ResumeRun in InRun", none, [](GameManager& h) { h.ResumeRun(); }},
        {"ResumeRun in VaultEvent", vault, [](GameManager& h) { h.ResumeRun(); }},
        {"TransitionToEscape in InRun", none, [](GameManager& h) { h.TransitionToEscape(); }},
        {"TriggerVaultEvent twice", vault, [](GameManager& h) { h.TriggerVaultEvent(); }},
        {"TriggerVaultEvent in Escape", escape, [](GameManager& h) { h.TriggerVaultEvent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the run of the previous case, so that each case starts from the same state.
        hub->GoToMainMenu();
        Running();
        c.arrange(*hub);
        const GameState before = hub->CurrentState();
        // Cleared after the arrangement, whose own events are expected and not judged.
        recorder->events.clear();
        c.act(*hub);
        EXPECT_EQ(recorder->events, Events{});
        EXPECT_EQ(hub->CurrentState(), before);
    }
}

// The calls before StartRun must be silent in the log as well as in the events, since late callers
// are normal. Starting without a session is a caller's mistake and logs one error.
TEST_F(GameManagerTest, WithoutSessionTheRunCallsDoNothing) {
    Engine::LogCapture log;
    hub->PauseRun();
    hub->TriggerVaultEvent();
    hub->PrepareVaultLoot();
    hub->AssignVaultGold();
    hub->FinishRun();
    hub->AbortRun();
    hub->GoToMainMenu();
    EXPECT_EQ(recorder->events, Events{});
    // Checked before StartRun, which adds its error to the same capture.
    EXPECT_EQ(log.Lines().size(), 0u) << log.Joined();
    hub->StartRun();
    EXPECT_TRUE(log.ContainsExact("[GameManager] StartRun() called without a session."));
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
    EXPECT_EQ(recorder->events, Events{});
}

TEST_F(GameManagerTest, GoToMainMenuInMainMenuClearsTheSessionAndRaisesNothing) {
    // Stores a session while the state stays MainMenu, so the call below has a session to clear
    // but no state to change.
    GameManagerTestAccess::PutSession(*hub, std::make_shared<RunSession>());
    hub->GoToMainMenu();
    EXPECT_EQ(recorder->events, Events{});
    EXPECT_EQ(hub->CurrentSession(), nullptr);
    // From GeneratingRoute (the menu's back button) it is one state change.
    Session();
    hub->GoToMainMenu();
    EXPECT_EQ(recorder->events, Events{"State:MainMenu"});
}

// The vault opens straight from Paused, with no InRun event in between.
TEST_F(GameManagerTest, VaultReachedWhilePausedOpensTheVault) {
    Running();
    hub->PauseRun();
    recorder->events.clear();
    hub->TriggerVaultEvent();
    EXPECT_EQ(recorder->events, Events{"State:VaultEvent"});
}

TEST_F(GameManagerTest, StartRunTwiceRestartsTheRecordWithoutASecondStateChange) {
    auto session = Session();
    hub->StartRun();
    // Progress of a run under way, which the second start has to wipe from the same session
    // object.
    session->GoldEarned = 400;
    session->CurrentPhase = RunPhase::Escape;
    session->VaultLootTier = VaultLootTier::Jackpot;
    hub->StartRun();
    // RunStarted comes twice, but the state was InRun already and so changes once.
    EXPECT_EQ(recorder->events, (Events{"State:InRun", "RunStarted", "RunStarted"}));
    EXPECT_EQ(session->GoldEarned, 0);
    EXPECT_EQ(session->CurrentPhase, RunPhase::Approach);
    EXPECT_EQ(session->VaultLootTier, VaultLootTier::Normal);
}

// The run holds gold when it is quit. The abort must leave the session unfinished and the finish
// event unraised, while the daily jobs are still told, with finished as False.
TEST_F(GameManagerTest, QuitFromPauseReturnsToMainMenuWithoutPayOrFinish) {
    auto session = Running();
    hub->TriggerVaultEvent();
    hub->AssignVaultGold();
    hub->TransitionToEscape();
    // Replaces the random vault gold with a known amount above zero.
    session->GoldEarned = 120;
    hub->PauseRun();
    recorder->events.clear();
    Engine::LogCapture log;
    hub->AbortRun();
    EXPECT_EQ(recorder->events, Events{"State:MainMenu"});
    EXPECT_TRUE(log.ContainsExact("[GameManager] Run aborted by player — returning to main menu."));
    // No distance was set in this run, so 0 m is expected here.
    EXPECT_TRUE(log.ContainsExact("[GameManager] Daily jobs notified — finished: False, dist: 0 m, heat max: 0 %"))
        << log.Joined();
    EXPECT_FALSE(log.Contains("Run finished!"));
    EXPECT_EQ(session->Outcome, RunOutcome::InProgress);
    EXPECT_FALSE(session->IsCompleted);
    EXPECT_EQ(hub->CurrentSession(), nullptr);
}

// The same result as quitting from the pause dialog, but reached from InRun: one change to
// MainMenu with no other event.
TEST_F(GameManagerTest, SecondCatchAbortFromInRunAlsoReturnsToMainMenu) {
    Running();
    hub->TriggerVaultEvent();
    hub->AssignVaultGold();
    hub->TransitionToEscape();
    recorder->events.clear();
    hub->AbortRun();  // the pursuit's second catch
    EXPECT_EQ(recorder->events, Events{"State:MainMenu"});
}

TEST_F(GameManagerTest, RunAbortedIsNeverEnteredAndOnlySuccessIsWritten) {
    // Every path through a run: finish, abort from each state.
    const std::vector<std::function<void(GameManager&)>> endings = {
        [](GameManager& h) { h.FinishRun(); },
        [](GameManager& h) { h.AbortRun(); },
        [](GameManager& h) {
            h.PauseRun();
            h.AbortRun();
        },
        [](GameManager& h) {
            h.TriggerVaultEvent();
            h.AbortRun();
        },
    };
    for (const auto& end : endings) {
        auto session = Running();
        end(*hub);
        // A finish writes Success; an abort writes nothing, so the outcome stays InProgress.
        EXPECT_TRUE(session->Outcome == RunOutcome::Success || session->Outcome == RunOutcome::InProgress);
        // Needed after a finish, which stays in RunFinished; after an abort the hub is in MainMenu
        // already and this does nothing.
        hub->GoToMainMenu();
    }
    for (GameState s : recorder->states) EXPECT_NE(s, GameState::RunAborted);
}

// Checks that the event, outcome, completed flag, state, session and log agree on how the run
// ended. A run may be finished or aborted from Paused as well as from InRun, and aborted during
// the vault.
TEST_F(GameManagerTest, AnEndingTellsAFinishFromAnAbort) {
    struct Case {
        const char* what;
        std::function<void(GameManager&)> end;
        // The one expected value from which the checks for a case are derived.
        bool finished;
    };
    const Case cases[] = {
        {"loop closed", [](GameManager& h) { h.FinishRun(); }, true},
        {"loop closed while paused",
         [](GameManager& h) {
             h.PauseRun();
             h.FinishRun();
         },
         true},
        {"second catch", [](GameManager& h) { h.AbortRun(); }, false},
        {"quit from the pause dialog",
         [](GameManager& h) {
             h.PauseRun();
             h.AbortRun();
         },
         false},
        {"quit during the vault",
         [](GameManager& h) {
             h.TriggerVaultEvent();
             h.AbortRun();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = Running();
        // Opened after the run has started, so the log holds just the ending.
        Engine::LogCapture log;
        c.end(*hub);
        const bool sawFinish =
            std::find(recorder->events.begin(), recorder->events.end(), "RunFinished") != recorder->events.end();
        EXPECT_EQ(sawFinish, c.finished);
        EXPECT_EQ(session->Outcome, c.finished ? RunOutcome::Success : RunOutcome::InProgress);
        EXPECT_EQ(session->IsCompleted, c.finished);
        EXPECT_EQ(hub->CurrentState(), c.finished ? GameState::RunFinished : GameState::MainMenu);
        EXPECT_EQ(hub->CurrentSession() != nullptr, c.finished) << "a finish keeps the session for the result screen";
        EXPECT_EQ(log.Contains("Run finished!"), c.finished) << log.Joined();
        EXPECT_EQ(log.Contains("[GameManager] Run aborted by player"), !c.finished);
        EXPECT_TRUE(log.Contains(std::string("[GameManager] Daily jobs notified — finished: ") +
                                 (c.finished ? "True" : "False")))
            << log.Joined();
        hub->GoToMainMenu();
    }
}

// The tracker keeps the vault's amount as it was when assigned. With 1000 from the vault and a
// penalty of 100, the summary reports 1000 collected and 900 earned.
TEST_F(GameManagerTest, HubAddsTheStatisticsTrackerAndItRecordsTheVaultGold) {
    ASSERT_NE(hub->GetComponent<RunStatsTracker>(), nullptr);
    EXPECT_EQ(RunStatsTracker::Instance(), hub->GetComponent<RunStatsTracker>());
    auto session = Running();
    hub->TriggerVaultEvent();
    hub->AssignVaultGold();
    const int vaultGold = session->GoldEarned;
    // The vault pays at least 800 here, so the result stays positive and the summary's lower limit
    // of zero plays no part.
    session->GoldEarned -= 100;  // a catch penalty
    const RunCompletionSummary summary = GameManagerTestAccess::BuildSummary(*hub, *session, true);
    EXPECT_EQ(summary.VaultGoldCollected, vaultGold);
    EXPECT_EQ(summary.RunGoldEarned, vaultGold - 100);
}

// Without a tracker the summary is filled from the session alone, so the vault gold is simply the
// gold the session holds now.
TEST_F(GameManagerTest, MinimalSummaryWithoutTrackerOfAFinishAndOfAnAbort) {
    Engine::Destroy(hub->GetComponent<RunStatsTracker>());
    // The frame lets the destruction take effect; the assertion then makes sure the fallback is
    // what gets tested.
    runner.Step();
    ASSERT_EQ(RunStatsTracker::Instance(), nullptr);
    auto session = Running(MissionTier::StreetSweep);
    session->DistanceCoveredMeters = 3456.5f;
    session->GoldEarned = 120;
    const RunCompletionSummary finished = GameManagerTestAccess::BuildSummary(*hub, *session, true);
    EXPECT_TRUE(finished.RunFinished);
    EXPECT_EQ(finished.Tier, MissionTier::StreetSweep);
    EXPECT_EQ(finished.DistanceMeters, 3456.5f);
    EXPECT_EQ(finished.VaultGoldCollected, 120);
    EXPECT_EQ(finished.RunGoldEarned, 120);
    EXPECT_FALSE(finished.WasCaught);
    const RunCompletionSummary aborted = GameManagerTestAccess::BuildSummary(*hub, *session, false);
    EXPECT_FALSE(aborted.RunFinished);
    EXPECT_EQ(aborted.VaultGoldCollected, 120);
    // An abort earns nothing, although the vault gold is still reported as collected.
    EXPECT_EQ(aborted.RunGoldEarned, 0);
    // Gold below zero is reported as 0, even for a finished run.
    session->GoldEarned = -5;
    EXPECT_EQ(GameManagerTestAccess::BuildSummary(*hub, *session, true).RunGoldEarned, 0);
}

TEST_F(GameManagerTest, FinishLogsExperienceAndGoldAndHandsOnTheSummary) {
    auto session = Running(MissionTier::ShadowHunt, RunMode::Standard, 21000.0f);
    session->GoldEarned = 0;
    // Just under the target, so the log shows the rounding: 20999.6 is printed as 21000 m.
    session->DistanceCoveredMeters = 20999.6f;
    Engine::LogCapture log;
    hub->FinishRun();
    EXPECT_TRUE(log.ContainsExact("[GameManager] Run finished! XP: 1890 | Gold: 0")) << log.Joined();
    EXPECT_TRUE(log.ContainsExact("[GameManager] Daily jobs notified — finished: True, dist: 21000 m, heat max: 0 %"))
        << log.Joined();
    // The experience in the log must be what ComputeXP gives for the same session.
    EXPECT_EQ(GameManager::ComputeXP(*session), 1890);
}

// A run that has ended is never paid or counted again, whoever calls.
TEST_F(GameManagerTest, ASecondFinishOrAbortOfAnEndedRunDoesNothing) {
    auto session = Running();
    Engine::LogCapture log;
    hub->FinishRun();
    hub->FinishRun();
    hub->AbortRun();  // e.g. a late second catch after the loop closed
    EXPECT_EQ(recorder->events, (Events{"State:RunFinished", "RunFinished"}));
    EXPECT_EQ(hub->CurrentState(), GameState::RunFinished);
    // The late abort must not take the session away from the result screen.
    EXPECT_EQ(hub->CurrentSession(), session);
    int finishes = 0, handOffs = 0, aborts = 0;
    for (const Engine::LogLine& line : log.Lines()) {
        // Each comparison adds 1 or 0, so the three counters tell how often each message was
        // logged.
        finishes += line.message.starts_with("[GameManager] Run finished!");
        handOffs += line.message.starts_with("[GameManager] Daily jobs notified");
        aborts += line.message.starts_with("[GameManager] Run aborted");
    }
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(handOffs, 1);
    EXPECT_EQ(aborts, 0);
    EXPECT_EQ(session->Outcome, RunOutcome::Success);
}

// The state event comes before RunFinished, so the nested calls arrive while the finish is half
// done. If the abort took effect, State:MainMenu would appear between the two.
TEST_F(GameManagerTest, FinishOrAbortFromInsideTheFinishIsIgnored) {
    Running();
    int reentries = 0;
    recorder->onState = [&](GameState state) {
        if (state != GameState::RunFinished) return;
        ++reentries;
        hub->FinishRun();
        hub->AbortRun();
    };
    Engine::LogCapture log;
    hub->FinishRun();
    // Proves that the nested calls were really made; without it the test could pass with the hook
    // unused.
    EXPECT_EQ(reentries, 1);
    EXPECT_EQ(recorder->events, (Events{"State:RunFinished", "RunFinished"}));
    int handOffs = 0;
    for (const Engine::LogLine& line : log.Lines()) handOffs += line.message.starts_with("[GameManager] Daily jobs");
    EXPECT_EQ(handOffs, 1);
}

// The first abort dropped the session, so the later calls find nothing to end and neither raise
// nor log anything.
TEST_F(GameManagerTest, AbortAfterAbortAndFinishAfterAbortDoNothing) {
    Running();
    hub->AbortRun();
    recorder->events.clear();
    Engine::LogCapture log;
    hub->AbortRun();
    hub->FinishRun();
    EXPECT_EQ(recorder->events, Events{});
    EXPECT_EQ(log.Lines().size(), 0u) << log.Joined();
}

TEST_F(GameManagerTest, ANewRunOfTheSameSessionCanEndAgain) {
    // StartRun begins a new run on the session; that run may be finished once more.
    auto session = Running();
    hub->FinishRun();
    // Started straight from RunFinished, without PlayAgain, because the finish keeps the session.
    // The guard against a second ending must be lifted with each start.
    hub->StartRun();
    recorder->events.clear();
    hub->FinishRun();
    EXPECT_EQ(recorder->events, (Events{"State:RunFinished", "RunFinished"}));
}

// A second call raises the phase event again although the phase is already Escape. The state stays
// VaultEvent until TransitionToEscape is called.
TEST_F(GameManagerTest, VaultGoldSwitchesToEscapeAndRaisesThePhaseEachCall) {
    auto session = Running();
    hub->TriggerVaultEvent();
    recorder->events.clear();
    Engine::LogCapture log;
    hub->AssignVaultGold();
    EXPECT_EQ(session->CurrentPhase, RunPhase::Escape);
    // QuickJob at 2 km without perks: 1000 × r with r in [0.8, 1.2]; the loot tier stays Normal.
    EXPECT_GE(session->GoldEarned, 800);
    EXPECT_LE(session->GoldEarned, 1200);
    EXPECT_EQ(session->VaultLootTier, VaultLootTier::Normal);
    EXPECT_TRUE(log.Contains("[GameManager] Gold assigned: ")) << log.Joined();
    EXPECT_TRUE(log.Contains(", perk ×1.00, mode ×1.00, loot Normal ×1.00) | Phase → Escape")) << log.Joined();
    hub->AssignVaultGold();
    EXPECT_EQ(recorder->events, (Events{"Phase:Escape", "Phase:Escape"}));
    EXPECT_EQ(hub->CurrentState(), GameState::VaultEvent);
}

// Without perks there is no loot roll, so the random factor is the first draw. One more draw
// before it would give another factor than the probe's.
TEST_F(GameManagerTest, VaultGoldUsesOneDrawOfTheSharedRandomSource) {
    Engine::Random probe(1234u);
    const float r = probe.Range(0.8f, 1.2f);
    Engine::Random seeded(1234u);
    Engine::Random::SetShared(&seeded);
    auto session = Running(MissionTier::StreetSweep, RunMode::HotJob, 3210.0f);
    hub->AssignVaultGold();
    // The generator is a local of this test, so it is taken out of shared use as soon as it is no
    // longer needed.
    Engine::Random::SetShared(nullptr);
    // The last three arguments are the perk factor (none owned), the HotJob multiplier of 2 and
    // the neutral loot factor.
    EXPECT_EQ(
        session->GoldEarned,
        VaultReward::VaultGold(3210.0f, MissionTierDatabase::GetInfo(MissionTier::StreetSweep), r, 1.0f, 2.0f, 1.0f));
}

// The random factor is not fixed here, so the limits are checked: 1000 × 0.8 to 1.2 is 800 to
// 1200, times 0.7 gives 560 to 840, and times 2 gives 1600 to 2400.
TEST_F(GameManagerTest, ModeMultiplierAppliesToTheVaultGold) {
    auto session = Running(MissionTier::QuickJob, RunMode::GhostProtocol);
    hub->AssignVaultGold();
    EXPECT_GE(session->GoldEarned, 560);
    EXPECT_LE(session->GoldEarned, 840);
    auto hot = Running(MissionTier::QuickJob, RunMode::HotJob);
    hub->AssignVaultGold();
    EXPECT_GE(hot->GoldEarned, 1600);
    EXPECT_LE(hot->GoldEarned, 2400);
}

// One call does the work of AssignVaultGold and TransitionToEscape, in that order, so listeners
// learn of the new phase before the state returns to InRun.
TEST_F(GameManagerTest, FinishVaultEventAssignsGoldThenReturnsToInRun) {
    auto session = Running();
    hub->TriggerVaultEvent();
    recorder->events.clear();
    hub->FinishVaultEvent();
    EXPECT_EQ(recorder->events, (Events{"Phase:Escape", "State:InRun"}));
}

// The fixture provides no GPS fix. The state is entered first and then left again, so both changes
// are seen, and the locked mode is replaced before the target is logged.
TEST_F(GameManagerTest, RouteGenerationWithoutGpsReturnsToMainMenu) {
    Engine::LogCapture log;
    hub->StartRouteGeneration(MissionTier::StreetSweep, RunMode::HotJob);
    EXPECT_EQ(recorder->events, (Events{"State:GeneratingRoute", "State:MainMenu"}));
    EXPECT_EQ(hub->CurrentSession(), nullptr);
    EXPECT_TRUE(log.ContainsExact("[GameManager] Run mode HotJob not unlocked — falling back to Standard."));
    EXPECT_TRUE(log.Contains("[GameManager] Generating route — tier: Street Sweep, mode: Standard, initial target: "))
        << log.Joined();
    EXPECT_TRUE(log.ContainsExact("[GameManager] GPS not ready — cannot generate route."));
    EXPECT_TRUE(log.ContainsExact(
        "[GameManager] Route generation failed: GPS not ready. Please wait for a fix and try again."));
}

// Unlike the GPS failure, this one is found before the hub enters GeneratingRoute, so listeners
// hear nothing.
TEST_F(GameManagerTest, MissingDemoRouteFromMainMenuRaisesNoStateChange) {
    // An assets folder without the shipped demo route.
    const Tests::TempFolder noAssets("orvanta-no-assets");
    ASSERT_FALSE(noAssets.Path().empty());
    Engine::Paths::SetAssetsPath(noAssets.Path());
    // Drops cached resources, or a demo route loaded earlier could still be found without the
    // folder.
    Engine::Resources::UnloadAll();
    Engine::LogCapture log;
    hub->StartRouteGeneration(MissionTier::DemoRun, RunMode::GhostProtocol);
    // Restores the path before the temporary folder goes; the unload below keeps later tests from
    // using what was cached here.
    Engine::Paths::Reset();
    Engine::Resources::UnloadAll();
    EXPECT_EQ(recorder->events, Events{});
    EXPECT_EQ(hub->CurrentSession(), nullptr);
    EXPECT_TRUE(log.Contains("[GameManager] Route generation failed: Demo route not configured")) << log.Joined();
}

TEST_F(GameManagerTest, ASecondHubRemovesItsOwnObject) {
    Engine::GameObject& second = Engine::GameObject::Create("GameManager (2)");
    second.AddComponent<GameManager>();
    // A Ref tests false once its object is destroyed, whereas the plain reference could not be
    // used to ask.
    Engine::Ref<Engine::GameObject> secondRef(second);
    // The second object is gone after a frame has run, so the check comes after this step.
    runner.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(GameManager::Instance(), hub);
    // The first hub must still work as well as exist, so a run is started on it.
    Running();
    EXPECT_EQ(hub->CurrentState(), GameState::InRun);
}

}  // namespace
}  // namespace Orvanta::Core
