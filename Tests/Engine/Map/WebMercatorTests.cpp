// The Web-Mercator projection and its tile scheme, as tables of known values.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Map/TileId.h"
#include "Engine/Map/WebMercator.h"

namespace {

using Engine::LatLon;
using Engine::MercatorMeters;
using Engine::TileId;
namespace WM = Engine::WebMercator;

// Checks the projection between degrees and Mercator metres and the tile numbering built on it. A
// position first goes through LatLonToMeters, which clamps the latitude, and TileAt then turns the
// metres into a column and row at a given zoom. Metres grow to the north while tile rows grow to
// the south, so the sign of y flips between the two. The tests use fixed tables for known places
// and round trips or ratios for the rest.
struct ProjectionCase {
    LatLon position;
    MercatorMeters meters;
};

TEST(WebMercatorTest, ProjectsKnownPlacesToTheirMetres) {
    // The edge, 20037508.34 m, is half the equator on the projection's sphere. The latitude
    // 85.0511 is where y reaches that same value, which makes the map square. Longitude is not
    // wrapped here: 180 and -180 give opposite edges.
    const ProjectionCase cases[] = {
        {{0.0, 0.0}, {0.0, 0.0}},
        {{0.0, 180.0}, {20037508.342789244, 0.0}},
        {{0.0, -180.0}, {-20037508.342789244, 0.0}},
        {{85.05112877980659, 0.0}, {0.0, 20037508.342789244}},
        {{-85.05112877980659, 0.0}, {0.0, -20037508.342789236}},
        {{60.0, 0.0}, {0.0, 8399737.889818355}},
        {{45.0, 90.0}, {10018754.171394622, 5621521.486192066}},
        {{52.52, 13.405}, {1492237.774083832, 6894699.801282422}},
        {{-33.8688, 151.2093}, {16832542.27920734, -4011198.6473075734}},
        {{40.7128, -74.006}, {-8238310.235647004, 4970071.579142425}},
    };
    for (const auto& c : cases) {
        const MercatorMeters m = WM::LatLonToMeters(c.position);
        EXPECT_NEAR(m.x, c.meters.x, 1e-6) << c.position.latitude << ", " << c.position.longitude;
        EXPECT_NEAR(m.y, c.meters.y, 1e-6) << c.position.latitude << ", " << c.position.longitude;
    }
}

TEST(WebMercatorTest, InverseReturnsThePositionItCameFrom) {
    // Both steps are exact in binary, so the loops gather no rounding error: 21 latitudes, with
    // the equator and both ends among them, times 16 longitudes from -179.5 to 161.75.
    for (double latitude = -85.0; latitude <= 85.0; latitude += 8.5) {
        for (double longitude = -179.5; longitude <= 180.0; longitude += 22.75) {
            const LatLon back = WM::MetersToLatLon(WM::LatLonToMeters({latitude, longitude}));
            EXPECT_NEAR(back.latitude, latitude, 1e-12);
            EXPECT_NEAR(back.longitude, longitude, 1e-12);
        }
    }
}

TEST(WebMercatorTest, LatitudesBeyondTheSquareAreClampedToItsEdge) {
    EXPECT_DOUBLE_EQ(WM::LatLonToMeters({90.0, 0.0}).y, WM::LatLonToMeters({WM::MaxLatitude, 0.0}).y);
    EXPECT_DOUBLE_EQ(WM::LatLonToMeters({-90.0, 0.0}).y, WM::LatLonToMeters({-WM::MaxLatitude, 0.0}).y);
    // At the pole the projection's y grows without limit, so the clamp has to come before the
    // formula is applied.
    EXPECT_TRUE(std::isfinite(WM::LatLonToMeters({90.0, 0.0}).y));
}

TEST(WebMercatorTest, AKilometreNorthIsOneOverCosineLatitudeMercatorKilometres) {
    // 1 km of ground along a meridian (sphere of the projection) at 60° N.
    const double dLat = 1000.0 / WM::EarthRadiusMeters * 180.0 / 3.141592653589793;
    // At 60 degrees the cosine is one half, so this difference comes out close to 2000 m for 1000
    // m of ground.
    const double dy = WM::LatLonToMeters({60.0 + dLat, 0.0}).y - WM::LatLonToMeters({60.0, 0.0}).y;
    // Over the kilometre the factor is taken at its middle.
    EXPECT_NEAR(dy, 1000.0 / std::cos((60.0 + dLat / 2) * 3.141592653589793 / 180.0), 0.01);
}

TEST(WebMercatorTest, TileSizesHalveWithEachZoom) {
    EXPECT_DOUBLE_EQ(WM::TileSizeMeters(0), 2.0 * WM::OriginShiftMeters);
    // The full width of 40075016.69 m divided by 2 to the power 17.
    EXPECT_NEAR(WM::TileSizeMeters(17), 305.748113140705, 1e-9);
    EXPECT_DOUBLE_EQ(WM::TileSizeMeters(18) * 2.0, WM::TileSizeMeters(17));
    // A tile of zoom 17 is 128 units at zoom 17, and √2 × 128 at zoom 17.5.
    EXPECT_NEAR(WM::ScaleForZoom(17.0, 128.0) * WM::TileSizeMeters(17), 128.0, 1e-9);
    // The scale follows the fractional zoom while the tile keeps its size from zoom 17, so it is
    // drawn about 181 units wide until the next whole zoom.
    EXPECT_NEAR(WM::ScaleForZoom(17.5, 128.0) * WM::TileSizeMeters(17), 128.0 * std::sqrt(2.0), 1e-9);
}

struct TileCase {
    LatLon position;
    TileId tile;
};

TEST(WebMercatorTest, FindsTheTileOfAPlaceAsTileServersNumberThem) {
    // For the first place the column is (13.405 + 180) / 360 × 131072 = 70416.6, cut down to
    // 70416. A place just west of the zero meridian falls in column 65535, and one on it in 65536.
    const TileCase cases[] = {
        {{52.52, 13.405}, {17, 70416, 42985}},
        {{-33.8688, 151.2093}, {17, 120589, 78655}},
        {{40.7128, -74.006}, {16, 19295, 24640}},
        {{51.4779, -0.0015}, {17, 65535, 43602}},
        {{0.0, 0.0}, {17, 65536, 65536}},  // the origin is the north-west corner of its tile
        {{-1.0, -1.0}, {1, 0, 1}},
        {{85.0, 179.99}, {3, 7, 0}},
        {{89.9, 0.0}, {5, 16, 0}},    // beyond the top edge: the top row
        {{-89.9, 0.0}, {5, 16, 31}},  // beyond the bottom edge: the bottom row
        {{0.0, 180.0}, {4, 0, 8}},    // 180° east is 180° west
    };
    for (const auto& c : cases) {
        // Both edges need care at zoom 4, which has columns 0 to 15: 180° east works out as column
        // 16 and must wrap to 0, whereas rows past the top or bottom are held and not wrapped.
        const TileId t = WM::TileAt(WM::LatLonToMeters(c.position), c.tile.z);
        EXPECT_EQ(t, c.tile) << c.position.latitude << ", " << c.position.longitude << " -> " << t.ToString();
    }
}

TEST(WebMercatorTest, TileCornersAndParents) {
    const TileId tile{17, 70416, 42985};
    const MercatorMeters nw = WM::TileNorthWest(tile);
    // The probes lie a millimetre to either side of the corner, because rounding could put the
    // exact corner in a neighbouring tile. Subtracting from y moves south, into the tile.
    EXPECT_EQ(WM::TileAt({nw.x + 1e-3, nw.y - 1e-3}, 17), tile);
    EXPECT_EQ(WM::TileAt({nw.x - 1e-3, nw.y - 1e-3}, 17), (TileId{17, 70415, 42985}));
    EXPECT_EQ(WM::TileAt({nw.x + 1e-3, nw.y + 1e-3}, 17), (TileId{17, 70416, 42984}));
    // Halving drops the remainder: 42985 / 2 = 21492.5 gives row 21492.
    EXPECT_EQ(tile.Parent(), (TileId{16, 35208, 21492}));
    EXPECT_EQ(WM::TileAt({nw.x + 1e-3, nw.y - 1e-3}, 16), tile.Parent());
    // The top tile is its own parent, so a walk up the parents must stop at zoom 0 by itself or it
    // would not end.
    EXPECT_EQ((TileId{0, 0, 0}).Parent(), (TileId{0, 0, 0}));
    EXPECT_EQ(tile.ToString(), "17/70416/42985");
    EXPECT_TRUE(tile.IsValid());
    // Zoom 2 has columns and rows 0 to 3, so 4 is the first column outside.
    EXPECT_FALSE((TileId{2, 4, 0}).IsValid());
    EXPECT_FALSE((TileId{2, 0, -1}).IsValid());
}

}  // namespace
