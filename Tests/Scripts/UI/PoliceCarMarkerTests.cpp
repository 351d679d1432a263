// The police car on the map: hidden until the pursuit runs, then standing on the route at the
// police's distance (exactly on its first frame, gliding after), turned along the route, with
// pulsing rings beneath it and beacons flashing in turn.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/UI/PoliceCarMarker.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"
#include "Tests/Support/DrawnFrames.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Orvanta::Core::GpsCoordinate;
using Orvanta::UI::PoliceCarMarker;
using Tests::At;

// The tests drive a PoliceCarMarker through whole frames and compare what it shows with values
// worked out again from the route, the map scale and the clock. Build wires the scene and must
// come first; Escape then starts the pursuit and copies its route, which PoliceWorld reads. Where
// a DrawnFrames member exists each frame is also drawn, while the undrawn fixture gets a picture
// just when a test calls Render, so the two together separate per-frame state from drawing work.
class PoliceCarMarkerFixture : public PursuitTest::PursuitFixture {
protected:
    // Each call creates a new map, car and marker and points the fields at them, so a test may
    // build twice and then sees just the latest set.
    void Build(int rings = 2) {
        Boot({});
        map = &Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
        map->SetView({Tests::BaseLatitude, Tests::BaseLongitude}, 17.0f);
        car = &Engine::GameObject::Create("Car");
        red = &Engine::GameObject::Create("RedPoint", car);
        blue = &Engine::GameObject::Create("BluePoint", car);
        Engine::GameObject& object = Engine::GameObject::Create("PoliceCarMarker");
        object.SetActive(false);  // fields first, as the scene builder sets them before Awake
        marker = &object.AddComponent<PoliceCarMarker>();
        marker->map = map;
        marker->carTransform = car;
        marker->redLightPoint = red;
        marker->blueLightPoint = blue;
        marker->glowRingCount = rings;
        object.SetActive(true);
    }
    // Replaces the session's route with three legs: east, then north, then back west. Tests rely
    // on the first leg running straight east when they check the heading.
    void Escape() {
        auto session =
            StartEscape(Orvanta::Core::MissionTier::VaultRun, Orvanta::Core::RunMode::Standard, 2000.0f, 1000.0f);
        session->RouteWaypoints = {At(0, 0), At(0, 1000), At(1000, 1000), At(1000, 0)};
        cumulative = Orvanta::Routing::RoutePolyline::BuildCumulativeDistances(session->RouteWaypoints);
        // A copy: later edits to the session's waypoints don't reach it, so a test that moves the
        // route must assign it again before calling PoliceWorld.
        route = session->RouteWaypoints;
    }
    // The expected ground position, at height 0, for a distance along the copied route. It goes
    // through the same map conversion as other map points, which is what allows exact comparison
    // of x and z.
    glm::vec3 PoliceWorld(float distance) {
        const GpsCoordinate p = Orvanta::Routing::RoutePolyline::GpsAtDistance(route, cumulative, distance);
        return Orvanta::Map::GpsToWorld(*map, p.Latitude, p.Longitude, 0.0f);
    }

    Engine::TileMap* map = nullptr;
    Engine::GameObject *car = nullptr, *red = nullptr, *blue = nullptr;
    PoliceCarMarker* marker = nullptr;
    std::vector<GpsCoordinate> route;
    std::vector<float> cumulative;
};

class PoliceCarMarkerTest : public PoliceCarMarkerFixture {
protected:
    Tests::DrawnFrames drawn;  // every frame is drawn, as in a window
};

// Frames that nobody draws, as in a headless run without pictures.
using PoliceCarMarkerUndrawnTest = PoliceCarMarkerFixture;

TEST_F(PoliceCarMarkerTest, HiddenWithoutAPursuitWithItsRingsBuiltAndStaggered) {
    Build(3);
    EXPECT_FALSE(car->activeSelf());
    ASSERT_EQ(marker->GlowRings().size(), 3u);
    // Phases are spread by index over count, so the last of three rings starts two thirds into the
    // pulse.
    EXPECT_FLOAT_EQ(marker->GlowRings()[2].Phase, 2.0f / 3.0f);
    EXPECT_EQ(marker->GlowRings()[0].T->gameObject().name(), "PoliceGlow0");
    EXPECT_EQ(marker->GlowRings()[0].Mat->name, "PoliceGlowMat");
    runner().RunFrames(2);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_FALSE(marker->GlowRings()[0].R->enabled());
    EXPECT_EQ(marker->RedLightRenderer(), nullptr) << "beacons come with the first shown frame";
}

TEST_F(PoliceCarMarkerTest, StandsAtThePoliceOnItsFirstFrameThenGlidesAndFacesAlongTheRoute) {
    Build();
    Escape();
    ASSERT_TRUE(Police().IsActive());
    runner().RunFrames(1);
    ASSERT_TRUE(car->activeSelf());
    const float s = map->WorldRelativeScale();
    // A negative police distance counts as the start of the route, so the car is expected on the
    // first waypoint rather than before it.
    const float d = std::max(Police().PoliceRouteDistanceMeters(), 0.0f);
    const glm::vec3 at = PoliceWorld(d);
    const glm::vec3 shown = car->transform().position();
    EXPECT_EQ(shown.x, at.x) << "placed as every map point is";
    EXPECT_EQ(shown.z, at.z);
    // Height is a fixed 0.5 plus a part that follows the map scale: at a scale of 0.5 the car
    // stands at 1.5 and is 6 units wide.
    EXPECT_NEAR(shown.y, 0.5f + 2.0f * s, 1e-5f);
    EXPECT_NEAR(car->transform().localScale().x, 12.0f * s, 1e-5f);
    // The route turns north at about 1000 m, so the eastward heading is checked just while the
    // police are clearly short of that corner.
    if (d < 990.0f) {
        EXPECT_NEAR(car->transform().forward().x, 1.0f, 1e-3f) << "the first leg runs east";
    }
    const auto& ring = marker->GlowRings()[0];
    EXPECT_TRUE(ring.R->enabled());
    EXPECT_NEAR(ring.T->position().y, 0.05f * s, 1e-6f);
    ASSERT_NE(marker->RedLightRenderer(), nullptr);
    ASSERT_NE(marker->BlueLightRenderer(), nullptr);
    EXPECT_NE(marker->RedLightRenderer()->enabled(), marker->BlueLightRenderer()->enabled())
        << "exactly one beacon is lit";
    // World scale is measured because the light points hang under a car scaled by 12 * s. An
    // object below them needs a local scale of 0.5 / 12 to come out at 0.5 * s.
    EXPECT_NEAR(marker->RedLightRenderer()->gameObject().transform().lossyScale().x, 0.5f * s, 1e-4f);

    Police().StopPursuit();
    // The marker notices the stopped pursuit in its next frame, so one must run before the hidden
    // state is checked.
    runner().RunFrames(1);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_FALSE(ring.R->enabled());
    EXPECT_FALSE(marker->RedLightRenderer()->enabled());
    EXPECT_FALSE(marker->BlueLightRenderer()->enabled());
}

TEST_F(PoliceCarMarkerTest, RingsGrowAndFadeOverTheirPulseAndTheBeaconsTakeTurnsAtTheirRate) {
    struct Case {
        float flashHz;
        float period;  // of one red-and-blue cycle; below 0.1 Hz the rate is 0.1 Hz
    };
    for (const Case c : {Case{4.0f, 0.25f}, Case{0.0f, 10.0f}}) {
        SCOPED_TRACE(c.flashHz);
        Build();
        // Set after the marker is awake, so the rate has to be read as frames run and not stored
        // once at start.
        marker->lightFlashHz = c.flashHz;
        Escape();
        int redFrames = 0, blueFrames = 0;
        for (int frame = 0; frame < 96; ++frame) {
            runner().Step();
            const float now = Engine::Time::time();
            const float carSize = car->transform().localScale().x;
            for (const auto& ring : marker->GlowRings()) {
                // Where the ring is in its 1.2 second pulse, from 0 to 1. Phase 0.5 at 0.9 s gives
                // 0.5 + 0.75, wrapped to 0.25: the ring is 1.2 times the car's size with an alpha
                // of about 0.34.
                const float p = std::fmod(ring.Phase + now / 1.2f, 1.0f);
                EXPECT_NEAR(ring.T->localScale().x, carSize * (1.0f + 0.8f * p), 1e-3f * carSize) << now;
                EXPECT_NEAR(ring.Mat->GetColor("_BaseColor").a, 0.45f * (1.0f - p), 1e-3f) << now;
            }
            // Red takes the first half of the period, blue the second. With a period of 0.25 s, a
            // time of 0.40 s leaves 0.15, past the half at 0.125, so blue is lit.
            const float tau = std::fmod(now, c.period);
            const bool red = tau < c.period / 2.0f;
            EXPECT_EQ(marker->RedLightRenderer()->enabled(), red) << now;
            EXPECT_EQ(marker->BlueLightRenderer()->enabled(), !red) << now;
            (red ? redFrames : blueFrames)++;
        }
        // At the slowest rate one colour lasts 5 s, so these frames may not reach both colours;
        // just the fast case counts them.
        if (c.flashHz > 0.0f) {
            EXPECT_GT(redFrames, 20);
            EXPECT_GT(blueFrames, 20);
        }
    }
}

TEST_F(PoliceCarMarkerUndrawnTest, UndrawnFramesLeaveThePictureAloneAndTheNextDrawnFrameShowsTheLastPlacement) {
    Build();
    Escape();
    runner().RunFrames(30);
    ASSERT_TRUE(car->activeSelf()) << "what game code reads follows every frame";
    EXPECT_TRUE(marker->GlowRings()[0].R->enabled());
    EXPECT_EQ(car->transform().localScale(), glm::vec3(1.0f)) << "nothing drawn: the car's transform is untouched";
    ASSERT_NE(marker->RedLightRenderer(), nullptr);
    EXPECT_FALSE(marker->RedLightRenderer()->enabled() || marker->BlueLightRenderer()->enabled());

    // Draws without stepping, so game time stands still and the picture must come from the
    // placement the last frame left behind.
    Engine::Graphics::Render();
    const float s = map->WorldRelativeScale();
    // After 30 frames the gliding car may trail the police, so the expected spot comes from the
    // marker's own displayed coordinates and not from PoliceWorld.
    const glm::vec3 glide = Orvanta::Map::GpsToWorld(*map, marker->DisplayLatitude(), marker->DisplayLongitude(), 0.0f);
    const glm::vec3 shown = car->transform().position();
    EXPECT_EQ(shown.x, glide.x) << "where the glide stands after the last frame";
    EXPECT_EQ(shown.z, glide.z);
    // Compared exactly: regrouping this sum could change its rounding and fail the test.
    EXPECT_EQ(shown.y, 0.5f + (0.0f + s * 2.0f));
    EXPECT_EQ(car->transform().localScale().x, s * 12.0f);
    if (Police().PoliceRouteDistanceMeters() < 990.0f) {
        EXPECT_NEAR(car->transform().forward().x, 1.0f, 1e-3f) << "turned along the first leg";
    }
    EXPECT_NE(marker->RedLightRenderer()->enabled(), marker->BlueLightRenderer()->enabled());
    EXPECT_NEAR(marker->RedLightRenderer()->gameObject().transform().lossyScale().x, 0.5f * s, 1e-4f);

    Police().StopPursuit();
    runner().Step();
    Engine::Graphics::Render();
    EXPECT_FALSE(car->activeSelf());
    EXPECT_FALSE(marker->RedLightRenderer()->enabled() || marker->BlueLightRenderer()->enabled())
        << "a hidden car's beacons stay dark";
}

TEST_F(PoliceCarMarkerTest, TheCarClosesOnItsTargetExponentially) {
    Build();
    Escape();
    // The first frame places the car directly; the jump must come after it, or there would be no
    // glide to measure.
    runner().RunFrames(2);
    // The route moves 200 m north under the car: its target jumps, the shown car follows.
    auto session = Hub().CurrentSession();
    for (GpsCoordinate& p : session->RouteWaypoints) p.Latitude += 200.0 / 111111.0;
    route = session->RouteWaypoints;
    // Measured against the moved route while the car still stands on the old one, so this is the
    // full gap before any closing.
    const float before = glm::length(car->transform().position() - PoliceWorld(Police().PoliceRouteDistanceMeters()));
    runner().Step();
    const float after = glm::length(car->transform().position() - PoliceWorld(Police().PoliceRouteDistanceMeters()));
    // The exponential share stays between 0 and 1 however long the frame is: a product of 3 keeps
    // about 0.05 of the gap, where 1 - 3 would throw the car past its target.
    const float kept = std::exp(-marker->positionLerpSpeed * runner().dt());
    EXPECT_NEAR(after / before, kept, 0.02f) << "a share of e^(-k dt) of the gap is left, not 1 - k dt";
}

}  // namespace
