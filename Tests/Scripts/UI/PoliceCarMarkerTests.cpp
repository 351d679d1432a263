// The police car on the map: hidden until the pursuit runs, then standing on the route at the
// police's distance (exactly on its first frame, gliding after), turned along the route, with
// pulsing rings beneath it and beacons flashing in turn.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Time.h"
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

class PoliceCarMarkerTest : public PursuitTest::PursuitFixture {
protected:
    Tests::DrawnFrames drawn;  // every frame is drawn, as in a window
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
    void Escape() {
        auto session =
            StartEscape(Orvanta::Core::MissionTier::VaultRun, Orvanta::Core::RunMode::Standard, 2000.0f, 1000.0f);
        session->RouteWaypoints = {At(0, 0), At(0, 1000), At(1000, 1000), At(1000, 0)};
        cumulative = Orvanta::Routing::RoutePolyline::BuildCumulativeDistances(session->RouteWaypoints);
        route = session->RouteWaypoints;
    }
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

TEST_F(PoliceCarMarkerTest, HiddenWithoutAPursuitWithItsRingsBuiltAndStaggered) {
    Build(3);
    EXPECT_FALSE(car->activeSelf());
    ASSERT_EQ(marker->GlowRings().size(), 3u);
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
    const float d = std::max(Police().PoliceRouteDistanceMeters(), 0.0f);
    const glm::vec3 at = PoliceWorld(d);
    const glm::vec3 shown = car->transform().position();
    EXPECT_NEAR(shown.x, at.x, 0.05f);
    EXPECT_NEAR(shown.z, at.z, 0.05f);
    EXPECT_NEAR(shown.y, 0.5f + 2.0f * s, 1e-5f);
    EXPECT_NEAR(car->transform().localScale().x, 12.0f * s, 1e-5f);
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
    EXPECT_NEAR(marker->RedLightRenderer()->gameObject().transform().lossyScale().x, 0.5f * s, 1e-4f);

    Police().StopPursuit();
    runner().RunFrames(1);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_FALSE(ring.R->enabled());
    EXPECT_FALSE(marker->RedLightRenderer()->enabled());
    EXPECT_FALSE(marker->BlueLightRenderer()->enabled());
}

}  // namespace
