// The police pursuit: its start (speeds, escape estimate, first segment), the gap and heat, the
// frozen states, the frame-step cap, the encounter threshold, catches (with the spatial check) and
// their penalties, the special-event hold and catch-up, and the demo run's late Work beat and release.
#include <cmath>
#include <vector>

#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

namespace {

// Collects what the police service raises, so a test can check how many events fired, with which
// values and in which order. The handlers capture this, so a Recorder has to stay at the same
// address for as long as the service may raise events.
struct Recorder {
    std::vector<float> distances;
    std::vector<IntervalSegment> segments;
    int encounters = 0;
    int caught = 0;
    int forcedEnd = 0;
    // Shared by the caught and forced-end handlers, because separate counters could not show which
    // of the two came first.
    std::vector<std::string> order;

    void Listen(PolicePresenceService& police) {
        police.OnDistanceChanged.Add(this, [this](float d) { distances.push_back(d); });
        police.OnSegmentChanged.Add(this, [this](const IntervalSegment& s) { segments.push_back(s); });
        police.OnEncounterThresholdCrossed.Add(this, [this] { ++encounters; });
        police.OnCaught.Add(this, [this] {
            ++caught;
            order.push_back("caught");
        });
        // The hub state is read while the event is being raised and stored with it, which lets a
        // test tell a forced end raised during the run from one raised after the hub has already
        // left it.
        police.OnRunForcedEnd.Add(this, [this] {
            ++forcedEnd;
            order.push_back(std::string("forcedEnd:") + Core::ToString(Hub().CurrentState()));
        });
    }
    static GameManager& Hub() { return *GameManager::Instance(); }
};

}  // namespace

// Unless a test passes Boot another step, a frame lasts 1/8 s. Frame counts written as 8 * n
// therefore mean n seconds, and a per-frame advance is the speed divided by 8.
class PursuitStart : public PursuitFixture {};

TEST_F(PursuitStart, VaultRunStandardAtPaceTwoStartsFrozenWithItsSpeedsEstimateAndFirstSegment) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    Engine::LogCapture log;
    auto session = BeginRun(MissionTier::VaultRun, RunMode::Standard, 4000.0f);
    // Set before the vault event because the start values derive from it: the police begin 50 m
    // back at 950 m, which gives 50 / 200 = 0.25, and the 3000 m left at 2.00 m/s give the 1500 s
    // estimate.
    session->DistanceCoveredMeters = 1000.0f;
    Hub().TriggerVaultEvent();
    Hub().AssignVaultGold();

    ASSERT_TRUE(Police().IsActive());
    EXPECT_FLOAT_EQ(Police().WorkSpeedMs(), 4.1f);
    EXPECT_FLOAT_EQ(Police().Distance(), 0.25f);
    ASSERT_EQ(rec.distances.size(), 1u);
    ASSERT_EQ(rec.segments.size(), 1u);
    EXPECT_EQ(rec.segments[0], IntervalSegment(IntervalIntensity::Work, 0.0f, 240.0f, 0));
    EXPECT_TRUE(log.Contains(
        "[PolicePresenceService] Pursuit started — tier VaultRun, mode Standard, easy pace 2.00 m/s → work 4.10, "
        "cruise 2.00, recovery 1.30 m/s, est. escape 1500s, first segment Work."))
        << log.Joined();

    // Frozen through the vault sequence: nothing moves or fires.
    const float police = Police().PoliceRouteDistanceMeters();
    // 40 frames are 5 s, in which police at Work speed would have covered 20.5 m. The exact
    // comparison below therefore catches even one frame that leaks through the freeze.
    runner().RunFrames(40);
    EXPECT_EQ(rec.distances.size(), 1u);
    EXPECT_EQ(Police().PoliceRouteDistanceMeters(), police);

    // The change to the escape is what unfreezes the pursuit. The first live frame raises one more
    // distance event and adds one step of 4.1 / 8 = 0.5125 m to the 950 m start, with nothing made
    // up for the frozen time.
    Hub().TransitionToEscape();
    runner().Step();
    EXPECT_EQ(rec.distances.size(), 2u);
    EXPECT_FLOAT_EQ(Police().PoliceRouteDistanceMeters(), 1000.0f - 50.0f + 4.1f / 8.0f);
}

// Runs 1000 s of pursuit in both modes and checks the order Work, Recovery, Work, Recovery,
// Cruise. Hot Job shortens the recovery from 180 s to 135 s and raises the Work speed from 4.1 to
// 4.715 m/s, which is 1.15 times as fast.
TEST_F(PursuitStart, TimelineFollowsTheProtocolWithTheModesRecoveryLength) {
    struct Case {
        RunMode mode;
        float recoverySeconds;
        float workSpeed;
    };
    for (const Case& c : {Case{RunMode::Standard, 180.0f, 4.1f}, Case{RunMode::HotJob, 135.0f, 4.715f}}) {
        SCOPED_TRACE(Core::ToString(c.mode));
        // Boot runs again for each mode, so the second case starts with a new pursuit and a new
        // Recorder rather than the segments of the first.
        Boot({}, 1.0f / 4.0f);  // the largest step the pursuit takes
        Recorder rec;
        rec.Listen(Police());
        StartEscape(MissionTier::VaultRun, c.mode, 4000.0f, 1000.0f);
        Runner().speedMs = 8.0f;  // far ahead: no catch
        runner().RunFrames(4 * 1000);
        EXPECT_NEAR(Police().WorkSpeedMs(), c.workSpeed, 1e-5f);
        ASSERT_GE(rec.segments.size(), 5u);
        EXPECT_EQ(rec.segments[1].Intensity, IntervalIntensity::Recovery);
        EXPECT_FLOAT_EQ(rec.segments[1].StartSeconds, 240.0f);
        EXPECT_FLOAT_EQ(rec.segments[1].DurationSeconds, c.recoverySeconds);
        EXPECT_EQ(rec.segments[2].Intensity, IntervalIntensity::Work);
        EXPECT_EQ(rec.segments[3].Intensity, IntervalIntensity::Recovery);
        EXPECT_EQ(rec.segments[4].Intensity, IntervalIntensity::Cruise);
        EXPECT_EQ(rec.segments[4].Index, 4);
    }
}

// With an easy pace of 0.5 m/s the Work speed stops at 1.8 m/s, while recovery keeps its ratio to
// the pace: 0.325 / 0.5 is the same 0.65 as 1.30 / 2.00 in the run at pace two.
TEST_F(PursuitStart, LowEasyPaceRaisesOnlyTheWorkSpeedToItsFloor) {
    SceneSetup setup;
    setup.calibration = true;
    setup.calibrationDefaultPace = 0.5f;
    Boot(setup, 1.0f / 4.0f);
    StartEscape(MissionTier::VaultRun, RunMode::Standard, 4000.0f, 1000.0f);
    EXPECT_FLOAT_EQ(Police().WorkSpeedMs(), 1.8f);
    // Escape estimate 3000 m / 0.5 m/s: Work [0, 240) then Recovery at 0.325 m/s.
    Runner().speedMs = 3.0f;
    // 964 frames of 0.25 s make 241 s, one second past the end of Work at 240 s. The runner's 3.0
    // m/s beats the 1.8 m/s of the police, so no catch disturbs the timeline on the way.
    runner().RunFrames(4 * 241);
    ASSERT_EQ(Police().CurrentIntensity(), IntervalIntensity::Recovery);
    const float before = Police().PoliceRouteDistanceMeters();
    runner().Step();
    // Measured as a difference of two float positions well above 1000 m, where neighbouring values
    // lie about 0.0001 m apart; hence a tolerance instead of a comparison to the last digit.
    EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - before, 0.325f / 4.0f, 1e-3f);
}

// Separates two measures that agree in the other tests: the police start 50 m behind the vault's
// place on the route, while the gap is taken from the distance the player has covered. With the
// vault at 300 m and the player at 280 m, the police stand at 250 m and the gap is 30 m, not 50 m.
TEST_F(PursuitStart, EscapeStartsAtTheVaultsRouteDistanceWhileThePlayerCountsTheDistanceCovered) {
    SceneSetup setup;
    setup.progressTracker = true;
    Boot(setup);
    auto session = Core::GameManagerTestAccess::GiveSession(Hub(), MissionTier::VaultRun, RunMode::Standard, 1000.0f);
    // Eleven waypoints along one meridian, 100 m apart, so waypoint 3 lies about 300 m along the
    // route. The route and the vault index are in place before StartRun.
    for (int i = 0; i <= 10; ++i) session->RouteWaypoints.emplace_back(0.01 + i * 100.0 / 111195.0, 0.02);
    session->VaultWaypointIndex = 3;
    Hub().StartRun();
    const float vaultAt = Routing::RoutePolyline::BuildCumulativeDistances(session->RouteWaypoints)[3];
    ASSERT_NEAR(vaultAt, 300.0f, 0.5f);
    session->DistanceCoveredMeters = vaultAt - 20.0f;  // the pedometer lags the route by 20 m
    Hub().TriggerVaultEvent();
    Hub().AssignVaultGold();
    EXPECT_FLOAT_EQ(Police().PoliceRouteDistanceMeters(), vaultAt - 50.0f);
    EXPECT_FLOAT_EQ(Police().Distance(), 30.0f / 200.0f);
}

// Only 20 m remain, which at 2 m/s would give 10 s. The remaining length is raised to 50 m first,
// so the estimate becomes 50 / 2 = 25 s.
TEST_F(PursuitStart, ShortRemainingEscapeIsEstimatedAtFiftyMetres) {
    Boot({});
    Engine::LogCapture log;
    StartEscape(MissionTier::VaultRun, RunMode::Standard, 1020.0f, 1000.0f);
    EXPECT_TRUE(log.Contains("est. escape 25s")) << log.Joined();
}

TEST_F(PursuitStart, GhostProtocolRunHasNoPursuit) {
    Boot({});
    Engine::LogCapture log;
    StartEscape(MissionTier::VaultRun, RunMode::GhostProtocol, 4000.0f, 1000.0f);
    // The extra frames show that the pursuit does not begin later in the escape either. Distance
    // stays at 1, the value for a gap of 200 m or more.
    runner().RunFrames(20);
    EXPECT_TRUE(log.ContainsExact("[PolicePresenceService] Pursuit skipped — Ghost Protocol run."));
    EXPECT_FALSE(Police().IsActive());
    EXPECT_EQ(Police().Distance(), 1.0f);
}

class PursuitFrame : public PursuitFixture {};

// Checks both ends of the clamp as well as the values between them, and that Heat is the
// complement of Distance in each case.
TEST_F(PursuitFrame, DistanceIsTheGapOverTwoHundredMetresClamped) {
    Boot({});
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f);
    // The player's lead over the police point after this frame, and the Distance it gives.
    struct Case {
        float lead;
        float distance;
    };
    // The two cases with a closed gap come first and last two frames together, 0.25 s. That is
    // well below the time a closed gap needs for a catch, so the police are not reset in the
    // middle of the table.
    for (const Case& c : {Case{-30.0f, 0.0f}, Case{0.0f, 0.0f}, Case{50.0f, 0.25f}, Case{100.0f, 0.5f},
                          Case{150.0f, 0.75f}, Case{200.0f, 1.0f}, Case{350.0f, 1.0f}}) {
        SCOPED_TRACE(c.lead);
        // Turns the wanted lead into the heat to pin, without clamping it: a lead of -30 m needs
        // 115 percent and one of 350 m needs -75 percent, so the clamping is left to the service
        // under test.
        Pin().heatPercent = 100.0f * (1.0f - c.lead / 200.0f);
        runner().Step();
        EXPECT_NEAR(Police().Distance(), c.distance, 1e-5f);
        EXPECT_NEAR(Police().Heat(), 1.0f - c.distance, 1e-5f);
    }
}

TEST_F(PursuitFrame, PauseFreezesThePursuitUntilTheRunResumes) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f);
    // The runner matches the police's Work speed, so the gap stays near its starting 50 m and no
    // catch interferes.
    Runner().speedMs = 4.1f;
    runner().RunFrames(8);
    Hub().PauseRun();
    const size_t events = rec.distances.size();
    const float police = Police().PoliceRouteDistanceMeters();
    // 80 frames are 10 s. After the resume the police advance by a single step of 0.5125 m, which
    // shows that paused time is dropped and not caught up.
    runner().RunFrames(80);
    EXPECT_EQ(rec.distances.size(), events);
    EXPECT_EQ(Police().PoliceRouteDistanceMeters(), police);
    EXPECT_TRUE(Police().IsActive());

    Hub().ResumeRun();
    runner().Step();
    EXPECT_EQ(rec.distances.size(), events + 1);
    EXPECT_FLOAT_EQ(Police().PoliceRouteDistanceMeters(), police + 4.1f / 8.0f);
}

// Frames of 2 s count as 0.25 s each for the pursuit, so one frame moves the police 1.025 m and
// not 8.2 m. Without the cap a hitch would let the police jump and skip parts of the timeline.
TEST_F(PursuitFrame, LongFrameAdvancesPoliceAndTimelineByAQuarterSecondOnly) {
    Boot({}, 2.0f);
    StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f);
    const float before = Police().PoliceRouteDistanceMeters();
    runner().Step();
    EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - before, 0.25f * 4.1f, 1e-3f);
    // The timeline moved 0.25 s per frame too: 959 frames reach 239.75 s, still in Work.
    Runner().speedMs = 0.0f;
    // Pinning the heat at 10 percent keeps the player 180 m ahead, so roughly four minutes of
    // timeline can pass without a catch.
    Pin().heatPercent = 10.0f;
    runner().RunFrames(958);
    EXPECT_EQ(Police().CurrentIntensity(), IntervalIntensity::Work);
    // Frame 960 brings the timeline to exactly 240 s. Work covers [0, 240), so the end value
    // already belongs to the recovery.
    runner().Step();
    EXPECT_EQ(Police().CurrentIntensity(), IntervalIntensity::Recovery);
}

// The event marks a crossing, not a state. 79 to 81 fires, 85 is still above and stays silent, 78
// drops below and re-arms it, and 82 fires again, which makes two.
TEST_F(PursuitFrame, EncounterThresholdFiresOnEachRiseToEightyPercent) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f);
    for (float heat : {79.0f, 81.0f, 85.0f, 78.0f, 82.0f}) {
        Pin().heatPercent = heat;
        runner().Step();
    }
    EXPECT_EQ(rec.encounters, 2);
}

class PursuitCatch : public PursuitFixture {};

// The closed time has to be continuous. Eight closed frames, one open frame and nine closed ones
// add up to 2.125 s closed without a catch; the tenth frame in a row, at 1.25 s, brings it. An
// accumulating timer would have caught far earlier.
TEST_F(PursuitCatch, CatchNeedsTheGapClosedWithoutInterruptionForTheGraceTime) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 500);
    Pin().heatPercent = 110.0f;  // closed
    runner().RunFrames(8);       // 1.0 s
    Pin().heatPercent = 90.0f;   // open for one frame
    runner().Step();
    Pin().heatPercent = 110.0f;
    runner().RunFrames(9);  // 1.125 s: not yet
    EXPECT_EQ(rec.caught, 0);
    runner().Step();  // 1.25 s
    EXPECT_EQ(rec.caught, 1);
}

// The penalty is 0.2 of 500 = 100 gold. The reset places the police relative to the player's
// current position, so they can also move forward: from their start 50 m behind 1000 m they are
// put at 1255 m, 45 m behind 1300 m.
TEST_F(PursuitCatch, FirstCatchCostsAFifthOfTheGoldAndPutsThePoliceFortyFiveMetresBehind) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    Engine::LogCapture log;
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 500);
    session->DistanceCoveredMeters = 1300.0f;
    // Brings on the catch directly, without waiting for a closed gap and its grace time, so the
    // result depends only on the session values set above.
    Police().ForceCatch();
    EXPECT_EQ(session->GoldEarned, 400);
    EXPECT_EQ(rec.caught, 1);
    EXPECT_FLOAT_EQ(Police().PoliceRouteDistanceMeters(), 1300.0f - 45.0f);
    EXPECT_FLOAT_EQ(Police().Distance(), 45.0f / 200.0f);
    EXPECT_TRUE(log.ContainsExact("[PolicePresenceService] Caught! Count: 1"));
    EXPECT_TRUE(log.ContainsExact("[PolicePresenceService] Gold penalty: -100 → 400")) << log.Joined();
}

// 45 m behind 1020 m would be 975 m, but the reset stops at 1000 m, where the escape began, and
// leaves a gap of only 20 m. That limit is the escape's start and not the 950 m at which the
// police set out.
TEST_F(PursuitCatch, CatchEarlyInTheEscapeNeverPutsThePoliceBehindItsStart) {
    Boot({});
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 500);
    session->DistanceCoveredMeters = 1020.0f;
    Police().ForceCatch();
    EXPECT_FLOAT_EQ(Police().PoliceRouteDistanceMeters(), 1000.0f);
    EXPECT_FLOAT_EQ(Police().Distance(), 20.0f / 200.0f);
}

TEST_F(PursuitCatch, PenaltyFollowsThePerksRoundedHalfToEven) {
    struct Case {
        const char* name;
        std::vector<std::pair<Core::SkillEffectType, float>> perks;
        int gold;
        int after;
    };
    // The base fraction is 0.2, and a negative reduction adds to it: -0.05 gives 0.25 and -2.0
    // gives 2.2, which is cut to 1. A flat tax replaces the fraction and takes at most the gold
    // there is. Both halves are needed to pin the rounding: rounding halves up would turn 62.5
    // into 63, rounding them down would turn 63.5 into 63.
    const std::vector<Case> cases = {
        {"fraction 0.25, 62.5 -> 62", {{Core::SkillEffectType::GoldLossReduction, -0.05f}}, 250, 188},
        {"fraction 0.25, 63.5 -> 64", {{Core::SkillEffectType::GoldLossReduction, -0.05f}}, 254, 190},
        {"fraction 0.2 from the perk service", {}, 500, 400},
        {"flat tax above the gold", {{Core::SkillEffectType::FlatTax, 150.0f}}, 100, 0},
        {"flat tax below the gold", {{Core::SkillEffectType::FlatTax, 150.0f}}, 400, 250},
        {"fraction clamped to 1", {{Core::SkillEffectType::GoldLossReduction, -2.0f}}, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneSetup setup;
        setup.progression = true;
        setup.perks = c.perks;
        Boot(setup);
        auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, c.gold);
        Police().ForceCatch();
        EXPECT_EQ(session->GoldEarned, c.after);
    }
}

// The first catch is absorbed by the perk: no caught event, no gold lost, no step of the counter.
// The next one is logged as count 1 and costs the normal fifth, and the pursuit goes on because it
// is only the first that counts.
TEST_F(PursuitCatch, FreeEscapeForgivesOneCatchWithoutCountingIt) {
    SceneSetup setup;
    setup.progression = true;
    // Both effects work with a value of 0, so having the perk is enough and its amount plays no
    // part here.
    setup.perks = {{Core::SkillEffectType::FreeEscape, 0.0f}, {Core::SkillEffectType::FreeEscapeResetsHeat, 0.0f}};
    Boot(setup);
    Recorder rec;
    rec.Listen(Police());
    Engine::LogCapture log;
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 500);
    // At 1400 m there is room for a gap of 200 m, the least that gives a Distance of 1, without
    // going back past the escape's start at 1000 m.
    session->DistanceCoveredMeters = 1400.0f;

    Police().ForceCatch();
    EXPECT_TRUE(log.ContainsExact("[PolicePresenceService] Free escape — catch forgiven."));
    EXPECT_EQ(Police().Distance(), 1.0f);
    EXPECT_EQ(rec.caught, 0);
    EXPECT_EQ(session->GoldEarned, 500);

    Police().ForceCatch();  // the first counted catch
    EXPECT_EQ(rec.caught, 1);
    EXPECT_EQ(session->GoldEarned, 400);
    EXPECT_TRUE(log.ContainsExact("[PolicePresenceService] Caught! Count: 1"));
    EXPECT_TRUE(Police().IsActive());
}

// Without the second perk the forgiven catch still resets the police as a counted one does, to
// 1400 - 45 = 1355 m and a Distance of 0.225. The second call shows that the perk is used up.
TEST_F(PursuitCatch, FreeEscapeWithoutTheHeatResetPutsThePoliceFortyFiveMetresBehind) {
    SceneSetup setup;
    setup.progression = true;
    setup.perks = {{Core::SkillEffectType::FreeEscape, 0.0f}};
    Boot(setup);
    Recorder rec;
    rec.Listen(Police());
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 500);
    session->DistanceCoveredMeters = 1400.0f;

    Police().ForceCatch();
    EXPECT_NEAR(Police().Distance(), 45.0f / 200.0f, 1e-6f) << "the reset gap, not the heat-zero gap";
    EXPECT_NEAR(Police().PoliceRouteDistanceMeters(), 1400.0f - 45.0f, 1e-3f);
    EXPECT_EQ(rec.caught, 0);
    EXPECT_EQ(session->GoldEarned, 500);

    Police().ForceCatch();
    EXPECT_EQ(rec.caught, 1) << "one free escape per pursuit";
    EXPECT_EQ(session->GoldEarned, 400);
}

// The second counted catch takes another path than the first: it raises the forced end instead of
// a second caught event, and takes no more gold from the 400 left.
TEST_F(PursuitCatch, SecondCatchRaisesForcedEndThenAbortsTheRunWithoutAPenalty) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 500);
    Police().ForceCatch();
    ASSERT_EQ(session->GoldEarned, 400);
    Police().ForceCatch();
    EXPECT_EQ(rec.forcedEnd, 1);
    // The recorded InRun shows that listeners are told while the run still exists. The hub reaches
    // the main menu and drops its session only afterwards, so a listener can still read the run's
    // data.
    EXPECT_EQ(rec.order, (std::vector<std::string>{"caught", "forcedEnd:InRun"}));
    EXPECT_EQ(session->GoldEarned, 400);
    EXPECT_EQ(Hub().CurrentState(), GameState::MainMenu);
    EXPECT_EQ(Hub().CurrentSession(), nullptr);
    EXPECT_FALSE(Police().IsActive());
    Police().ForceCatch();  // inactive: nothing
    EXPECT_EQ(rec.forcedEnd, 1);
}

// With a GPS position available, a closed gap alone is not enough: the player must also be
// physically near the police point. 40 m is too far and 25 m is near enough, so the limit lies
// between the two.
TEST_F(PursuitCatch, ClosedGapCatchesOnlyOnceThePlayerIsNearThePolicePoint) {
    SceneSetup setup;
    setup.gps = true;
    Boot(setup);
    Recorder rec;
    rec.Listen(Police());
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 500);
    const Location::GpsLocationService& gps = *Location::GpsLocationService::Instance();
    // Routes north of the player whose far end (where the police point sits, 1000 m and more
    // along a short route) lies `meters` from the player.
    const auto routeEndingAt = [&gps](double meters) {
        // The waypoints differ from the player in latitude only, so one factor converts metres to
        // degrees and no correction for longitude is needed.
        const double degreesPerMeter = 1.0 / 111194.93;
        return std::vector<Core::GpsCoordinate>{{gps.Latitude() - 5.0 * degreesPerMeter, gps.Longitude()},
                                                {gps.Latitude() + meters * degreesPerMeter, gps.Longitude()}};
    };
    session->RouteWaypoints = routeEndingAt(40.0);
    Pin().heatPercent = 110.0f;  // closed
    // 3 s closed is more than twice the 1.25 s that brought a catch in the grace-time test, so
    // here only the spatial check can be holding it back.
    runner().RunFrames(8 * 3);
    EXPECT_EQ(rec.caught, 0);
    EXPECT_EQ(Police().Distance(), 0.0f);

    session->RouteWaypoints = routeEndingAt(25.0);  // a new route is measured again
    // One frame suffices, because the grace time had already run out while the spatial check
    // refused the catch; being too far away does not reset it.
    runner().Step();
    EXPECT_EQ(rec.caught, 1);

    // A route of one waypoint is no route to measure: the check passes, whatever the distance.
    session->RouteWaypoints = {{gps.Latitude() + 0.01, gps.Longitude()}};
    // The pinned heat keeps the gap closed right after the catch, yet the grace time starts again
    // from zero: nine frames are not enough and the tenth brings the second catch. That one shows
    // up as a forced end, so the caught count stays at 1.
    runner().RunFrames(9);  // 1.125 s closed again
    EXPECT_EQ(rec.caught, 1);
    runner().Step();
    EXPECT_EQ(rec.forcedEnd, 1);
}

class PursuitDemo : public PursuitFixture {};

// The beat is triggered by distance, not by time, and overrides the segment the timeline is in.
// From 140 m the runner needs 660 m / 4 m/s = 165 s to reach 800 m, which falls inside Recovery 3.
TEST_F(PursuitDemo, LateWorkBeatIsAnnouncedOnceAtItsDistanceAndRunsAtWorkSpeed) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    Engine::LogCapture log;
    // Demo protocol (40, 70) over an estimate of 910 m / 2 m/s = 455 s: Work 0, Recovery 1,
    // Work 2, Recovery 3 [150, 220), Work 4 ...; at 4 m/s from 140 m the runner reaches 800 m at 165 s.
    StartDemoEscape(1050.0f, 140.0f);
    Runner().speedMs = 4.0f;
    // Stops one frame short, at 799.5 m, so that the next step is the one that reaches the target
    // and an early beat would be noticed.
    runner().RunFrames(8 * 165 - 1);
    ASSERT_EQ(rec.segments.back().Index, 3);
    runner().Step();
    ASSERT_EQ(rec.segments.back().Index, PolicePresenceService::DemoLateWorkSegmentIndex);
    EXPECT_EQ(rec.segments.back(), IntervalSegment(IntervalIntensity::Work, 165.0f, 40.0f, 9001));
    EXPECT_TRUE(log.ContainsExact("[PolicePresenceService] Demo late Work beat at 800 m (target 800 m, 40s)."))
        << log.Joined();
    EXPECT_TRUE(Police().IsSurging());
    const float before = Police().PoliceRouteDistanceMeters();
    runner().Step();  // inside the timeline's Recovery 3, the beat drives the police at Work speed
    EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - before, 4.7f / 8.0f, 1e-4f);

    // Its 40 s count from the firing frame on: 320 frames later the timeline's segment at that time
    // takes over, and the beat never returns.
    runner().RunFrames(8 * 40 - 3);
    EXPECT_EQ(rec.segments.back().Index, PolicePresenceService::DemoLateWorkSegmentIndex);
    runner().Step();
    EXPECT_EQ(rec.segments.back(), IntervalSegment(IntervalIntensity::Recovery, 150.0f, 70.0f, 3));
    // Another 60 s with the runner well beyond 800 m, which would give the beat the chance to fire
    // again if it were tied only to the distance.
    runner().RunFrames(8 * 60);
    int beats = 0;
    for (const IntervalSegment& s : rec.segments) beats += s.Index == PolicePresenceService::DemoLateWorkSegmentIndex;
    EXPECT_EQ(beats, 1);
}

// In the demo, a release from a held Work segment does not use the accrued catch-up. The timeline
// jumps from about 120 s to the end of Work 2 at 150 s, and the police are put exactly 30 m behind
// the player, closer than the 45 m minimum of a normal release.
TEST_F(PursuitDemo, ReleaseDuringTheHeldWorkSegmentSkipsToItsEndAndSetsTheDemoGap) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    auto session = StartDemoEscape(1050.0f, 140.0f);
    Runner().speedMs = 4.0f;
    runner().RunFrames(8 * 120);  // inside Work 2 [110, 150)
    ASSERT_EQ(rec.segments.back().Index, 2);
    Police().EnterSpecialEventMode();
    Police().SetSpecialEventCatchUpPaused(false);
    runner().RunFrames(8 * 5);
    // Counted just before the exit, with no frame stepped in between, so a higher count afterwards
    // proves that the release itself announces the new gap.
    const size_t distances = rec.distances.size();
    Police().ExitSpecialEventMode();
    EXPECT_EQ(rec.segments.back(), IntervalSegment(IntervalIntensity::Recovery, 150.0f, 70.0f, 3));
    EXPECT_FLOAT_EQ(session->DistanceCoveredMeters - Police().PoliceRouteDistanceMeters(), 30.0f);
    EXPECT_FLOAT_EQ(Police().Distance(), 30.0f / 200.0f);
    EXPECT_GT(rec.distances.size(), distances);
    EXPECT_EQ(rec.distances.back(), Police().Distance());
}

class PursuitSpecialEvent : public PursuitFixture {};

TEST_F(PursuitSpecialEvent, HoldKeepsTheSegmentAndReleaseLetsThePoliceCatchUpToTheMinimumGap) {
    struct Case {
        float lead;      // player ahead of the police at release
        float expected;  // police advance at release
    };
    // 60 s of accrual at work 4.1 and cruise 2.0: 126 m, but never closer than 45 m to the player
    // (a player only 30 m ahead even gains 15 m).
    for (const Case& c : {Case{300.0f, 126.0f}, Case{100.0f, 55.0f}, Case{30.0f, -15.0f}}) {
        SCOPED_TRACE(c.lead);
        Boot({});
        auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 8000.0f, 1000.0f);
        Runner().speedMs = 6.0f;
        runner().RunFrames(8);
        Police().EnterSpecialEventMode();
        const IntervalIntensity held = Police().CurrentIntensity();
        // Entering the mode leaves accrual paused until it is switched on. Had these 30 s counted,
        // the release would add another 63 m and the first case would expect 189 m.
        runner().RunFrames(8 * 30);  // accrual paused: the police cruise, nothing accrues
        Police().SetSpecialEventCatchUpPaused(false);
        const float cruiseStart = Police().PoliceRouteDistanceMeters();
        runner().RunFrames(8 * 60);
        EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - cruiseStart, 60.0f * 2.0f, 1e-2f);
        EXPECT_EQ(Police().CurrentIntensity(), held);

        // Sets the lead directly, since the runner's 6 m/s during the hold would otherwise decide
        // it and the three cases would not differ.
        session->DistanceCoveredMeters = Police().PoliceRouteDistanceMeters() + c.lead;
        const float before = Police().PoliceRouteDistanceMeters();
        Police().ExitSpecialEventMode();
        EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - before, c.expected, 1e-2f);
        // Released: the police leave cruise for the segment's own speed.
        const float after = Police().PoliceRouteDistanceMeters();
        runner().Step();
        EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - after, 4.1f / 8.0f, 1e-3f);
    }
}

// 126 m have accrued and a lead of 300 m leaves room for all of it, so the switch is the only
// thing that can keep the police in place.
TEST_F(PursuitSpecialEvent, WithCatchUpSwitchedOffTheReleaseMovesNobody) {
    Boot({});
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 8000.0f, 1000.0f);
    Police().specialEventPoliceCatchUp = false;
    Runner().speedMs = 6.0f;
    runner().RunFrames(8);
    Police().EnterSpecialEventMode();
    Police().SetSpecialEventCatchUpPaused(false);
    runner().RunFrames(8 * 60);  // 60 s accrued
    session->DistanceCoveredMeters = Police().PoliceRouteDistanceMeters() + 300.0f;
    // Attached just before the release, so its empty list speaks for the exit alone and not for
    // the frames before it.
    Recorder rec;
    rec.Listen(Police());
    const float before = Police().PoliceRouteDistanceMeters();
    Police().ExitSpecialEventMode();
    EXPECT_EQ(Police().PoliceRouteDistanceMeters(), before);
    EXPECT_TRUE(rec.distances.empty()) << "no gap change to announce";
    runner().Step();
    EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - before, 4.1f / 8.0f, 1e-3f) << "released all the same";
}

// An exit with no hold before it must not pay out, change the segment or raise events. The step at
// 4.1 / 8 then shows that the police were not left at cruise speed.
TEST_F(PursuitSpecialEvent, ExitWithoutAnEnterOnlyClearsTheFlags) {
    Boot({});
    StartEscape(MissionTier::VaultRun, RunMode::Standard, 8000.0f, 1000.0f);
    Runner().speedMs = 6.0f;
    runner().RunFrames(8);
    Recorder rec;
    rec.Listen(Police());
    const float before = Police().PoliceRouteDistanceMeters();
    const IntervalIntensity intensity = Police().CurrentIntensity();
    Police().ExitSpecialEventMode();
    EXPECT_EQ(Police().PoliceRouteDistanceMeters(), before);
    EXPECT_EQ(Police().CurrentIntensity(), intensity);
    EXPECT_TRUE(rec.distances.empty());
    EXPECT_TRUE(rec.segments.empty());
    runner().Step();
    EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - before, 4.1f / 8.0f, 1e-3f) << "the segment's own speed";
}

// The single pause call stands for both halves of the mode: true enters it with accrual paused,
// false releases it. Without the extra call that resumes accrual, the same 60 s hold makes up
// nothing.
TEST_F(PursuitSpecialEvent, SetSpecialEventPauseEntersAndExits) {
    // 60 s of accrual at work 4.1 and cruise 2.0 make up 126 m at the release.
    struct Case {
        bool accrue;
        float expected;
    };
    for (const Case& c : {Case{false, 0.0f}, Case{true, 126.0f}}) {
        SCOPED_TRACE(c.accrue);
        Boot({});
        auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 8000.0f, 1000.0f);
        Runner().speedMs = 6.0f;
        runner().RunFrames(8);
        Police().SetSpecialEventPause(true);
        const IntervalIntensity held = Police().CurrentIntensity();
        if (c.accrue) Police().SetSpecialEventCatchUpPaused(false);
        const float cruiseStart = Police().PoliceRouteDistanceMeters();
        runner().RunFrames(8 * 60);
        EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - cruiseStart, 60.0f * 2.0f, 1e-2f) << "cruising";
        EXPECT_EQ(Police().CurrentIntensity(), held) << "the segment is held";

        // A lead of 300 m leaves 255 m above the 45 m minimum, so the 126 m are not cut short by
        // it.
        session->DistanceCoveredMeters = Police().PoliceRouteDistanceMeters() + 300.0f;
        const float before = Police().PoliceRouteDistanceMeters();
        Police().SetSpecialEventPause(false);
        EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - before, c.expected, 1e-2f);
        const float after = Police().PoliceRouteDistanceMeters();
        runner().Step();
        EXPECT_NEAR(Police().PoliceRouteDistanceMeters() - after, 4.1f / 8.0f, 1e-3f) << "released";
    }
}

class PursuitStop : public PursuitFixture {};

// Stopping freezes the pursuit where it is instead of resetting it, so Distance and the police
// position keep their last values for whoever still reads them.
TEST_F(PursuitStop, StopPursuitEndsItAndLeavesDistanceCountsAndFlags) {
    Boot({});
    Recorder rec;
    rec.Listen(Police());
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 8000.0f, 1000.0f, 500);
    session->DistanceCoveredMeters = 1400.0f;
    Runner().speedMs = 6.0f;
    runner().RunFrames(8);
    // Leaves the count at one, so a later catch on a live pursuit would be the second and end the
    // run. The state still being InRun after the ForceCatch below therefore shows that the call
    // did nothing.
    Police().ForceCatch();  // one counted catch
    ASSERT_EQ(rec.caught, 1);
    Police().EnterSpecialEventMode();
    const float distance = Police().Distance();
    const float police = Police().PoliceRouteDistanceMeters();

    Police().StopPursuit();
    EXPECT_FALSE(Police().IsActive());
    EXPECT_EQ(Police().Distance(), distance);
    // Taken after StopPursuit, so the comparison covers only the 10 s of frames that follow it.
    const size_t events = rec.distances.size();
    runner().RunFrames(80);
    EXPECT_EQ(Police().PoliceRouteDistanceMeters(), police) << "a stopped pursuit does not move";
    EXPECT_EQ(rec.distances.size(), events);
    Police().ForceCatch();
    EXPECT_EQ(rec.caught, 1) << "no catch without a pursuit";
    EXPECT_EQ(Hub().CurrentState(), GameState::InRun) << "stopping the pursuit does not end the run";

    // The special-event flags stand until they are cleared: the release still makes up nothing
    // (accrual stayed paused) and leaves the police where they stopped.
    Police().ExitSpecialEventMode();
    EXPECT_EQ(Police().PoliceRouteDistanceMeters(), police);
}

}  // namespace PursuitTest
