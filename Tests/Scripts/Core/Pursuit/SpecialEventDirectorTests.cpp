// The special-event director with a scripted event of the test's own: the schedule per mode and
// escape length, one event per eligible Work segment after the skipped first one, the hacker
// window, a failed event turned into a catch, cancellation by pause, the inert roadblock, and the
// demo run's forced count, skip flag and helicopter-only choice.
#include <set>
#include <string>
#include <vector>

#include "Scripts/SpecialEvents/RoadblockController.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

namespace {

// Only the index differs from call to call. The start of 0 and the length of 60 s are placeholders
// that do not follow the pursuit's real timeline.
IntervalSegment Work(int index) { return IntervalSegment(IntervalIntensity::Work, 0.0f, 60.0f, index); }

SceneSetup WithEvent() {
    SceneSetup setup;
    setup.director = true;
    setup.eventController = true;
    return setup;
}

}  // namespace

// The tests announce later segments by hand instead of running minutes of frames to reach them.
// What the director starts then depends on the segment passed in and on its own schedule, not on
// where the pursuit's clock stands.
class DirectorTest : public PursuitFixture {
protected:
    // Escape of `remaining` metres; the pursuit's first segment (Work 0) is announced inside it.
    std::shared_ptr<RunSession> Escape(RunMode mode, float remainingMeters, MissionTier tier = MissionTier::VaultRun) {
        // The vault sits at 1000 m, so the route is that much longer than the escape: 3000 m
        // remaining means a 4000 m route with 1000 m covered.
        return StartEscape(tier, mode, 1000.0f + remainingMeters, 1000.0f);
    }
    // Raises the pursuit's own event, so listeners react inside this call and a test can check the
    // result without stepping a frame.
    void Segment(const IntervalSegment& segment) { Police().OnSegmentChanged.Invoke(segment); }
};

TEST_F(DirectorTest, TargetCountsFollowEscapeLengthAndMode) {
    struct Case {
        RunMode mode;
        float remaining;
        std::set<int> expected;
    };
    // The two lengths per mode lie on either side of a change in the count range. The exact length
    // at which it changes is not pinned here.
    const std::vector<Case> cases = {
        {RunMode::Standard, 3000.0f, {0, 1}},
        {RunMode::Standard, 5000.0f, {1, 2}},
        {RunMode::HotJob, 3000.0f, {1, 2}},
        {RunMode::HotJob, 9000.0f, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Core::ToString(c.mode)) + " " + std::to_string(c.remaining));
        std::set<int> seen;
        // The count is rolled at random, so one escape proves little. Comparing sets demands that
        // both values turn up and no other does; if both were equally likely, 40 rolls would all
        // agree about once in 2^39. SetUp seeds the shared generator once per test and Boot does
        // not seed it again.
        for (int i = 0; i < 40; ++i) {
            Boot(WithEvent());
            Escape(c.mode, c.remaining);
            seen.insert(Director().TargetSpecialCount());
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(DirectorTest, SchedulesOneEventPerWorkSegmentAfterSkippingTheFirstUntilTheTargetIsResolved) {
    Boot(WithEvent());
    Engine::LogCapture log;
    // Created before the pursuit, the director rolls the schedule before the pursuit announces
    // its first segment (Work 0), and skips that one.
    Escape(RunMode::HotJob, 9000.0f);
    const int target = Director().TargetSpecialCount();
    // The loop below needs a second event to show that resolving the first one frees the director
    // for the next.
    ASSERT_GE(target, 2);
    EXPECT_TRUE(
        log.Contains("[SpecialEventDirector] Escape started — tier VaultRun, mode HotJob, escape ~9000m (long), "
                     "target specials: " +
                     std::to_string(target) + "."))
        << log.Joined();
    EXPECT_TRUE(Event().activations.empty());

    // The target is still open, so it is the Recovery intensity alone that keeps the event from
    // starting.
    Segment(IntervalSegment(IntervalIntensity::Recovery, 240.0f, 180.0f, 1));
    EXPECT_TRUE(Event().activations.empty());
    for (int i = 0; i < target; ++i) {
        // Work and Recovery alternate, so Work segments carry even indexes: a target of 3 uses 2,
        // 4 and 6.
        Segment(Work(2 + 2 * i));
        ASSERT_EQ(Event().activations.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(Event().activations.back().Index, 2 + 2 * i);
        // The odd index also shows that an ignored segment is not queued: the next activation must
        // carry the index of the next round, not 99.
        Segment(Work(99));  // an event is active: ignored
        EXPECT_EQ(Event().activations.size(), static_cast<size_t>(i + 1));
        Event().Resolve(true);
        EXPECT_EQ(Director().ResolvedSpecialCount(), i + 1);
    }
    Segment(Work(50));  // target reached
    EXPECT_EQ(Event().activations.size(), static_cast<size_t>(target));
}

TEST_F(DirectorTest, DrivesTheActiveEventAndRelaysItsCountdownOnInRunFramesOnly) {
    Boot(WithEvent());
    Escape(RunMode::HotJob, 3000.0f);
    // Both events write into one list, so the comparison checks their order within a frame as well
    // as their content.
    std::vector<std::string> seen;
    Director().OnCountdownVisibilityChanged.Add(
        this, [&seen](const char* label) { seen.push_back(label ? label : "<hidden>"); });
    Director().OnCountdownTick.Add(this, [&seen](float s) { seen.push_back("tick " + std::to_string(int(s))); });
    Segment(Work(2));
    ASSERT_TRUE(Event().active);
    runner().RunFrames(2);
    EXPECT_EQ(Event().ticks, 2);
    // Two frames give two label and tick pairs. The tick stays at 10 because the scripted event
    // only counts its Tick calls and never lowers its remaining time.
    EXPECT_EQ(seen, (std::vector<std::string>{"Escape the scripted event in", "tick 10", "Escape the scripted event in",
                                              "tick 10"}));
    // No frame runs before the check, so the countdown must be hidden within the resolve call
    // itself.
    Event().Resolve(true);
    EXPECT_EQ(seen.back(), "<hidden>");
}

TEST_F(DirectorTest, FailedEventBecomesAPoliceCatchAndASuccessfulOneDoesNot) {
    for (bool success : {true, false}) {
        SCOPED_TRACE(success);
        Boot(WithEvent());
        auto session = Escape(RunMode::HotJob, 3000.0f);
        session->GoldEarned = 500;
        int caught = 0;
        Police().OnCaught.Add(this, [&caught] { ++caught; });
        Segment(Work(2));
        runner().Step();
        // The catch and its cost are checked without another frame, so both must happen inside
        // this call. A catch takes a fifth of the gold: 500 becomes 400.
        Event().Resolve(success);
        EXPECT_FALSE(Director().HasActiveEvent());
        EXPECT_EQ(Director().ResolvedSpecialCount(), 1);
        EXPECT_EQ(caught, success ? 0 : 1);
        EXPECT_EQ(session->GoldEarned, success ? 500 : 400);
    }
}

TEST_F(DirectorTest, EventResolvingInsideActivateIsCountedAndLeavesNothingActive) {
    Boot(WithEvent());
    // OnResolved now fires before Activate has returned. The director must be listening before it
    // activates a controller, and must not mark the event as active afterwards, or it would wait
    // for a result that has already come.
    Event().resolveOnActivate = true;
    Escape(RunMode::HotJob, 3000.0f);
    Segment(Work(2));
    EXPECT_FALSE(Director().HasActiveEvent());
    EXPECT_EQ(Director().ResolvedSpecialCount(), 1);
}

TEST_F(DirectorTest, PauseCancelsTheEventWithoutACatchOrACountAndALaterWorkSegmentStartsAnother) {
    Boot(WithEvent());
    Escape(RunMode::HotJob, 3000.0f);
    int caught = 0;
    Police().OnCaught.Add(this, [&caught] { ++caught; });
    Segment(Work(2));
    ASSERT_TRUE(Event().active);
    // The scripted Cancel does not raise OnResolved, so a cancelled event reaches neither the
    // count nor the police.
    Hub().PauseRun();
    EXPECT_EQ(Event().cancels, 1);
    EXPECT_FALSE(Director().HasActiveEvent());
    EXPECT_EQ(Director().ResolvedSpecialCount(), 0);
    runner().RunFrames(8);
    EXPECT_EQ(Event().ticks, 0);  // not driven while paused
    EXPECT_EQ(caught, 0);

    Hub().ResumeRun();
    // The target may be just 1 in this setup. Had the cancelled event been counted, the schedule
    // would already be met and this segment would start nothing.
    Segment(Work(4));
    EXPECT_EQ(Event().activations.size(), 2u);
}

TEST_F(DirectorTest, HackerWindowRunsDownOnlyInRunAndKeepsAnUnavailableTierSilent) {
    SceneSetup setup = WithEvent();
    setup.progression = true;
    setup.perks = {{Core::SkillEffectType::HackerPostVaultWindow, 30.0f}};
    Boot(setup);
    // The event exists only once Boot has built the scene, and it must be unavailable before the
    // first segment that is tried.
    Event().available = false;
    Engine::LogCapture log;
    // The steps of StartEscape are spelled out here so that frames can run between the vault and
    // the escape.
    auto session = BeginRun(MissionTier::VaultRun, RunMode::HotJob, 4000.0f);
    session->DistanceCoveredMeters = 1000.0f;
    Hub().TriggerVaultEvent();
    Hub().AssignVaultGold();
    EXPECT_TRUE(log.ContainsExact("[SpecialEventDirector] Hacker perk — no helicopter for 30s after vault."))
        << log.Joined();
    runner().RunFrames(16);  // the vault sequence: the window holds
    EXPECT_EQ(Director().HelicopterBlockedSecondsRemaining(), 30.0f);
    Hub().TransitionToEscape();
    Runner().speedMs = 6.0f;  // out of the police's reach
    // 16 frames of 1/8 s are 2 s, so 30 falls to 28. An eighth is exact in binary, which is why
    // the comparisons need no tolerance.
    runner().RunFrames(16);
    EXPECT_EQ(Director().HelicopterBlockedSecondsRemaining(), 28.0f);
    Hub().PauseRun();
    runner().RunFrames(16);
    EXPECT_EQ(Director().HelicopterBlockedSecondsRemaining(), 28.0f);
    Hub().ResumeRun();

    Segment(Work(2));  // no eligible controller, inside the window: silent
    EXPECT_FALSE(log.Contains("No eligible"));
    // 224 frames are the remaining 28 s. The next attempt with the same unavailable event then
    // falls outside the window and does warn.
    runner().RunFrames(8 * 28);
    EXPECT_EQ(Director().HelicopterBlockedSecondsRemaining(), 0.0f);
    Segment(Work(4));
    EXPECT_TRUE(log.ContainsExact("[SpecialEventDirector] No eligible special-event controller for this tier."));
}

TEST_F(DirectorTest, RoadblockIsNeverEligibleSoEveryAttemptWarns) {
    SceneSetup setup;
    setup.director = true;
    setup.roadblock = true;
    Boot(setup);
    auto& road = *Engine::FindFirstObjectByType<SpecialEvents::RoadblockController>();
    for (int tier = 0; tier < Core::MissionTierCount; ++tier)
        EXPECT_FALSE(road.IsAvailableForTier(static_cast<MissionTier>(tier)));
    EXPECT_EQ(road.CountdownLabel(), nullptr);
    EXPECT_EQ(road.RemainingSeconds(), -1.0f);
    Engine::LogCapture log;
    Escape(RunMode::HotJob, 3000.0f, MissionTier::StreetSweep);
    // Work 0 was skipped without a warning, so the two warnings come from these two segments. A
    // failed attempt leaves nothing active and the director tries again at the next Work segment.
    Segment(Work(2));
    Segment(Work(4));
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 2) << log.Joined();
    EXPECT_TRUE(log.ContainsExact("[SpecialEventDirector] No eligible special-event controller for this tier."));
    EXPECT_FALSE(Director().HasActiveEvent());
}

TEST_F(DirectorTest, JammerAvailabilityIsAnnouncedAtEveryChangeOfTheActiveEvent) {
    Boot(WithEvent());
    int changes = 0;
    Director().OnJammerAvailabilityChanged.Add(this, [&changes] { ++changes; });
    // The long escape guarantees a target of at least 2. With 3000 m it could be 1, and the second
    // event below would never start.
    Escape(RunMode::HotJob, 9000.0f);
    EXPECT_EQ(changes, 1) << "the escape's start resets every jammer";
    Segment(Work(2));
    ASSERT_TRUE(Event().active);
    EXPECT_EQ(changes, 2) << "an event started";
    Event().Resolve(true);
    EXPECT_EQ(changes, 3) << "an event resolved";
    Segment(Work(4));
    ASSERT_TRUE(Event().active);
    EXPECT_EQ(changes, 4);
    Hub().PauseRun();
    EXPECT_EQ(changes, 5) << "an event cancelled";
    Hub().ResumeRun();
    EXPECT_EQ(changes, 5) << "nothing to cancel";
    EXPECT_FALSE(Director().CanJamHelicopter()) << "the active event is no helicopter";
    EXPECT_FALSE(Director().TryJamHelicopter());
    EXPECT_FALSE(Director().HasHelicopterJammerPerk()) << "no perk service";
}

TEST_F(DirectorTest, DebugTriggersNeedAnEscapeAndStartTheirControllerWhateverTheSchedule) {
    SceneSetup setup = WithEvent();
    setup.roadblock = true;
    Boot(setup);
    Engine::LogCapture log;
    // Still in the approach: the run is InRun but has not reached the vault, so both triggers are
    // refused with a warning.
    BeginRun(MissionTier::VaultRun, RunMode::Standard, 6000.0f);
    Director().DebugTriggerRoadblock();
    Director().DebugTriggerHelicopter();
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 2);
    EXPECT_TRUE(log.ContainsExact("[SpecialEventDirector] Debug trigger requires an active Escape-phase run."));
    EXPECT_FALSE(Director().HasActiveEvent());
    // Ends the approach run so that the escape below starts from a new session.
    Hub().GoToMainMenu();

    Escape(RunMode::HotJob, 9000.0f);
    Segment(Work(2));
    ASSERT_TRUE(Event().active);
    int changes = 0;
    Director().OnJammerAvailabilityChanged.Add(this, [&changes] { ++changes; });
    // Leaves only the messages of the triggers that follow.
    log.Clear();
    Director().DebugTriggerRoadblock();
    EXPECT_EQ(Event().cancels, 1) << "the active event gives way";
    EXPECT_TRUE(Director().HasActiveEvent()) << "the roadblock, which never resolves";
    EXPECT_GE(changes, 2) << "cancelled, then started";
    EXPECT_TRUE(log.ContainsExact("[SpecialEventDirector] Debug triggered RoadblockController.")) << log.Joined();
    // Being pushed aside is a cancellation, not a result, so the count stays at 0.
    EXPECT_EQ(Director().ResolvedSpecialCount(), 0);
    Segment(Work(4));
    EXPECT_EQ(Event().activations.size(), 1u) << "the roadblock blocks further events";

    Director().DebugTriggerHelicopter();
    EXPECT_TRUE(log.ContainsExact("[SpecialEventDirector] No HelicopterController registered on controllersHost."));
    Hub().PauseRun();
    EXPECT_FALSE(Director().HasActiveEvent()) << "a pause cancels a debug-triggered event too";
}

TEST_F(DirectorTest, DebugTriggerWithoutItsControllerIsAnError) {
    Boot(WithEvent());
    Escape(RunMode::Standard, 3000.0f);
    Engine::LogCapture log;
    Director().DebugTriggerRoadblock();
    EXPECT_TRUE(log.ContainsExact("[SpecialEventDirector] No RoadblockController registered on controllersHost."));
    // A missing controller is logged as an error, whereas a trigger outside the escape is only a
    // warning.
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
    EXPECT_FALSE(Director().HasActiveEvent());
}

TEST_F(DirectorTest, DemoRunTakesItsCountAndSkipFromTheDemoRouteAndOnlyEverPicksTheHelicopter) {
    SceneSetup setup = WithEvent();
    setup.progression = true;
    // The perk is really owned, so the director's negative answer below comes from the demo rule
    // and not from a missing perk.
    setup.perks = {{Core::SkillEffectType::HelicopterJammer, 0.0f}};
    struct Case {
        int forcedCount;
        bool skipFirst;
    };
    // In the second case the demo's flag is off while the director's is on, so an attempt at Work
    // 0 proves that the demo route wins.
    for (const Case& c : {Case{3, true}, Case{2, false}}) {
        SCOPED_TRACE(c.forcedCount);
        Boot(setup);
        auto demo = std::make_shared<Core::DemoRouteDefinition>();
        demo->forceHelicopterCount = c.forcedCount;
        demo->skipFirstWorkSegment = c.skipFirst;
        // Without the demo's skip flag the director's own (on) would hold back Work 0.
        Director().skipFirstWorkSegment = true;
        Engine::LogCapture log;
        StartDemoEscape(9000.0f, 140.0f, demo);
        EXPECT_EQ(Director().TargetSpecialCount(), c.forcedCount);
        EXPECT_TRUE(log.ContainsExact(
            "[SpecialEventDirector] Demo run — forced helicopter count: " + std::to_string(c.forcedCount) + "."))
            << log.Joined();
        ASSERT_TRUE(Core::PerkService::Instance()->HasHelicopterJammer());
        EXPECT_FALSE(Director().HasHelicopterJammerPerk());  // owned, but hidden in the demo
        // The pursuit announced Work 0: skipped silently, or tried at once. The eligible scripted
        // event is no helicopter, so a demo run starts nothing.
        const int warningsAfterWork0 = c.skipFirst ? 0 : 1;
        EXPECT_EQ(log.Count(Engine::LogType::Warning), warningsAfterWork0) << log.Joined();
        Segment(Work(2));
        // One more warning in either case: 0 becomes 1 when Work 0 was skipped, and 1 becomes 2
        // when it was tried.
        EXPECT_EQ(log.Count(Engine::LogType::Warning), warningsAfterWork0 + 1);
        EXPECT_TRUE(log.ContainsExact("[SpecialEventDirector] Demo run requires HelicopterController."));
        EXPECT_TRUE(Event().activations.empty());
        EXPECT_FALSE(Director().HasActiveEvent());
    }
}

TEST_F(DirectorTest, MissingOrWrongControllersAreReported) {
    // Opened before Boot, since the director reports its controllers while the scene loads and
    // runs its first frame.
    Engine::LogCapture log;
    SceneSetup setup;
    setup.director = true;
    Boot(setup);
    EXPECT_TRUE(log.Contains("[SpecialEventDirector] No special-event controllers registered.")) << log.Joined();
    log.Clear();
    // The stray is a ScriptedRunner, a component without the controller interface, so the list
    // accepts it and the director has to reject it at run time.
    setup.strayController = true;
    Boot(setup);
    EXPECT_TRUE(
        log.ContainsExact("[SpecialEventDirector] ScriptedRunner on Stray does not implement ISpecialEventController."))
        << log.Joined();
}

}  // namespace PursuitTest
