// Off-route monitor: warning beyond 50 m with a 25 s grace time, return within 30 m, nothing
// between, a timer that stands still in poor GPS, one penalty of 15 % (half to even) per
// straying, and nothing at all before the Escape or after the run has finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Routing/OffRouteMonitor.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Orvanta::Core::GameState;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Routing::OffRouteMonitor;
using Tests::At;
using State = OffRouteMonitor::OffRouteState;

// Tests move the player with Fix and the clock with Seconds, then compare what the monitor raised,
// in order, through the events list. Ticks go into a counter instead, so that the expected lists
// hold state changes and penalties alone.
class OffRouteMonitorTest : public Tests::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        monitor = &Engine::GameObject::Create("OffRouteMonitor").AddComponent<OffRouteMonitor>();
        // One step runs before the listeners are added, so nothing raised during it can enter the
        // records.
        runner.Step();
        // The cast drops the fraction, so a full grace time of 25.0 reads "warning 25".
        monitor->OnOffRouteWarning.Add(this,
                                       [this](float s) { events.push_back("warning " + std::to_string(int(s))); });
        monitor->OnOffRouteConfirmed.Add(this,
                                         [this](int gold) { events.push_back("confirmed " + std::to_string(gold)); });
        monitor->OnRouteReturned.Add(this, [this] { events.push_back("returned"); });
        monitor->OnGraceTimerTick.Add(this, [this](float) { ++ticks; });
    }

    // A run in its Escape on a straight 1 km route east, with this much gold.
    std::shared_ptr<Orvanta::Core::RunSession> Escape(int gold) {
        // At takes metres north, then metres east, so Fix(40, 500) stands 40 m to the side of the
        // route's midpoint.
        auto session = Run({At(0, 0), At(0, 1000)}, 1);
        hub->AssignVaultGold();  // raises OnPhaseChanged(Escape)
        hub->TransitionToEscape();
        // Set after both transitions, so the penalty is worked out from exactly this amount
        // whatever they did to the gold.
        session->GoldEarned = gold;
        return session;
    }
    // 64 frames make a second, so 25 s are 1600 frames. One frame is then 1/64 s, which a float
    // holds exactly, and countdowns can end on exactly zero.
    void Seconds(float seconds) { runner.RunFrames(static_cast<int>(seconds * 64.0f)); }

    OffRouteMonitor* monitor = nullptr;
    std::vector<std::string> events;
    int ticks = 0;
    Engine::LogCapture logs;
};

TEST_F(OffRouteMonitorTest, LeavesBeyondFiftyReturnsWithinThirtyAndIgnoresTheBandBetween) {
    Escape(100);
    // 40 m lies between the two limits. Coming from OnRoute it raises no warning.
    Fix(40, 500);
    EXPECT_EQ(monitor->State(), State::OnRoute);
    Fix(51, 500);
    EXPECT_EQ(monitor->State(), State::Warning);
    EXPECT_FLOAT_EQ(monitor->GraceTimeRemaining(), 25.0f);
    EXPECT_NEAR(monitor->DistanceToRouteMeters(), 51.0f, 0.01f);
    // The same 40 m now keeps the warning up, because leaving it takes a distance within 30 m.
    // Without this gap, GPS jitter around a single limit would raise and clear warnings in turn.
    Fix(40, 500);
    EXPECT_EQ(monitor->State(), State::Warning);
    Fix(29, 500);
    EXPECT_EQ(monitor->State(), State::OnRoute);
    EXPECT_EQ(monitor->GraceTimeRemaining(), 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"warning 25", "returned"}));
    EXPECT_TRUE(logs.ContainsExact("[OffRouteMonitor] Off-route warning. 25s grace timer started."));
    EXPECT_TRUE(logs.ContainsExact("[OffRouteMonitor] Player returned to route."));
}

TEST_F(OffRouteMonitorTest, EveryFixIsJudgedByTheFullScansDistance) {
    // A zig-zag route; the fixes walk along it, hop ahead past many segments, stray and come back,
    // so that the segment the monitor tries first is often not the nearest. Its state and distance
    // must follow the full scan's distance of each fix, whatever the monitor skipped.
    std::vector<GpsCoordinate> route;
    for (int i = 0; i <= 40; ++i) route.push_back(At(i % 2 == 0 ? 0.0 : 60.0, 40.0 * i));
    auto session = Run(route, 1);
    hub->AssignVaultGold();
    hub->TransitionToEscape();
    Engine::Random random(5u);
    State expected = State::OnRoute;
    double east = 0.0;
    for (int fix = 0; fix < 400; ++fix) {
        east = fix % 50 == 49 ? random.Range(0.0f, 1600.0f) : east + 4.0;
        const double north = (fix / 25) % 3 == 2 ? random.Range(-120.0f, 180.0f) : random.Range(-10.0f, 70.0f);
        Fix(north, east);
        const GpsCoordinate p = At(north, east);
        const float d = OffRouteMonitor::DistanceToRoute(route, p.Latitude, p.Longitude);
        if (expected != State::OnRoute && d <= 30.0f) expected = State::OnRoute;
        if (expected == State::OnRoute && d > 50.0f) expected = State::Warning;
        ASSERT_EQ(monitor->State(), expected) << "fix " << fix << " at " << north << ", " << east;
        if (fix % 3 == 0) ASSERT_EQ(monitor->DistanceToRouteMeters(), d) << "fix " << fix;
    }
    EXPECT_NE(std::count(events.begin(), events.end(), "returned"), 0);
}

TEST_F(OffRouteMonitorTest, TheDistanceReadIsTheLastFixsToTheRouteAsItWasThen) {
    auto session = Escape(100);
    Fix(20, 500);
    session->RouteWaypoints[1] = At(20, 1000);  // the route changed in place after the fix
    EXPECT_NEAR(monitor->DistanceToRouteMeters(), 20.0f, 0.05f);
    Fix(20, 500);
    EXPECT_NEAR(monitor->DistanceToRouteMeters(), 10.0f, 0.05f);
}

TEST_F(OffRouteMonitorTest, GraceTimeRunsOutIntoOnePenaltyPerStraying) {
    auto session = Escape(250);
    Fix(60, 500);
    // One second short of the grace time: the warning still stands, and 24 ticks show one tick per
    // whole second rather than one per frame.
    Seconds(24.0f);
    EXPECT_EQ(monitor->State(), State::Warning);
    EXPECT_NEAR(monitor->GraceTimeRemaining(), 1.0f, 1e-4f);
    EXPECT_EQ(ticks, 24);
    Seconds(1.0f);
    EXPECT_EQ(monitor->State(), State::Confirmed);
    EXPECT_EQ(session->GoldEarned, 212) << "15 % of 250 is 37.5, rounded to even 38";
    EXPECT_TRUE(logs.ContainsExact("[OffRouteMonitor] Off-route confirmed. Gold penalty: -38 (remaining: 212)"));

    // Longer than a second full grace time, followed by a fix still further out. Neither may start
    // a new countdown while the state is Confirmed.
    Seconds(30.0f);
    Fix(80, 500);
    EXPECT_EQ(session->GoldEarned, 212) << "one penalty per straying";

    // Coming back onto the line ends the straying, so the next fix at 60 m opens a new one with
    // its own penalty: 15 % of the 212 left is 31.8, rounded to 32, which leaves 180.
    Fix(0, 500);
    Fix(60, 500);
    Seconds(25.0f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"warning 25", "confirmed 38", "returned", "warning 25", "confirmed 32"}));
    EXPECT_EQ(session->GoldEarned, 180);
}

TEST_F(OffRouteMonitorTest, PenaltyIsFifteenPercentRoundedHalfToEven) {
    struct Case {
        int gold;
        int penalty;
        int remaining;
    };
    // 15 % of 250 is 37.5 and becomes 38, 100 gives exactly 15, and 10 gives 1.5, which becomes 2.
    // With no gold the confirmation is still raised, with a penalty of 0.
    for (const Case& c : {Case{250, 38, 212}, Case{100, 15, 85}, Case{10, 2, 8}, Case{0, 0, 0}}) {
        auto session = Escape(c.gold);
        // The list lives as long as the fixture, so entries of the previous case would otherwise
        // remain in it.
        events.clear();
        Fix(60, 500);
        Seconds(25.0f);
        // Must stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(events.empty()) << c.gold;
        EXPECT_EQ(events.back(), "confirmed " + std::to_string(c.penalty)) << c.gold;
        EXPECT_EQ(session->GoldEarned, c.remaining) << c.gold;
        // The next case needs a monitor that is OnRoute again, because a straying already
        // confirmed is not charged twice.
        hub->GoToMainMenu();
    }
}

TEST_F(OffRouteMonitorTest, ConfirmationAfterTheLastTickLeftTheRunNamesNoRemainingGold) {
    // The last tick comes in the frame the grace time runs out, just before the confirmation; a
    // listener that leaves the run there leaves no session to take gold from.
    auto session = Escape(250);
    monitor->OnGraceTimerTick.Add(this, [this](float remaining) {
        // The exact comparison needs the last tick to carry precisely zero. With any remainder the
        // run would go on and the gold would drop to 212.
        if (remaining == 0.0f) hub->GoToMainMenu();
    });
    Fix(60, 500);
    Seconds(25.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"warning 25", "confirmed 0"}));
    // The test's own shared pointer keeps the session readable after the hub has let go of it.
    EXPECT_EQ(session->GoldEarned, 250);
    EXPECT_TRUE(logs.ContainsExact("[OffRouteMonitor] Off-route confirmed. Gold penalty: -0 (remaining: )"))
        << logs.Joined();
}

TEST_F(OffRouteMonitorTest, PoorGpsAccuracyPausesTheGraceTime) {
    Escape(100);
    Fix(60, 500);
    SetDeviceFix(60.0f);
    // Gives the location service time to pick up the new reading, which the next line confirms
    // before anything is measured.
    Seconds(1.0f);
    ASSERT_FLOAT_EQ(gps->Accuracy(), 60.0f);
    // Read after that second, because the countdown may have run on until the poor accuracy
    // arrived.
    const float before = monitor->GraceTimeRemaining();
    // Longer than the whole grace time, so a timer that merely slowed down would also show up.
    Seconds(30.0f);
    EXPECT_EQ(monitor->GraceTimeRemaining(), before);
    EXPECT_EQ(monitor->State(), State::Warning);
    SetDeviceFix(45.0f);
    // At most 25 s are left, so 26 s leave a margin for the 45 m reading to take effect.
    Seconds(26.0f);
    EXPECT_EQ(monitor->State(), State::Confirmed);
}

TEST_F(OffRouteMonitorTest, GraceTimeStandsStillWhileThePauseDialogIsOpen) {
    auto session = Escape(100);
    Fix(60, 500);
    Seconds(10.0f);
    hub->PauseRun();
    ASSERT_EQ(hub->CurrentState(), GameState::Paused);
    const float before = monitor->GraceTimeRemaining();
    const int ticksBefore = ticks;
    // Far more than the 15 s left, so a countdown that ignored the pause would confirm and take
    // gold here.
    Seconds(60.0f);
    EXPECT_EQ(monitor->GraceTimeRemaining(), before);
    EXPECT_EQ(ticks, ticksBefore);
    EXPECT_EQ(monitor->State(), State::Warning);
    EXPECT_EQ(session->GoldEarned, 100) << "no penalty while paused";

    hub->ResumeRun();
    // 10 s before the pause and 15 s after it make up the 25 s. Had the pause reset the timer, the
    // state would still be Warning.
    Seconds(15.0f);
    EXPECT_EQ(monitor->State(), State::Confirmed) << "the grace time runs on after the pause";
    EXPECT_EQ(session->GoldEarned, 85);
}

TEST_F(OffRouteMonitorTest, NothingHappensBeforeTheEscape) {
    // The run is left without the two hub calls that Escape makes, so it has not reached that
    // phase, though 80 m and 30 s would be enough for a penalty there.
    auto session = Run({At(0, 0), At(0, 1000)}, 1);
    session->GoldEarned = 100;
    Fix(80, 500);
    Seconds(30.0f);
    EXPECT_EQ(monitor->State(), State::OnRoute);
    EXPECT_TRUE(events.empty());
}

TEST_F(OffRouteMonitorTest, NothingHappensOnceTheRunHasFinished) {
    // A warning still running when the loop closes must not cut the gold that was just paid.
    auto session = Escape(250);
    Fix(60, 500);
    Seconds(10.0f);
    hub->FinishRun();
    ASSERT_EQ(hub->CurrentState(), GameState::RunFinished);
    // The warning had 15 s left, so a countdown that survived the finish would take its penalty
    // within this time.
    Seconds(30.0f);
    Fix(90, 500);
    EXPECT_EQ(session->GoldEarned, 250);
    // The state falls back without a "returned" event, as the list below shows.
    EXPECT_EQ(monitor->State(), State::OnRoute);
    EXPECT_EQ(events, (std::vector<std::string>{"warning 25"}));

    // Nor after the session is dropped, nor in the next run's Approach.
    hub->GoToMainMenu();
    Fix(90, 500);
    auto next = Run({At(0, 0), At(0, 1000)}, 1);
    next->GoldEarned = 40;
    Fix(90, 500);
    Seconds(30.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"warning 25"}));
}

TEST(OffRouteDistance, MeasuresToTheNearestPointOfAnySegment) {
    // The route runs 100 m east, then 100 m north. The point is 50 m north and 130 m east, so the
    // second segment is nearest, at 30 m, while the corner is about 58 m away.
    EXPECT_NEAR(OffRouteMonitor::DistanceToRoute({At(0, 0), At(0, 100), At(100, 100)}, At(50, 130).Latitude,
                                                 At(50, 130).Longitude),
                30.0f, 0.05f);
    const GpsCoordinate a = At(0, 0);
    EXPECT_NEAR(OffRouteMonitor::DistanceToRoute({a, a}, At(30, 40).Latitude, At(30, 40).Longitude), 50.0f, 0.05f)
        << "a segment of two identical points measures to that point";
    EXPECT_NEAR(OffRouteMonitor::DistanceToRoute({At(0, 0), At(0, 100)}, At(0, -20).Latitude, At(0, -20).Longitude),
                20.0f, 0.05f)
        << "beyond an end, to that end";
}

TEST(OffRouteDistance, ARouteChangedInPlaceIsMeasuredAsItIsNow) {
    // Same vector, same size, same storage: only its points moved. What a scan keeps of its last
    // route (the boxes round groups of segments) must not outlive the points.
    std::vector<GpsCoordinate> route;
    for (int i = 0; i < 20; ++i) route.push_back(At(0, 100.0 * i));
    const GpsCoordinate probe = At(0, -50);
    EXPECT_NEAR(OffRouteMonitor::DistanceToRoute(route, probe.Latitude, probe.Longitude), 50.0f, 0.05f);
    route[15] = At(3, -50);  // the far end comes back past the probe
    EXPECT_NEAR(OffRouteMonitor::DistanceToRoute(route, probe.Latitude, probe.Longitude), 3.0f, 0.05f);
}

}  // namespace

namespace {

// The distance as the rules give it: the nearest point of every segment, measured by haversine.
float DistanceToRouteEverySegment(const std::vector<Orvanta::Core::GpsCoordinate>& route, double lat, double lon) {
    using Orvanta::Routing::RoutePolyline;
    // Stays at this value for a route with fewer than two points, which has no segment to measure.
    float best = std::numeric_limits<float>::max();
    // Written as i + 1 < size because size() - 1 would wrap around on an empty route.
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const auto& a = route[i];
        const auto& b = route[i + 1];
        // A degree of longitude shrinks with the cosine of the latitude. Scaling by it makes both
        // axes comparable, so the projection below finds the right foot point.
        const double k = std::cos(a.Latitude * RoutePolyline::Pi / 180.0);
        const double dLat = b.Latitude - a.Latitude;
        const double dLon = (b.Longitude - a.Longitude) * k;
        const double len2 = dLat * dLat + dLon * dLon;
        // Remains 0 for a segment of practically no length, which then measures to its first point
        // and avoids a division by zero.
        double t = 0.0;
        if (len2 >= 1e-12)
            t = std::clamp(((lat - a.Latitude) * dLat + (lon - a.Longitude) * k * dLon) / len2, 0.0, 1.0);
        // Narrowed to float before the comparison, since the test demands an identical float
        // result.
        best = std::min(best, static_cast<float>(RoutePolyline::HaversineMeters(
                                  lat, lon, a.Latitude + dLat * t, a.Longitude + (b.Longitude - a.Longitude) * t)));
    }
    return best;
}

TEST(OffRouteDistance, SkippingFarSegmentsGivesExactlyTheFullScansResult) {
    // The skip relies on latitudes on the globe, which the route readers guarantee (they refuse a
    // point beyond ±90° or ±180°); routes by the poles and across the date line are on it too.
    struct Centre {
        double lat, lon;
    };
    const Centre centres[] = {{52.5, 13.4}, {89.99, 0.0}, {-89.99, 45.0}, {0.0, 179.999}, {-33.9, -179.9995}};
    // A fixed seed repeats the same routes and probes, so a reported trial can be run again.
    Engine::Random random(99u);
    for (int trial = 0; trial < 250; ++trial) {
        const Centre centre = centres[trial % 5];
        std::vector<Orvanta::Core::GpsCoordinate> route;
        // Clamps rather than wraps: a walk that passes a pole or the date line runs along the
        // border, which also yields repeated coordinates.
        auto onGlobe = [](double lat, double lon) {
            return Orvanta::Core::GpsCoordinate(std::clamp(lat, -90.0, 90.0), std::clamp(lon, -180.0, 180.0));
        };
        double lat = centre.lat + random.Range(-0.01f, 0.01f), lon = centre.lon + random.Range(-0.01f, 0.01f);
        const int points = random.Range(2, 400);
        for (int i = 0; i < points; ++i) {
            route.push_back(onGlobe(lat, lon));
            // The walk goes on from the unclamped position, so it can leave the globe's limits and
            // come back later.
            lat += random.Range(-0.0004f, 0.0004f);
            lon += random.Range(-0.0006f, 0.0006f);
            // Hits i = 7, 57, 107 and so on, repeating the point just added.
            if (i % 50 == 7) route.push_back(route.back());  // a zero-length segment
        }
        for (int probe = 0; probe < 20; ++probe) {
            // Latitude and longitude come from separately drawn waypoints, so a probe can lie
            // close to the route or well away from it. Both matter: near ones test the minimum,
            // far ones test which segments may be skipped.
            const auto probePoint =
                onGlobe(route[static_cast<size_t>(random.Range(0, static_cast<int>(route.size())))].Latitude +
                            random.Range(-0.002f, 0.002f),
                        route[static_cast<size_t>(random.Range(0, static_cast<int>(route.size())))].Longitude +
                            random.Range(-0.002f, 0.002f));
            const double pLat = probePoint.Latitude;
            const double pLon = probePoint.Longitude;
            // Exact equality, not a tolerance: a skip may save work but must not drop the segment
            // that holds the minimum.
            ASSERT_EQ(Orvanta::Routing::OffRouteMonitor::DistanceToRoute(route, pLat, pLon),
                      DistanceToRouteEverySegment(route, pLat, pLon))
                << "trial " << trial << " probe " << probe;
        }
    }
}

}  // namespace
