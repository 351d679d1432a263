// Which tiles a camera sees: the footprint of the frustum on the map plane, and the tiles it
// touches, for straight-down and tilted cameras, at the world's edges and at the antimeridian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <vector>

#include "Engine/Map/TileCoverage.h"
#include "Engine/Map/WebMercator.h"

namespace {

using Engine::LatLon;
using Engine::MercatorMeters;
using Engine::TileCoverageInput;
using Engine::TileId;
namespace WM = Engine::WebMercator;
namespace Coverage = Engine::TileCoverage;

// Width over height of an upright screen, 0.45.
constexpr double Aspect = 1080.0 / 2400.0;
// Units per Mercator metre: multiplying metres by it gives scene units, and dividing units by it
// gives metres.
constexpr double Scale = 128.0 / 305.748113140705;  // a zoom-17 tile is 128 units

// The map camera of the game: above the origin's south at `height`, tilted `tiltDegrees` off
// vertical, looking at the origin; x east, y up, z north (left-handed).
glm::dmat4 MapCamera(double height, double tiltDegrees, double fovYDegrees = 60.0, double farClip = 3000.0) {
    const double tilt = tiltDegrees * std::numbers::pi / 180.0;
    // Moving the eye south by tan(tilt) times the height makes the line to the origin lean by
    // exactly the tilt. At height 500 and 20° that is z = -182.0.
    const glm::dvec3 eye(0.0, height, -std::tan(tilt) * height);
    // Looking straight down, the view direction is parallel to the y axis, and lookAt cannot build
    // a basis from two parallel vectors. North is used as up instead.
    const glm::dvec3 up = tiltDegrees == 0.0 ? glm::dvec3(0, 0, 1) : glm::dvec3(0, 1, 0);
    const glm::dmat4 view = glm::lookAtLH(eye, glm::dvec3(0.0), up);
    // The NO form maps depth to -1 at the near plane and 1 at the far plane; the check below
    // relies on these two values when it goes back from screen to world.
    const glm::dmat4 projection = glm::perspectiveLH_NO(fovYDegrees * std::numbers::pi / 180.0, Aspect, 0.3, farClip);
    return projection * view;
}

bool Contains(const std::vector<TileId>& tiles, const TileId& tile) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

// The tile under every point of the view that sees the plane must be in the list.
void ExpectEveryVisiblePointCovered(const TileCoverageInput& input, const std::vector<TileId>& tiles) {
    // Finds the visible ground by casting rays through the inverse matrix, without using the
    // footprint code under test. The grid has 41 by 41 rays.
    const glm::dmat4 inverse = glm::inverse(input.viewProjection);
    int hits = 0;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            // Runs from -1 at index 0 through 0 at index 20 to 1 at index 40, so the borders of
            // the view are tested too.
            const double nx = -1.0 + i / 20.0, ny = -1.0 + j / 20.0;
            glm::dvec4 a = inverse * glm::dvec4(nx, ny, -1.0, 1.0);
            glm::dvec4 b = inverse * glm::dvec4(nx, ny, 1.0, 1.0);
            // The inverse of a perspective matrix gives points with w other than 1, so the
            // division is needed to get world positions.
            const glm::dvec3 p = glm::dvec3(a) / a.w, q = glm::dvec3(b) / b.w;
            // Passing this check also means that the two heights differ, so the division below is
            // never by zero.
            if ((p.y > 0) == (q.y > 0)) continue;  // this ray ends before the plane
            // With p.y = 30 and q.y = -10 the factor is 30 / 40 = 0.75, and the height there is 30
            // - 40 * 0.75 = 0.
            const glm::dvec3 hit = p + (q - p) * (p.y / (p.y - q.y));
            // Scene z points north and becomes Mercator y; the scale turns units into metres.
            const MercatorMeters m{input.centre.x + hit.x / input.scale, input.centre.y + hit.z / input.scale};
            const TileId tile = WM::TileAt(m, input.zoom);
            ++hits;
            EXPECT_TRUE(Contains(tiles, tile))
                << "tile " << tile.ToString() << " under (" << hit.x << ", " << hit.z << ")";
        }
    }
    // Without enough hits the loop would pass without having checked anything.
    EXPECT_GT(hits, 100);
}

TEST(TileCoverageTest, StraightDownTheFootprintIsTheViewRectangle) {
    const auto footprint = Coverage::GroundFootprint(MapCamera(500.0, 0.0));
    ASSERT_EQ(footprint.size(), 4u);
    // Half of the 60° field of view is 30°, or pi/6: 500 * 0.577 gives 288.7, and times 0.45 a
    // half width of 129.9.
    const double halfHeight = 500.0 * std::tan(std::numbers::pi / 6.0);
    const double halfWidth = halfHeight * Aspect;
    for (const auto& p : footprint) {
        EXPECT_NEAR(std::abs(p.x), halfWidth, 1e-6);
        EXPECT_NEAR(std::abs(p.y), halfHeight, 1e-6);
    }
}

TEST(TileCoverageTest, ATiltedCameraSeesFartherNorthThanSouth) {
    const auto footprint = Coverage::GroundFootprint(MapCamera(500.0, 20.0));
    ASSERT_GE(footprint.size(), 4u);
    double south = 0, north = 0, nearWidth = 0, farWidth = 0;
    // Finds both ends first, because the widths below are measured at these rows. Starting from
    // zero works since the camera looks at the origin and the footprint reaches to both sides of
    // it.
    for (const auto& p : footprint) south = std::min(south, p.y), north = std::max(north, p.y);
    for (const auto& p : footprint) {
        // Doubling one side gives the full width because the view is symmetric about x = 0.
        if (std::abs(p.y - south) < 1e-6) nearWidth = std::max(nearWidth, 2 * std::abs(p.x));
        if (std::abs(p.y - north) < 1e-6) farWidth = std::max(farWidth, 2 * std::abs(p.x));
    }
    // The view's lower edge points 10° behind the vertical, its upper edge 50° ahead of it.
    EXPECT_NEAR(south,
                -500.0 * std::tan(20.0 * std::numbers::pi / 180.0) - 500.0 * std::tan(10.0 * std::numbers::pi / 180.0),
                1e-6);
    // The eye stands at z = -182.0, so the view meets the plane from about -270.1 in the south to
    // 413.9 in the north.
    EXPECT_NEAR(north,
                -500.0 * std::tan(20.0 * std::numbers::pi / 180.0) + 500.0 * std::tan(50.0 * std::numbers::pi / 180.0),
                1e-6);
    // The widths grow with the distance from the eye, in the ratio cos 10° / cos 50°, which is
    // about 1.53.
    EXPECT_GT(farWidth, nearWidth * 1.5) << "a trapezoid, wider where it is farther";
}

TEST(TileCoverageTest, AViewThatEndsAboveTheHorizonIsCutAtTheFarPlane) {
    // A tilt of 80° plus half the field of view is 110° from straight down, so the upper rays
    // never meet the plane.
    const auto footprint = Coverage::GroundFootprint(MapCamera(500.0, 80.0, 60.0, 3000.0));
    ASSERT_GE(footprint.size(), 3u);
    const glm::dvec2 eye(0.0, -500.0 * std::tan(80.0 * std::numbers::pi / 180.0));
    // A corner of the far plane lies farther from the eye than its depth of 3000, by sqrt(1 +
    // tan²30° + (0.45 * tan 30°)²), about 1.18. The limit of 1.2 leaves room for that.
    for (const auto& p : footprint) EXPECT_LE(glm::length(p - eye), 3000.0 * 1.2);
}

TEST(TileCoverageTest, ACameraThatLooksUpSeesNoGround) {
    // The view points almost straight up, so north serves as the up vector here as well.
    const glm::dmat4 view = glm::lookAtLH(glm::dvec3(0, 10, 0), glm::dvec3(0, 20, 1), glm::dvec3(0, 0, 1));
    const glm::dmat4 vp = glm::perspectiveLH_NO(0.5, Aspect, 0.3, 100.0) * view;
    EXPECT_TRUE(Coverage::GroundFootprint(vp).empty());
    EXPECT_TRUE(Coverage::TilesInView({.viewProjection = vp, .centre = {}, .scale = Scale, .zoom = 17}).empty());
}

TEST(TileCoverageTest, AViewInsideOneTileAsksForThatTileAlone) {
    // Centre in the middle of Berlin's zoom-17 tile, a camera low enough to see less than it.
    const TileId berlin{17, 70416, 42985};
    const MercatorMeters nw = WM::TileNorthWest(berlin);
    // Half a tile is 64 units in the scene. At height 80 the view reaches 46.2 units north and
    // south and 20.8 east and west, so it stays inside. Mercator y grows northwards, which is why
    // the half is subtracted from the north edge.
    const double half = WM::TileSizeMeters(17) / 2;
    const TileCoverageInput input{
        .viewProjection = MapCamera(80.0, 0.0), .centre = {nw.x + half, nw.y - half}, .scale = Scale, .zoom = 17};
    EXPECT_EQ(Coverage::TilesInView(input), std::vector<TileId>{berlin});
}

TEST(TileCoverageTest, AViewOnATileCornerAsksForTheFourAroundIt) {
    const TileId berlin{17, 70416, 42985};
    // The same reach of 46.2 and 20.8 units now crosses both borders at the corner but ends well
    // before the next tile 128 units away.
    const TileCoverageInput input{
        .viewProjection = MapCamera(80.0, 0.0), .centre = WM::TileNorthWest(berlin), .scale = Scale, .zoom = 17};
    const auto tiles = Coverage::TilesInView(input);
    ASSERT_EQ(tiles.size(), 4u);
    for (const TileId t :
         {TileId{17, 70416, 42985}, TileId{17, 70415, 42985}, TileId{17, 70416, 42984}, TileId{17, 70415, 42984}})
        EXPECT_TRUE(Contains(tiles, t)) << t.ToString();
}

// Height is in scene units and tilt in degrees from vertical, as MapCamera takes them.
struct ViewCase {
    const char* name;
    double height, tilt;
    LatLon centre;
};

TEST(TileCoverageTest, EveryPointInViewLiesOnARequestedTileNearestFirst) {
    // The centres lie in different quarters of the world, so both signs of latitude and longitude
    // are used. The last is about 11 metres from the point where the equator and the zero meridian
    // meet, which is a corner of four tiles.
    const ViewCase cases[] = {
        {"default view", 500.0, 20.0, {52.52, 13.405}},        {"closest zoom", 80.0, 20.0, {52.52, 13.405}},
        {"farthest zoom", 1000.0, 20.0, {-33.8688, 151.2093}}, {"straight down", 500.0, 0.0, {40.7128, -74.006}},
        {"steep tilt", 500.0, 45.0, {0.0001, 0.0001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TileCoverageInput input{.viewProjection = MapCamera(c.height, c.tilt),
                                      .centre = WM::LatLonToMeters(c.centre),
                                      .scale = Scale,
                                      .zoom = 17};
        const auto tiles = Coverage::TilesInView(input);
        ASSERT_FALSE(tiles.empty());
        EXPECT_EQ(tiles.front(), WM::TileAt(input.centre, 17)) << "the centre's tile comes first";
        ExpectEveryVisiblePointCovered(input, tiles);
        // Compares each pair once, since a tile listed twice would pass the coverage check
        // unnoticed.
        for (std::size_t i = 0; i < tiles.size(); ++i)
            for (std::size_t j = i + 1; j < tiles.size(); ++j)
                EXPECT_FALSE(tiles[i] == tiles[j]) << "twice: " << tiles[i].ToString();
    }
}

TEST(TileCoverageTest, TheDefaultViewNeedsAFewDozenTiles) {
    const TileCoverageInput at500{.viewProjection = MapCamera(500.0, 20.0),
                                  .centre = WM::LatLonToMeters({52.52, 13.405}),
                                  .scale = Scale,
                                  .zoom = 17};
    // Doubling the height doubles the view in both directions. Its area grows from about 12 tiles
    // to about 48, and tiles that are seen in part come on top.
    const TileCoverageInput at1000{
        .viewProjection = MapCamera(1000.0, 20.0), .centre = at500.centre, .scale = Scale, .zoom = 17};
    const auto near = Coverage::TilesInView(at500);
    const auto far = Coverage::TilesInView(at1000);
    EXPECT_GE(near.size(), 10u);
    EXPECT_LE(near.size(), 40u);
    EXPECT_LE(far.size(), 96u) << "the farthest zoom still fits the map's default budget";
}

TEST(TileCoverageTest, KeepsTheNearestTilesWhenTheViewHoldsMore) {
    TileCoverageInput input{.viewProjection = MapCamera(1000.0, 20.0),
                            .centre = WM::LatLonToMeters({52.52, 13.405}),
                            .scale = Scale,
                            .zoom = 17};
    // Taken before the limit is lowered, as the full list to compare with.
    const auto all = Coverage::TilesInView(input);
    input.maxTiles = 5;
    const auto nearest = Coverage::TilesInView(input);
    ASSERT_EQ(nearest.size(), 5u);
    // The limit must cut the tail and leave the order alone. This form of std::equal reads as many
    // entries of the full list as the short one has, so the full list must be at least that long.
    EXPECT_TRUE(std::equal(nearest.begin(), nearest.end(), all.begin()));
}

TEST(TileCoverageTest, ColumnsWrapAtTheAntimeridianAndRowsStopAtTheWorldsEdge) {
    const TileCoverageInput east{.viewProjection = MapCamera(500.0, 0.0),
                                 .centre = WM::LatLonToMeters({0.0, 179.9995}),
                                 .scale = Scale,
                                 .zoom = 17};
    // The centre is 0.0005° from the antimeridian, about 23 units, and the view reaches 129.9
    // units to each side. It therefore holds the last column, 131071, as well as column 0.
    const auto tiles = Coverage::TilesInView(east);
    EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [](const TileId& t) { return t.x == 0; }));
    EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [](const TileId& t) { return t.x == (1 << 17) - 1; }));
    for (const auto& t : tiles) EXPECT_TRUE(t.IsValid()) << t.ToString();

    const TileCoverageInput top{.viewProjection = MapCamera(500.0, 20.0),
                                .centre = WM::LatLonToMeters({WM::MaxLatitude, 0.0}),
                                .scale = Scale,
                                .zoom = 17};
    // The centre lies on the northern edge of the world, so the view reaches past it, where row
    // numbers would be negative. Such rows must be left out, not wrapped as columns are.
    const auto topTiles = Coverage::TilesInView(top);
    ASSERT_FALSE(topTiles.empty());
    for (const auto& t : topTiles) EXPECT_TRUE(t.IsValid()) << t.ToString();
}

}  // namespace
