// The helicopter search as the director drives it: the circle and countdown sized from the
// police's Work speed along the route ahead, the demo run's scripted search, the entry flight
// without a countdown, escape and time-out (a catch), the jammer and its quota, cancellation by
// pause, and the searches that cannot start.
#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

namespace {

using Orvanta::Core::GpsCoordinate;
using Orvanta::Routing::RoutePolyline;
using Phase = SpecialEvents::HelicopterController::Phase;

// Equals the default frame time of Boot, so seconds divided by Dt gives a frame count: 29.5 s is
// 236 frames.
constexpr float Dt = 1.0f / 8.0f;

// Builds the segment the tests announce by hand. Its length feeds both the circle and the
// countdown, so a test picks 8 s or 4 s to reach the countdown's 10 s minimum.
IntervalSegment Work(int index, float seconds = 60.0f) {
    return IntervalSegment(IntervalIntensity::Work, 0.0f, seconds, index);
}

// The bearing is in degrees clockwise from north: 0 is north, 90 east and 180 south.
GpsCoordinate FromFix(double bearing, double meters) {
    return RoutePolyline::Destination(FixLatitude, FixLongitude, bearing, meters);
}

// A straight route north that passes the player's fix 1000 m after its start.
std::vector<GpsCoordinate> StraightRouteThroughTheFix() { return {FromFix(180.0, 1000.0), FromFix(0.0, 3000.0)}; }

// The player marker follows the GPS service, so `helicopter` needs `gps` here. Perks are not
// covered: a test that lists them must also turn on `progression`, or no perk service exists.
SceneSetup WithHelicopter() {
    SceneSetup setup;
    setup.director = true;
    setup.gps = true;
    setup.helicopter = true;
    return setup;
}

}  // namespace

// Tests call Boot first, then Escape, then Segment. Every accessor dereferences an object of the
// booted scene, so subscriptions too can only be added after Boot.
class HelicopterTest : public PursuitFixture {
protected:
    // The base class seeds the shared generator itself, so this seed must come after its SetUp to
    // take effect.
    void SetUp() override {
        PursuitFixture::SetUp();
        Engine::Random::Shared().InitState(99);
    }
    // An escape of a Vault run whose player stands at the fix, 1000 m along the route. The
    // pursuit's first Work segment, announced inside, is the director's breather; the test's
    // next Work segment starts a search.
    std::shared_ptr<RunSession> Escape(MissionTier tier = MissionTier::VaultRun) {
        // The route is replaced after the escape has begun. Its first point lies 1000 m south of
        // the fix, so the 1000 m covered and the GPS position name the same place.
        auto session = StartEscape(tier, RunMode::HotJob, 4000.0f, 1000.0f);
        session->RouteWaypoints = StraightRouteThroughTheFix();
        session->RouteLengthMeters = RoutePolyline::RouteLengthMeters(session->RouteWaypoints);
        return session;
    }
    // Raises the pursuit's event directly instead of waiting for its schedule. Listeners run
    // inside the call, so a test can check the search on the next line.
    void Segment(const IntervalSegment& segment) { Police().OnSegmentChanged.Invoke(segment); }
    // Frames until the helicopter has arrived (bounded).
    void FlyIn() {
        // 200 frames are 25 s, ten times the 2.5 s flight. The wait ends on any phase but
        // Entering, so the search may already be over and Idle on return; tests that need the
        // countdown check for Escaping.
        ASSERT_TRUE(runner().RunUntil([] { return Heli().CurrentPhase() != Phase::Entering; }, 200));
    }
    int catches = 0;
    void CountCatches() {
        Police().OnCaught.Add(this, [this] { ++catches; });
    }
};

TEST_F(HelicopterTest, CircleAndCountdownFollowTheWorkSpeedAlongTheRouteAhead) {
    struct Case {
        const char* name;
        float segmentSeconds;
        float radiusReduction;  // perk; 0 = none
        float centreNorthOfFix;
        bool winding;  // the route turns back, so its stretch stays near the centre
    };
    for (const Case& c :
         {Case{"straight", 60.0f, 0.0f, 0.0f, false}, Case{"reduced", 60.0f, 0.25f, 0.0f, false},
          Case{"short segment", 8.0f, 0.0f, 0.0f, false}, Case{"reduction above 1", 60.0f, 1.5f, 0.0f, false},
          Case{"winding", 60.0f, 0.0f, 0.0f, true}}) {
        SCOPED_TRACE(c.name);
        SceneSetup setup = WithHelicopter();
        if (c.radiusReduction > 0.0f) {
            setup.progression = true;
            setup.perks = {{Core::SkillEffectType::HelicopterRadiusReduction, c.radiusReduction}};
        }
        // Each case gets a fresh scene, as Boot shuts the previous one down; the session, perks
        // and spent state do not carry over.
        Boot(setup);
        auto session = Escape();
        if (c.winding) {
            // Out 90 m east and back, over and over: the farthest sample is 90 m from the centre.
            session->RouteWaypoints = {FromFix(180.0, 1000.0), FromFix(0.0, 0.0)};
            // Twenty round trips of 180 m put 3600 m of path after the fix, so a 60 s stretch ends
            // inside them at any Work speed below 60 m/s.
            for (int i = 0; i < 20; ++i) {
                session->RouteWaypoints.push_back(FromFix(90.0, 90.0));
                session->RouteWaypoints.push_back(FromFix(0.0, 0.0));
            }
        }
        const float v = Police().WorkSpeedMs();
        // At zero speed every expected radius would fall to the 100 m floor and the cases would no
        // longer differ.
        ASSERT_GT(v, 0.0f);
        Segment(Work(1, c.segmentSeconds));
        ASSERT_EQ(Heli().CurrentPhase(), Phase::Entering);
        // A reduction of 1.5 counts as 1, which brings the cap to 0 and leaves the 100 m floor.
        // With 0.25 and 60 s the cap is 45 s of police travel.
        const float r = std::min(c.radiusReduction, 1.0f);
        const float cap = v * c.segmentSeconds * (1.0f - r);
        // On the straight route the radius is 5 m less than the stretch. For the 8 s segment the
        // floor applies up to 13.125 m/s, since 8 x 13.125 - 5 = 100.
        const float expectedRadius = c.winding ? 100.0f : std::max(100.0f, cap - 5.0f);
        EXPECT_NEAR(Heli().RadiusMeters(), expectedRadius, 0.5f);
        EXPECT_NEAR(RoutePolyline::HaversineMeters(Heli().CenterLatitude(), Heli().CenterLongitude(), FixLatitude,
                                                   FixLongitude),
                    0.0, 0.5)
            << "the centre is the player's place on the route";
        EXPECT_EQ(HeliMarker().RadiusMeters(), Heli().RadiusMeters());
        // The countdown starts after the flight; it is the police's time for the stretch.
        FlyIn();
        // A reduction of 0.25 turns 60 s into 45 s, and the 8 s segment is raised to 10 s. A full
        // reduction would leave no time at all, so the whole segment length is expected instead.
        // The tolerance of 0.2 s allows for one frame already counted.
        const float expectedCountdown =
            c.radiusReduction >= 1.0f ? c.segmentSeconds : std::max(10.0f, c.segmentSeconds * (1.0f - r));
        EXPECT_NEAR(Heli().RemainingSeconds(), expectedCountdown, 0.2f);
    }
}

TEST_F(HelicopterTest, EntryFlightShowsNoCountdownAndAPlayerAlreadyOutsideEscapesRightAfterArrival) {
    Boot(WithHelicopter());
    auto session = Escape();
    // Only the covered distance moves; the GPS fix stays at 1000 m. The centre follows the
    // distance and the escape check follows the player's dot, so the two separate. The circle must
    // stay below 500 m, which holds for Work speeds under about 8.4 m/s.
    session->DistanceCoveredMeters = 1500.0f;  // the circle 500 m north of the player
    CountCatches();
    std::vector<std::string> labels;
    // A null label means the countdown is hidden. It is mapped to text because a std::string
    // cannot be built from null.
    Director().OnCountdownVisibilityChanged.Add(this,
                                                [&labels](const char* l) { labels.push_back(l ? l : "(hidden)"); });
    Segment(Work(1));
    ASSERT_TRUE(Director().IsActiveHelicopterEvent());
    EXPECT_EQ(Heli().CountdownLabel(), nullptr);
    EXPECT_EQ(Heli().RemainingSeconds(), -1.0f);
    // Ten frames are 1.25 s, half of the flight.
    runner().RunFrames(10);
    EXPECT_TRUE(labels.empty()) << "no countdown during the 2.5 s flight";
    EXPECT_TRUE(HeliMarker().IsDiscVisible());
    FlyIn();
    // FlyIn stops at the first frame that is no longer Entering, so the arrival and the escape are
    // decided in the same frame.
    EXPECT_FALSE(Director().HasActiveEvent()) << "the first late step after the arrival finds the player outside";
    EXPECT_EQ(Heli().CurrentPhase(), Phase::Idle);
    EXPECT_FALSE(HeliMarker().IsDiscVisible());
    EXPECT_EQ(catches, 0);
    EXPECT_EQ(Director().ResolvedSpecialCount(), 1);
}

TEST_F(HelicopterTest, ACountdownThatRunsOutWithThePlayerInsideIsACatch) {
    Boot(WithHelicopter());
    Escape();
    CountCatches();
    std::vector<std::string> labels;
    Director().OnCountdownVisibilityChanged.Add(this,
                                                [&labels](const char* l) { labels.push_back(l ? l : "(hidden)"); });
    // The 8 s segment gives the minimum countdown of 10 s, well within the 25 s waited below. The
    // player stands at the centre throughout.
    Segment(Work(1, 8.0f));
    FlyIn();
    ASSERT_EQ(Heli().CurrentPhase(), Phase::Escaping);
    ASSERT_TRUE(runner().RunUntil([] { return !Director().HasActiveEvent(); }, 200));
    EXPECT_EQ(catches, 1);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), SpecialEvents::HelicopterController::EscapeLabel);
    EXPECT_EQ(labels.back(), "(hidden)");
    EXPECT_FALSE(HeliMarker().IsDiscVisible());
}

TEST_F(HelicopterTest, JammerFreezesTheCountdownOnceAnEscapeAndIsHiddenInTheDemo) {
    SceneSetup setup = WithHelicopter();
    setup.progression = true;
    setup.perks = {{Core::SkillEffectType::HelicopterJammer, 0.0f}};  // duration 0: 30 s
    Boot(setup);
    Escape();
    // This speed raises only the covered distance. The GPS fix does not move, so the player stays
    // at the centre and cannot escape while the jam is measured.
    Runner().speedMs = 3.0f;  // ahead of the cruising police, which would catch a player standing still
    EXPECT_EQ(Heli().JamQuota(), 1);
    Segment(Work(1));
    EXPECT_TRUE(Director().CanJamHelicopter()) << "a jam may start during the entry flight";
    FlyIn();
    // One second of countdown passes first, so the frozen value is one that was already running
    // down.
    runner().RunFrames(8);
    const float frozen = Heli().RemainingSeconds();
    ASSERT_TRUE(Director().TryJamHelicopter());
    EXPECT_TRUE(Heli().IsJammed());
    EXPECT_TRUE(HeliMarker().IsJamPaused());
    EXPECT_STREQ(Heli().CountdownLabel(), SpecialEvents::HelicopterController::JammedLabel);
    EXPECT_FALSE(Director().CanJamHelicopter());
    // 236 frames end half a second before the 30 s jam does. The 8 frames after that reach 30.5 s,
    // so about half a second of countdown has run again, within the 2 s allowed below.
    runner().RunFrames(static_cast<int>(29.5f / Dt));
    EXPECT_TRUE(Heli().IsJammed());
    EXPECT_EQ(Heli().RemainingSeconds(), frozen) << "frozen while jammed";
    runner().RunFrames(8);
    EXPECT_FALSE(Heli().IsJammed());
    EXPECT_STREQ(Heli().CountdownLabel(), SpecialEvents::HelicopterController::EscapeLabel);
    EXPECT_LT(Heli().RemainingSeconds(), frozen) << "the countdown continues where it stopped";
    EXPECT_GT(Heli().RemainingSeconds(), frozen - 2.0f);

    // The one charge is spent for this escape: a second search cannot be jammed.
    Director().DebugTriggerHelicopter();
    ASSERT_TRUE(Director().IsActiveHelicopterEvent());
    EXPECT_FALSE(Director().CanJamHelicopter());
    EXPECT_FALSE(Director().TryJamHelicopter());
}

TEST_F(HelicopterTest, DemoRunStartsItsScriptedSearchAtTheDemoRoutesPlace) {
    SceneSetup setup = WithHelicopter();
    setup.progression = true;
    // The perk is granted on purpose: the quota of 0 below then comes from the demo run and not
    // from a missing perk.
    setup.perks = {{Core::SkillEffectType::HelicopterJammer, 0.0f}};
    Boot(setup);
    auto demo = std::make_shared<Core::DemoRouteDefinition>();
    demo->skipFirstWorkSegment = true;
    // The player has covered 1000 m, so this place is 50 m further north, which is the distance of
    // the centre from the fix checked below.
    demo->helicopterAtMeters = 1050.0f;
    Engine::LogCapture log;
    auto session = StartDemoEscape(4000.0f, 1000.0f, demo);
    session->RouteWaypoints = StraightRouteThroughTheFix();
    // The 4 s segment is shorter than the minimum, so the countdown after the flight must be 10 s.
    // The radius comes from the demo route's default and ignores the segment.
    Segment(Work(1, 4.0f));
    ASSERT_TRUE(Director().IsActiveHelicopterEvent()) << log.Joined();
    EXPECT_FLOAT_EQ(Heli().RadiusMeters(), Core::DemoRouteDefinition::DefaultHelicopterRadiusMeters);
    EXPECT_NEAR(
        RoutePolyline::HaversineMeters(Heli().CenterLatitude(), Heli().CenterLongitude(), FixLatitude, FixLongitude),
        50.0, 0.5);
    EXPECT_EQ(Heli().JamQuota(), 0) << "no jammer in the demo";
    EXPECT_FALSE(Director().CanJamHelicopter());
    FlyIn();
    EXPECT_NEAR(Heli().RemainingSeconds(), 10.0f, 0.2f) << "at least the minimum countdown";
}

TEST_F(HelicopterTest, PauseCancelsTheSearchWithoutAResolutionAndReleasesThePursuit) {
    Boot(WithHelicopter());
    Escape();
    int resolutions = 0;
    Heli().OnResolved.Add(this, [&resolutions](bool) { ++resolutions; });
    int jammerChanges = 0;
    Heli().OnJammerStateChanged.Add(this, [&jammerChanges] { ++jammerChanges; });
    Segment(Work(1));
    FlyIn();
    // Without this check the release after the pause would also pass if the pursuit had never been
    // held.
    ASSERT_TRUE(Police().IsInSpecialEventMode());
    Hub().PauseRun();
    EXPECT_EQ(Heli().CurrentPhase(), Phase::Idle);
    EXPECT_FALSE(Police().IsInSpecialEventMode()) << "the pursuit leaves its special-event mode";
    EXPECT_FALSE(Police().IsSpecialEventCatchUpPaused());
    EXPECT_FALSE(HeliMarker().IsDiscVisible());
    EXPECT_FALSE(HeliMarker().heliTransform->activeSelf());
    EXPECT_EQ(resolutions, 0);
    // One notification in all across start, flight and cancel, although this run has no jammer
    // perk.
    EXPECT_EQ(jammerChanges, 1);
    EXPECT_EQ(Director().ResolvedSpecialCount(), 0);
}

TEST_F(HelicopterTest, NoSearchInsideTheHackerWindowAndOneOnceItHasRunDown) {
    SceneSetup setup = WithHelicopter();
    setup.progression = true;
    setup.perks = {{Core::SkillEffectType::HackerPostVaultWindow, 2.0f}};
    Boot(setup);
    Escape();
    Runner().speedMs = 3.0f;
    Engine::LogCapture log;
    Segment(Work(1));
    EXPECT_FALSE(Director().HasActiveEvent());
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 0) << "the window keeps the helicopter out silently";
    // 16 frames cover the 2 s window and one more steps past it; the remaining time must then read
    // exactly 0, not a negative rest.
    runner().RunFrames(static_cast<int>(2.0f / Dt) + 1);
    ASSERT_EQ(Director().HelicopterBlockedSecondsRemaining(), 0.0f);
    Segment(Work(2));
    EXPECT_TRUE(Director().IsActiveHelicopterEvent());
}

TEST_F(HelicopterTest, SearchesThatCannotStartSucceedAtOnceAndQuickJobsNeverGetOne) {
    {
        SceneSetup setup = WithHelicopter();
        // With no marker the activation resolves as a success at once, so it counts as resolved
        // and no event stays active to hold the pursuit.
        setup.helicopterMarker = false;
        Boot(setup);
        Escape();
        Engine::LogCapture log;
        Segment(Work(1));
        EXPECT_TRUE(log.ContainsExact("[HelicopterController] No HelicopterMarker assigned — skipping activation."));
        EXPECT_FALSE(Director().HasActiveEvent());
        EXPECT_EQ(Director().ResolvedSpecialCount(), 1);
    }
    {
        SceneSetup setup = WithHelicopter();
        // The marker is present here, so the missing fix alone stops the search.
        setup.gps = false;
        Boot(setup);
        Escape();
        Engine::LogCapture log;
        Segment(Work(1));
        EXPECT_TRUE(log.ContainsExact("[HelicopterController] No GPS fix — skipping this activation."));
        EXPECT_EQ(Director().ResolvedSpecialCount(), 1);
    }
    Boot(WithHelicopter());
    // Availability is asked of the controller directly, so no run has to be started for each tier.
    for (MissionTier tier : {MissionTier::QuickJob, MissionTier::StreetSweep, MissionTier::DemoRun}) {
        EXPECT_EQ(Heli().IsAvailableForTier(tier), tier != MissionTier::QuickJob) << ToString(tier);
    }
}

}  // namespace PursuitTest
