// The map's state as the game reads it: initialised once at start, its centre in both forms,
// zoom and scale, view changes with their bounds, and placement that inverts exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Map/TileMap.h"

namespace {

using Engine::LatLon;
using Engine::TileMap;
namespace WM = Engine::WebMercator;

// Drives a TileMap through its public calls on a headless runner and checks the state that it
// reports back. MakeMap builds the map on a fresh object and sets its view before any frame has
// run; the tests that need start-up then step the runner, while the others read the state straight
// after SetView. TearDown resets the engine after each test, so a reference from MakeMap is good
// only within the test that asked for it.
struct TileMapTest : ::testing::Test {
    Engine::HeadlessRunner runner;
    void TearDown() override { Engine::ResetForTests(); }

    TileMap& MakeMap(LatLon centre = {52.52, 13.405}, float zoom = 17.0f) {
        auto& object = Engine::GameObject::Create("Map");
        auto& map = object.AddComponent<TileMap>();
        map.SetView(centre, zoom);
        return map;
    }
};

TEST_F(TileMapTest, IsInitialisedAtStartAndSaysSoOnce) {
    auto& map = MakeMap();
    int raised = 0;
    bool readyInsideHandler = false;
    // The handler captures locals by reference, so it must fire while this test body is still
    // running, which RunFrames ensures.
    map.OnInitialized.Add(&map, [&] {
        ++raised;
        readyInsideHandler = map.IsInitialized();
    });
    EXPECT_FALSE(map.IsInitialized());
    // Initialisation comes with the frames, not with AddComponent or SetView. Three frames are run
    // because one could not show that the event stays at a single call.
    runner.RunFrames(3);
    EXPECT_TRUE(map.IsInitialized());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(readyInsideHandler);
}

TEST_F(TileMapTest, ReportsItsCentreZoomAndScale) {
    auto& map = MakeMap({52.52, 13.405}, 17.0f);
    // Exact equality holds because the asked latitude and longitude are kept as given; a centre
    // worked back from metres could differ in the last digits.
    EXPECT_EQ(map.CenterLatitudeLongitude().latitude, 52.52);
    EXPECT_EQ(map.CenterLatitudeLongitude().longitude, 13.405);
    EXPECT_NEAR(map.CenterMercator().x, 1492237.774083832, 1e-6);
    EXPECT_NEAR(map.CenterMercator().y, 6894699.801282422, 1e-6);
    EXPECT_EQ(map.Zoom(), 17.0f);
    EXPECT_EQ(map.TileZoom(), 17);
    // A zoom 17 tile is 305.748 Mercator metres wide and is drawn 128 units wide, so one metre
    // becomes about 0.4186 units.
    EXPECT_FLOAT_EQ(map.WorldRelativeScale(), static_cast<float>(128.0 / 305.748113140705));

    map.SetView({52.52, 13.405}, 18.0f);
    EXPECT_FLOAT_EQ(map.WorldRelativeScale(), static_cast<float>(2 * 128.0 / 305.748113140705))
        << "one zoom step doubles it";
    map.SetView({52.52, 13.405}, 17.5f);
    // Tiles exist at whole zooms only, so 17.5 takes its tiles from 17; rounding to the nearest
    // would give 18.
    EXPECT_EQ(map.TileZoom(), 17);
}

TEST_F(TileMapTest, ViewChangesStayOnTheMap) {
    auto& map = MakeMap();
    struct Case {
        LatLon asked;
        float zoom;
        LatLon centre;
        float zoomAfter;
    };
    // Latitude is clamped but longitude wraps into -180 up to, not including, 180: 190 - 360 =
    // -170, and 540 - 360 = 180, which then becomes -180.
    const Case cases[] = {
        {{48.1, 11.5}, 16.0f, {48.1, 11.5}, 16.0f},
        {{89.0, 0.0}, 17.0f, {WM::MaxLatitude, 0.0}, 17.0f},
        {{-89.0, 0.0}, 17.0f, {-WM::MaxLatitude, 0.0}, 17.0f},
        {{0.0, 190.0}, 17.0f, {0.0, -170.0}, 17.0f},
        {{0.0, -190.0}, 17.0f, {0.0, 170.0}, 17.0f},
        {{0.0, 180.0}, 17.0f, {0.0, -180.0}, 17.0f},
        {{0.0, 540.0}, 17.0f, {0.0, -180.0}, 17.0f},
        {{1.0, 2.0}, 30.0f, {1.0, 2.0}, TileMap::MaxZoom},
        {{1.0, 2.0}, -3.0f, {1.0, 2.0}, TileMap::MinZoom},
    };
    for (const auto& c : cases) {
        map.SetView(c.asked, c.zoom);
        EXPECT_NEAR(map.CenterLatitudeLongitude().latitude, c.centre.latitude, 1e-9);
        EXPECT_NEAR(map.CenterLatitudeLongitude().longitude, c.centre.longitude, 1e-9);
        EXPECT_EQ(map.Zoom(), c.zoomAfter);
        // The metres are compared exactly, as they must come from the corrected centre. Projecting
        // the asked position instead would fail for 190, whose x lies beyond the edge of the map.
        const auto m = WM::LatLonToMeters(map.CenterLatitudeLongitude());
        EXPECT_EQ(map.CenterMercator().x, m.x);
        EXPECT_EQ(map.CenterMercator().y, m.y);
    }
}

TEST_F(TileMapTest, AViewChangeThatIsNotANumberIsIgnoredWithAWarning) {
    auto& map = MakeMap({10.0, 20.0}, 17.0f);
    // The capture has to exist before the calls below, or their warnings would not be counted.
    Engine::LogCapture log;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each call has one bad value among good ones. The whole call is dropped: taking over just the
    // good parts would move the centre off 10, 20.
    map.SetView({nan, 0.0}, 17.0f);
    map.SetView({0.0, INFINITY}, 17.0f);
    map.SetView({0.0, 0.0}, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(map.CenterLatitudeLongitude().latitude, 10.0);
    EXPECT_EQ(map.CenterLatitudeLongitude().longitude, 20.0);
    EXPECT_EQ(map.Zoom(), 17.0f);
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 3);
}

TEST_F(TileMapTest, PlacementAndItsInverseAgree) {
    auto& map = MakeMap({52.52, 13.405}, 17.0f);
    const auto c = map.CenterMercator();
    const double s = map.WorldRelativeScale();
    // The centre lands at the origin; a point 1 km north of it at 1000 / cos(lat) × s.
    const auto centre = TileMap::LatLonToMercator(map.CenterLatitudeLongitude());
    EXPECT_EQ((centre.x - c.x) * s, 0.0);
    EXPECT_EQ((centre.y - c.y) * s, 0.0);
    // About 0.00898 degrees, the angle that 1000 m spans on a sphere of this radius.
    const double dLat = 1000.0 / WM::EarthRadiusMeters * 180.0 / 3.141592653589793;  // on the projection's sphere
    const auto north = TileMap::LatLonToMercator({52.52 + dLat, 13.405});
    // Taken at the middle latitude, the stretch is about 1.6436, so 1 km becomes some 1643.6
    // Mercator metres or 688 units. The tolerance is one centimetre in Mercator metres, scaled to
    // units like the value itself.
    EXPECT_NEAR((north.y - c.y) * s, 1000.0 / std::cos((52.52 + dLat / 2) * 3.141592653589793 / 180.0) * s, 0.01 * s);
    // A world point back to latitude/longitude.
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, std::pair{123.5, -77.25}, std::pair{-1000.0, 1000.0}}) {
        // World x runs east and world z north, so z is added to the Mercator y. Dividing by s
        // turns units into metres: 123.5 units are about 295 m.
        const LatLon p = TileMap::MercatorToLatLon({c.x + x / s, c.y + z / s});
        const auto m = TileMap::LatLonToMercator(p);
        EXPECT_NEAR((m.x - c.x) * s, x, 1e-6);
        EXPECT_NEAR((m.y - c.y) * s, z, 1e-6);
    }
}

TEST_F(TileMapTest, AnOfflineMapRequestsNothing) {
    auto& map = MakeMap();
    runner.RunFrames(2);
    EXPECT_TRUE(map.Loader().IsOffline());
    // Tiles are asked for directly as well, so the zero below does not rest on the frames alone.
    map.UpdateTiles(glm::dmat4(1.0));
    EXPECT_EQ(map.Loader().RequestsSent(), 0u);
}

}  // namespace
