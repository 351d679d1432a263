// The helicopter search and the pursuit it holds: the hold and the catch-up accrual across the
// entry flight, a jam that ends before the arrival, the arrival itself and a cancel by pause; and
// what the late-frame step decides when an escape, a time-out and a jam meet in one frame.
#include <optional>

#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

namespace {

using Orvanta::Core::GpsCoordinate;
using Orvanta::Routing::RoutePolyline;
using Phase = SpecialEvents::HelicopterController::Phase;

constexpr float Dt = 1.0f / 8.0f;

GpsCoordinate FromFix(double bearing, double meters) {
    return RoutePolyline::Destination(FixLatitude, FixLongitude, bearing, meters);
}

}  // namespace

class HelicopterSearchPursuitTest : public PursuitFixture {
protected:
    // A jammer perk (the jam lasts `jamSeconds`; 0 = the default 30 s), two charges when asked.
    void BootWithJammer(float jamSeconds, bool twoCharges = false) {
        SceneSetup setup;
        setup.director = true;
        setup.gps = true;
        setup.helicopter = true;
        setup.progression = true;
        setup.perks = {{Core::SkillEffectType::HelicopterJammer, jamSeconds}};
        if (twoCharges) setup.perks.push_back({Core::SkillEffectType::DoubleJammerCharge, 0.0f});
        Boot(setup);
        // A route north through the player's fix, 1000 m along it: the circle is centred on the player.
        auto session = StartEscape(MissionTier::VaultRun, RunMode::HotJob, 4000.0f, 1000.0f);
        session->RouteWaypoints = {FromFix(180.0, 1000.0), FromFix(0.0, 3000.0)};
        session->RouteLengthMeters = RoutePolyline::RouteLengthMeters(session->RouteWaypoints);
        Runner().speedMs = 3.0f;  // ahead of the cruising police
        Heli().OnResolved.Add(this, [this](bool success) { outcome = success; });
    }
    void StartSearch() {
        Police().OnSegmentChanged.Invoke(IntervalSegment(IntervalIntensity::Work, 0.0f, 60.0f, 1));
        ASSERT_EQ(Heli().CurrentPhase(), Phase::Entering);
    }
    void FlyIn() {
        ASSERT_TRUE(runner().RunUntil([] { return Heli().CurrentPhase() != Phase::Entering; }, 200));
    }
    static bool PlayerOutside() {
        const auto& player = *Engine::FindFirstObjectByType<Orvanta::Map::MapboxPlayerMarker>();
        return HeliMarker().IsWorldPositionOutside(player.DisplayLatitude(), player.DisplayLongitude());
    }
    // The fix jumps 600 m north along the route; the dot follows over a few frames.
    void WalkThePlayerOutside() {
        location->SetLastData(FixAt(600.0));
        ASSERT_TRUE(runner().RunUntil([] { return PlayerOutside() || !Heli().IsEventActive(); }, 200));
    }
    std::optional<bool> outcome;
};

TEST_F(HelicopterSearchPursuitTest, TheSearchHoldsThePursuitAndItsCatchUpWaitsForTheArrivalUntilACancelReleasesBoth) {
    BootWithJammer(1.0f, /*twoCharges=*/true);
    ASSERT_FALSE(Police().IsInSpecialEventMode());

    StartSearch();
    EXPECT_TRUE(Police().IsInSpecialEventMode()) << "activation holds the timeline";
    EXPECT_TRUE(Police().IsSpecialEventCatchUpPaused()) << "no catch-up accrues during the entry flight";

    // A 1 s jam during the 2.5 s flight ends before the arrival: the accrual stays paused.
    ASSERT_TRUE(Heli().TryJam());
    ASSERT_TRUE(runner().RunUntil([] { return !Heli().IsJammed(); }, 40));
    ASSERT_EQ(Heli().CurrentPhase(), Phase::Entering);
    EXPECT_TRUE(Police().IsSpecialEventCatchUpPaused()) << "a jam ending in the flight resumes nothing";

    FlyIn();
    ASSERT_EQ(Heli().CurrentPhase(), Phase::Escaping);
    EXPECT_TRUE(Police().IsInSpecialEventMode());
    EXPECT_FALSE(Police().IsSpecialEventCatchUpPaused()) << "the arrival resumes the catch-up";

    ASSERT_TRUE(Heli().TryJam());
    EXPECT_TRUE(Police().IsSpecialEventCatchUpPaused()) << "a jam pauses the catch-up";
    runner().RunFrames(2);
    ASSERT_TRUE(Heli().IsJammed());

    Hub().PauseRun();  // cancels the search in the middle of the jam
    EXPECT_EQ(Heli().CurrentPhase(), Phase::Idle);
    EXPECT_FALSE(Police().IsInSpecialEventMode()) << "the cancel releases the hold";
    EXPECT_FALSE(Police().IsSpecialEventCatchUpPaused());
    EXPECT_FALSE(Heli().IsJammed()) << "the cancel ends the jam";
    EXPECT_FALSE(HeliMarker().IsJamPaused());
    EXPECT_FALSE(outcome.has_value()) << "a cancel resolves nothing";
}

TEST_F(HelicopterSearchPursuitTest, EscapeTimeOutAndJamInOneFrame) {
    // Each case starts with the player inside the circle right after the arrival; the steps run
    // in this order, acting for the director where a frame's own tick would take too long, and
    // then one frame decides.
    struct Case {
        const char* name;
        bool timeOutBeforeJam;  // the countdown runs out
        bool jam;
        bool walkOutside;  // while jammed, when jamming
        bool endJam;
        bool timeOutAfter;  // the countdown runs out in the frame the player is outside
        std::optional<bool> expected;
    };
    for (const Case& c : {
             Case{"a time-out inside is a failure", true, false, false, false, false, false},
             Case{"an escape and a time-out in one frame count as the escape", false, true, true, true, true, true},
             Case{"no escape while jammed", false, true, true, false, false, std::nullopt},
             Case{"a jam clears a pending time-out", true, true, false, false, false, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        outcome.reset();
        BootWithJammer(0.0f);
        StartSearch();
        FlyIn();
        ASSERT_EQ(Heli().CurrentPhase(), Phase::Escaping);
        ASSERT_FALSE(PlayerOutside());
        if (c.timeOutBeforeJam) Heli().Tick(Heli().RemainingSeconds() + Dt);
        if (c.jam) ASSERT_TRUE(Heli().TryJam());
        if (c.walkOutside) {
            WalkThePlayerOutside();
            ASSERT_TRUE(PlayerOutside());
        }
        if (c.endJam) {
            Heli().Tick(SpecialEvents::HelicopterController::FallbackJamSeconds + Dt);
            ASSERT_FALSE(Heli().IsJammed());
        }
        if (c.timeOutAfter) Heli().Tick(Heli().RemainingSeconds() + Dt);
        runner().Step();
        EXPECT_EQ(outcome, c.expected);
        EXPECT_EQ(Heli().IsEventActive(), !c.expected.has_value());
    }
}

}  // namespace PursuitTest
