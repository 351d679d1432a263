// The player's dot: hidden until a fix with a ready map, seeded on the first fix, pulled by fresh
// matches and by the route in a run, smoothed, sized by the map's scale, pulsing, and coloured by
// the run's phase.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "Engine/Core/Time.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Map/MapboxPlayerMarker.h"
#include "Tests/Support/DrawnFrames.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Orvanta::Core::GameState;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Core::RunPhase;
using Orvanta::Map::MapboxPlayerMarker;
using Tests::At;

// The marker is created but left without references, so each test decides when Wire runs relative
// to the first fix and the map's first frame. The run fixture supplies the fixes, the hub and the
// frame stepping.
class PlayerMarkerTest : public Tests::RunFixture {
protected:
    void SetUp() override {
        Tests::RunFixture::SetUp();
        map = &Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
        map->SetView({Tests::BaseLatitude, Tests::BaseLongitude}, 17.0f);
        auto& object = Engine::GameObject::Create("PlayerMarker");
        marker = &object.AddComponent<MapboxPlayerMarker>();
    }
    void Wire(bool withMatching = false) {
        // The references are filled in while the marker is disabled, so that enabling it again
        // happens with its service, map and optional matching already in place.
        marker->SetEnabled(false);
        marker->locationService = gps;
        marker->map = map;
        if (withMatching) {
            matching = &Engine::GameObject::Create("Matching").AddComponent<Orvanta::Location::MapMatchingService>();
            // The service's own matching is off, so the match a test sees is the one it raises
            // itself through OnMatchedPositionUpdated.
            matching->enableMapMatching = false;
            marker->mapMatchingService = matching;
        }
        marker->SetEnabled(true);
    }
    // Metres from the position the marker is heading for, not the one it shows, to p. Smoothing
    // therefore does not enter the result, and pulls can be checked without waiting for the glide.
    double TargetDistanceTo(const GpsCoordinate& p) {
        double lat = 0, lon = 0;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a double.
        EXPECT_TRUE(marker->TryGetMapTargetPosition(lat, lon));
        return Orvanta::Map::HaversineMeters(lat, lon, p.Latitude, p.Longitude);
    }

    std::optional<Tests::DrawnFrames> drawn{std::in_place};  // every frame is drawn, as in a window
    Engine::TileMap* map = nullptr;
    MapboxPlayerMarker* marker = nullptr;
    Orvanta::Location::MapMatchingService* matching = nullptr;
};

TEST_F(PlayerMarkerTest, IsBuiltHiddenFromACoreAHighlightAndStaggeredRings) {
    EXPECT_FALSE(marker->IsShown());
    ASSERT_EQ(marker->Rings().size(), 3u);
    // The offset is the ring's index over the number of rings, so three rings start at 0, 1/3 and
    // 2/3 of a pulse.
    EXPECT_FLOAT_EQ(marker->Rings()[1].PhaseOffset, 1.0f / 3.0f);
    EXPECT_EQ(marker->Rings()[2].Transform->gameObject().name(), "PlayerMarkerRing2");
    EXPECT_EQ(marker->Rings()[0].Mat->name, "PlayerMarkerRingMat");
    EXPECT_EQ(marker->Rings()[0].Mat->GetColor("_BaseColor").a, 0.0f);
    // Starting from 1 makes the zeros below meaningful: they show that the failed call writes its
    // outputs rather than leaving them as they were.
    double lat = 1, lon = 1;
    EXPECT_FALSE(marker->TryGetMapTargetPosition(lat, lon));
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(lon, 0.0);
    EXPECT_EQ(marker->DisplayLatitude(), 0.0);
}

TEST_F(PlayerMarkerTest, TheFirstFixBeforeTheMapIsReadyShowsTheDotOnceTheMapIsInitialisedExactlyThere) {
    // The map starts on the frame after it was created: a fix raised now finds it not ready.
    Wire();
    // The marker now has a fix but no usable map, so it must stay hidden and keep the fix for
    // later.
    Fix(30.0, 40.0);
    EXPECT_FALSE(marker->IsShown());
    runner.RunFrames(1);
    EXPECT_TRUE(marker->IsShown());
    const GpsCoordinate p = At(30.0, 40.0);
    // Exact equality is intended. A dot that glided from its initial zeros would have covered only
    // a part of the way after one frame.
    EXPECT_EQ(marker->DisplayLatitude(), p.Latitude) << "no glide from (0, 0)";
    EXPECT_EQ(marker->DisplayLongitude(), p.Longitude);
    const glm::vec3 world = marker->gameObject().transform().position();
    const glm::vec3 expected = Orvanta::Map::GpsToWorld(*map, p.Latitude, p.Longitude, 0.0f);
    const float s = map->WorldRelativeScale();
    EXPECT_NEAR(world.x, expected.x, 1e-3f);
    EXPECT_NEAR(world.z, expected.z, 1e-3f);
    // Height and size both depend on the map's scale s: a fixed 0.5 plus 2 s above the plane, and
    // 12 s across.
    EXPECT_NEAR(world.y, 0.5f + 2.0f * s, 1e-5f);
    EXPECT_NEAR(marker->gameObject().transform().localScale().x, 12.0f * s, 1e-5f);
}

TEST_F(PlayerMarkerTest, SizeFollowsTheMapsScaleOnTheSameFrame) {
    Wire();
    runner.RunFrames(1);
    Fix(0.0, 0.0);
    runner.RunFrames(1);
    map->SetView(map->CenterLatitudeLongitude(), 18.0f);
    runner.RunFrames(1);
    // The scale is read after the zoom has changed, so a marker still sized for zoom 17 fails
    // here.
    EXPECT_NEAR(marker->gameObject().transform().localScale().x, 12.0f * map->WorldRelativeScale(), 1e-5f);
}

TEST_F(PlayerMarkerTest, GlidesTowardsANewFixAtTheLerpRate) {
    Wire();
    runner.RunFrames(1);
    Fix(0.0, 0.0);
    // No frame runs between the two fixes. The first one seeds the shown position and the second
    // moves only the target, so the glide starts exactly at the first fix.
    Fix(100.0, 0.0);
    const double startLat = marker->DisplayLatitude();
    const double targetLat = At(100.0, 0.0).Latitude;
    runner.RunFrames(1);
    // Exponential smoothing at rate 6 per second. With frames of 1/64 s, k = 1 - exp(-0.09375),
    // about 0.089, so the first frame covers roughly 8.9 of the 100 m.
    const double k = 1.0 - std::exp(-6.0 * Engine::Time::deltaTime());
    EXPECT_NEAR(marker->DisplayLatitude(), startLat + (targetLat - startLat) * k, 1e-12);
}

TEST_F(PlayerMarkerTest, AFreshMatchPullsLessAsItAgesAndNotAtAllAtTheFreshnessLimit) {
    Wire(true);
    runner.RunFrames(1);
    Fix(0.0, 0.0);
    const GpsCoordinate matched = At(0.0, 20.0);
    matching->OnMatchedPositionUpdated.Invoke(matched.Latitude, matched.Longitude);
    const GpsCoordinate gpsFix = At(0.0, 0.0);
    // The pull is 0.75 × (1 - age / 2 s). The match lies 20 m from the fix, so the target moves 15
    // m at age 0, 7.5 m after one second and nothing after two.
    EXPECT_NEAR(TargetDistanceTo(gpsFix), 20.0 * 0.75, 0.01);
    runner.RunFrames(64);  // one second at 1/64 s
    EXPECT_NEAR(TargetDistanceTo(gpsFix), 20.0 * 0.375, 0.01);
    runner.RunFrames(64);
    EXPECT_NEAR(TargetDistanceTo(gpsFix), 0.0, 1e-6) << "exactly matchFreshnessSec old no longer pulls";
}

TEST_F(PlayerMarkerTest, SnapsToTheRouteOnlyInRunAndWithinTheThreshold) {
    Wire();
    runner.RunFrames(1);
    // The fixes below lie north of the first leg, which runs due east along north = 0. The nearest
    // route point is thus straight south of them, and the distance to the route equals c.north.
    Run({At(0.0, 0.0), At(0.0, 200.0), At(100.0, 200.0)});
    ASSERT_EQ(hub->CurrentState(), GameState::InRun);
    struct Case {
        double north;
        bool snaps;
    };
    // One centimetre to either side of the 15 m threshold.
    for (const Case c : {Case{14.99, true}, Case{15.01, false}}) {
        Fix(c.north, 50.0);
        const double d = TargetDistanceTo(At(c.north, 50.0));
        // A snap blends 85 % of the way to the route: at 14.99 m the target moves about 12.74 m
        // and stays some 2.25 m off the line.
        if (c.snaps)
            EXPECT_NEAR(d, c.north * 0.85, 0.02) << c.north;
        else
            EXPECT_NEAR(d, 0.0, 1e-6) << c.north;
    }
    // Ten metres is well inside the threshold, so this fix would be pulled 8.5 m during a run. The
    // pause alone accounts for the zero distance.
    Fix(10.0, 50.0);
    hub->PauseRun();
    ASSERT_EQ(hub->CurrentState(), GameState::Paused);
    EXPECT_NEAR(TargetDistanceTo(At(10.0, 50.0)), 0.0, 1e-6) << "no snap while paused";
}

TEST(PlayerMarkerNearestPoint, ShortRoutesAndZeroLengthSegments) {
    const GpsCoordinate a = At(0.0, 0.0);
    // One waypoint makes no segment. The query point comes back with the largest float as its
    // distance, which no snap threshold can reach.
    const auto none = MapboxPlayerMarker::NearestPointOnRoute(a.Latitude, a.Longitude, {a});
    EXPECT_EQ(none.Distance, std::numeric_limits<float>::max());
    EXPECT_EQ(none.Latitude, a.Latitude);
    const GpsCoordinate b = At(10.0, 0.0);
    // Both ends are equal, so the segment's squared length is zero and a plain projection would
    // divide by it.
    const auto same = MapboxPlayerMarker::NearestPointOnRoute(a.Latitude, a.Longitude, {b, b});
    EXPECT_EQ(same.Latitude, b.Latitude) << "a zero-length segment projects to its start";
    EXPECT_NEAR(same.Distance, 10.0f, 0.01f);
}

TEST(PlayerMarkerNearestPoint, ABoundSkipsOnlySegmentsThatCouldNotBeNearer) {
    // Random walks around the base point; points a few metres off them and far from them.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-40.0, 40.0), off(-30.0, 30.0);
    for (int route = 0; route < 50; ++route) {
        std::vector<GpsCoordinate> waypoints;
        double north = 0.0, east = 0.0;
        for (int i = 0; i < 60; ++i) {
            waypoints.push_back(At(north, east));
            north += step(random);
            east += step(random);
        }
        for (int q = 0; q < 20; ++q) {
            // q * 3 runs from 0 to 57, inside the 60 waypoints, so the queries are spread along
            // the whole walk.
            const GpsCoordinate& near = waypoints[static_cast<size_t>(q * 3)];
            const GpsCoordinate p = At(off(random), off(random));
            // The random offset is drawn around the base point and carried over to the waypoint as
            // a difference in degrees. It reaches 30 m each way, so queries can fall on both sides
            // of the 15 m bound.
            const double lat = near.Latitude + (p.Latitude - At(0.0, 0.0).Latitude);
            const double lon = near.Longitude + (p.Longitude - At(0.0, 0.0).Longitude);
            const auto full = MapboxPlayerMarker::NearestPointOnRoute(lat, lon, waypoints);
            const auto bounded = MapboxPlayerMarker::NearestPointOnRoute(lat, lon, waypoints, 15.0f);
            // Within the bound, the bounded search must return the full scan's result exactly.
            // Beyond it the caller may rely only on the distance being above the bound, so the
            // position is not compared.
            if (full.Distance <= 15.0f) {
                EXPECT_EQ(bounded.Distance, full.Distance);
                EXPECT_EQ(bounded.Latitude, full.Latitude);
                EXPECT_EQ(bounded.Longitude, full.Longitude);
            } else {
                EXPECT_GT(bounded.Distance, 15.0f);
            }
        }
    }
}

TEST_F(PlayerMarkerTest, ASnapFollowingTheRunnerIsTheFullScansAtEveryStepAndSeesARouteChangedInPlace) {
    // A winding route of short and long segments, walked along in small steps a few metres to
    // either side, with jumps now and then: each snap must be the full scan's, bit for bit.
    Wire();
    runner.RunFrames(1);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> leg(-60.0, 60.0), wobble(-1.5, 1.5), jump(-40.0, 40.0);
    struct Metres {
        double north, east;
    };
    std::vector<Metres> points;  // the route's points, in metres from the base point
    std::vector<GpsCoordinate> route;
    Metres p{0.0, 0.0};
    for (int i = 0; i < 40; ++i) {
        points.push_back(p);
        route.push_back(At(p.north, p.east));
        // Every third leg has its northward part cut to a tenth, 6 m at most, which varies the
        // lengths and directions of the segments.
        p.north += leg(random) * (i % 3 == 0 ? 0.1 : 1.0);
        p.east += leg(random);
    }
    const std::shared_ptr<Orvanta::Core::RunSession> session = Run(route);
    ASSERT_EQ(hub->CurrentState(), GameState::InRun);
    Metres last{0.0, 0.0};
    // Computes the expected target from an unbounded scan and the marker's own threshold and
    // blend. The results are compared with EXPECT_EQ, so the blend must keep this form: an
    // algebraically equal one may differ in the last bit.
    const auto expectTheFullScansSnap = [&](double north, double east) {
        last = {north, east};
        Fix(north, east);
        const GpsCoordinate fix = At(north, east);
        const auto q = MapboxPlayerMarker::NearestPointOnRoute(fix.Latitude, fix.Longitude, session->RouteWaypoints);
        double lat = fix.Latitude, lon = fix.Longitude;
        if (q.Distance <= marker->routeSnapThresholdMeters) {
            lat += (q.Latitude - lat) * marker->routeSnapBlend;
            lon += (q.Longitude - lon) * marker->routeSnapBlend;
        }
        double targetLat = 0.0, targetLon = 0.0;
        ASSERT_TRUE(marker->TryGetMapTargetPosition(targetLat, targetLon));
        EXPECT_EQ(targetLat, lat) << north << ", " << east;
        EXPECT_EQ(targetLon, lon) << north << ", " << east;
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Metres from = points[i], to = points[i + 1];
        // Shifts the walk north by -10, -5, 0, 5 or 10 m in turn. With the wobble, a step stays
        // within about 11.6 m of its leg, so these steps do snap.
        const double side = static_cast<double>(i % 5) * 5.0 - 10.0;
        for (int step = 0; step < 12; ++step) {
            const double along = step / 12.0;
            expectTheFullScansSnap(from.north + (to.north - from.north) * along + side + wobble(random),
                                   from.east + (to.east - from.east) * along + wobble(random));
        }
        // Now and then the runner lands up to 40 m each way from the leg's end, where a search
        // that trusts the previous segment would miss the nearest one.
        if (i % 7 == 3) expectTheFullScansSnap(to.north + jump(random), to.east + jump(random));
        if (i == 20) {
            // The farthest point moves, within the same storage, to 3 m from the runner: the next
            // snap, half a metre on, finds the route there.
            size_t farthest = 0;
            for (size_t k = 0; k < points.size(); ++k)
                if (std::hypot(points[k].north - last.north, points[k].east - last.east) >
                    std::hypot(points[farthest].north - last.north, points[farthest].east - last.east))
                    farthest = k;
            // Both lists change together: the walk reads its later legs from points, while the
            // marker reads the session's waypoints. Assigning one element leaves the vector's size
            // and storage as they were, so neither reveals the change.
            points[farthest] = {last.north + 3.0, last.east + 3.0};
            session->RouteWaypoints[farthest] = At(points[farthest].north, points[farthest].east);
            expectTheFullScansSnap(last.north + 0.5, last.east);
        }
    }
}

TEST_F(PlayerMarkerTest, RingsPulseAndTheCoreTakesThePhaseColour) {
    Wire();
    runner.RunFrames(1);
    Fix(0.0, 0.0);
    runner.RunFrames(1);
    const MapboxPlayerMarker::RingInstance& ring = marker->Rings()[0];
    // Ring 0 has no phase offset, so p is simply the place in the 1.4 s pulse. At p = 0.5 the ring
    // has scale 1.8 and alpha 0.35; at the end it has grown to 2.5 and faded out.
    const float p = std::fmod(Engine::Time::time() / 1.4f, 1.0f);
    EXPECT_NEAR(ring.Transform->localScale().x, 1.1f + p * 1.4f, 1e-4f);
    EXPECT_NEAR(ring.Mat->GetColor("_BaseColor").a, 0.7f * (1.0f - p), 1e-4f);

    Run({At(0.0, 0.0), At(0.0, 200.0)});
    // Raising the event directly must recolour the core at once, before another frame. The rings
    // take the new colour on their next frame, hence the RunFrames before their check.
    hub->OnPhaseChanged.Invoke(RunPhase::Escape);
    EXPECT_EQ(marker->ActiveColor().g, 0.4f);
    const auto core = marker->gameObject().transform().GetChild(0)->gameObject().GetComponent<Engine::Renderer>();
    EXPECT_EQ(core->sharedMaterial()->GetColor("_BaseColor").g, 0.4f);
    runner.RunFrames(1);
    EXPECT_EQ(ring.Mat->GetColor("_BaseColor").g, 0.4f);
    // Going back to the main menu drops the escape colour even though no further phase change is
    // raised.
    hub->OnStateChanged.Invoke(GameState::MainMenu);
    EXPECT_EQ(marker->ActiveColor().g, 1.1f);
}

}  // namespace
