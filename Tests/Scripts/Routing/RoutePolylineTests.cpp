// The route geometry every distance in the game uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Scripts/Routing/RoutePolyline.h"

namespace Orvanta::Routing {
namespace {

// Checks the route geometry on small hand-made routes, from the distance between two points up to
// the position at a given distance along a route. A lookup by distance takes the points together
// with the cumulative array built from those same points, so the tests build that array first and
// pass both on. Distances along a route are float32 while coordinates and haversine results are
// double, and several checks depend on that split. Degenerate routes (no points, one point,
// repeated points) run through the same calls.
TEST(RoutePolylineTest, HaversineOfOneDegreeOfLongitudeAtTheEquator) {
    // One degree on a sphere of radius 6371000 m is 6371000 x pi / 180 = 111194.93 m, so this
    // check also fixes the earth radius in use.
    EXPECT_NEAR(RoutePolyline::HaversineMeters(0, 0, 0, 1), 111194.93, 0.01);
    EXPECT_EQ(RoutePolyline::HaversineMeters(48.1, 11.6, 48.1, 11.6), 0.0);
    // Swapping the two ends must give exactly the same double, not just a close one.
    EXPECT_EQ(RoutePolyline::HaversineMeters(48.1, 11.6, 48.2, 11.7),
              RoutePolyline::HaversineMeters(48.2, 11.7, 48.1, 11.6));
}

// Caches kept for a route compare its points byte for byte: any change of a bit is a new route,
// and a point that is not a number is still the same point.
TEST(RoutePolylineTest, SamePointsComparesEveryBit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<GpsCoordinate> route{{1.0, 2.0}, {3.0, nan}};
    std::vector<GpsCoordinate> moved = route;
    moved[0].Longitude = std::nextafter(2.0, 3.0);
    std::vector<GpsCoordinate> signedZero{{1.0, 2.0}, {-0.0, 0.0}}, zero{{1.0, 2.0}, {0.0, 0.0}};
    EXPECT_TRUE(RoutePolyline::SamePoints(route, route));
    EXPECT_TRUE(RoutePolyline::SamePoints({}, {}));
    EXPECT_FALSE(RoutePolyline::SamePoints(route, moved));
    EXPECT_FALSE(RoutePolyline::SamePoints(route, {route[0]}));
    EXPECT_FALSE(RoutePolyline::SamePoints(signedZero, zero));
}

TEST(RoutePolylineTest, CumulativeDistancesAreSummedInFloat32) {
    // Many short segments: a float32 running sum of float32 segments differs from the double sum.
    std::vector<GpsCoordinate> route;
    // 1001 points make 1000 segments of about 15.6 m each, 15.6 km in all. Near that total float32
    // values lie about 0.001 m apart, so rounding at each addition becomes visible.
    for (int i = 0; i <= 1000; ++i) route.emplace_back(48.0 + i * 0.0001234, 11.0 + i * 0.0000987);
    const std::vector<float> cumulative = RoutePolyline::BuildCumulativeDistances(route);
    ASSERT_EQ(cumulative.size(), route.size());
    EXPECT_EQ(cumulative[0], 0.0f);
    float expected = 0.0f;
    double exact = 0.0;
    for (size_t i = 1; i < route.size(); ++i) {
        const double seg = RoutePolyline::HaversineMeters(route[i - 1].Latitude, route[i - 1].Longitude,
                                                          route[i].Latitude, route[i].Longitude);
        // Each segment is rounded to float before it is added, and the sum is rounded again.
        // Summing in double and casting at the end can give other values, which the exact
        // comparison below would catch.
        expected += static_cast<float>(seg);
        exact += seg;
        ASSERT_EQ(cumulative[i], expected) << i;
    }
    EXPECT_EQ(RoutePolyline::RouteLengthMeters(route), expected);
    // Guards the test data: if both sums agreed, this route could not tell the two ways of summing
    // apart.
    EXPECT_NE(static_cast<double>(expected), exact);
}

TEST(RoutePolylineTest, LengthOfDegenerateRoutes) {
    EXPECT_EQ(RoutePolyline::RouteLengthMeters(nullptr), 0.0f);
    EXPECT_EQ(RoutePolyline::RouteLengthMeters(std::vector<GpsCoordinate>{}), 0.0f);
    EXPECT_EQ(RoutePolyline::RouteLengthMeters(std::vector<GpsCoordinate>{{1, 2}}), 0.0f);
    EXPECT_EQ(RoutePolyline::RouteLengthMeters(std::vector<GpsCoordinate>{{1, 2}, {1, 2}}), 0.0f);
    // A single point still gets its one entry of 0, which keeps the array as long as the route.
    EXPECT_EQ(RoutePolyline::BuildCumulativeDistances({{1, 2}}), std::vector<float>{0.0f});
}

TEST(RoutePolylineTest, GpsAtDistance) {
    // Segment 1: (0,0)-(0,0.001), about 111.19 m; segment 2 of zero length; segment 3 back north.
    const std::vector<GpsCoordinate> route = {{0, 0}, {0, 0.001}, {0, 0.001}, {0.001, 0.001}};
    const std::vector<float> cum = RoutePolyline::BuildCumulativeDistances(route);
    const float first = cum[1];
    struct Row {
        const char* what;
        float distance;
        GpsCoordinate expected;
    };
    // Distances outside the route clamp to its ends. Half of the first segment, about 55.6 m, is
    // fraction 0.5 and so longitude 0.0005. The distance `first` equals both cum[1] and cum[2];
    // dividing by the zero length between them would give NaN, which the checks below reject.
    const Row rows[] = {
        {"before the start", -50.0f, {0, 0}},
        {"at the start", 0.0f, {0, 0}},
        {"segment midpoint", first / 2.0f, {0, 0.0005}},
        {"end of first segment (zero-length segment next)", first, {0, 0.001}},
        {"past the end", cum.back() + 100.0f, {0.001, 0.001}},
        {"at the end", cum.back(), {0.001, 0.001}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const GpsCoordinate p = RoutePolyline::GpsAtDistance(route, cum, row.distance);
        // 1e-12 degrees is about 0.1 micrometres on the ground, so the interpolated coordinates
        // have to stay in double.
        EXPECT_NEAR(p.Latitude, row.expected.Latitude, 1e-12);
        EXPECT_NEAR(p.Longitude, row.expected.Longitude, 1e-12);
    }
}

TEST(RoutePolylineTest, GpsAtDistanceOnZeroLengthRoutes) {
    const std::vector<GpsCoordinate> same = {{5, 6}, {5, 6}};
    const std::vector<float> cum = RoutePolyline::BuildCumulativeDistances(same);
    // The total length is 0, so a distance before, at or past the start must give the one place
    // there is instead of a division by zero.
    for (float d : {-1.0f, 0.0f, 10.0f}) EXPECT_EQ(RoutePolyline::GpsAtDistance(same, cum, d), GpsCoordinate(5, 6));
    // Three points, segments of 100 m and 0 m: at and past 100 m the second point.
    const GpsCoordinate a(0, 0);
    const GpsCoordinate b = RoutePolyline::Destination(0, 0, 90, 100);
    const std::vector<GpsCoordinate> route = {a, b, b};
    const std::vector<float> c = RoutePolyline::BuildCumulativeDistances(route);
    // The array is about {0, 100, 100}: the distance sought is also the total length, and the last
    // segment has no length to interpolate over.
    EXPECT_EQ(RoutePolyline::GpsAtDistance(route, c, c[1]), b);
    EXPECT_EQ(RoutePolyline::GpsAtDistance(route, c, c[1] + 50.0f), b);
    const std::vector<GpsCoordinate> single = {{7, 8}};
    EXPECT_EQ(RoutePolyline::GpsAtDistance(single, {0.0f}, 3.0f), GpsCoordinate(7, 8));
}

TEST(RoutePolylineTest, GpsAtDistanceWithAHintIsTheScanFromTheStartWhateverTheHint) {
    // Zero-length segments (equal cumulative entries) and a boundary hit exactly are where a
    // search started at the wrong point would pick a neighbouring segment.
    const GpsCoordinate a(48.0, 11.0);
    const GpsCoordinate b = RoutePolyline::Destination(a.Latitude, a.Longitude, 90, 120);
    const GpsCoordinate c = RoutePolyline::Destination(b.Latitude, b.Longitude, 0, 80);
    const GpsCoordinate d = RoutePolyline::Destination(c.Latitude, c.Longitude, 270, 60);
    const std::vector<GpsCoordinate> route = {a, a, b, b, b, c, d, d};
    const std::vector<float> cum = RoutePolyline::BuildCumulativeDistances(route);
    const auto scan = [&](float distance) {
        const float at = std::clamp(distance, 0.0f, cum.back());
        for (size_t i = 1; i < route.size(); ++i) {
            if (at <= cum[i]) {
                const float t = cum[i] - cum[i - 1] > 0.0f ? (at - cum[i - 1]) / (cum[i] - cum[i - 1]) : 0.0f;
                return GpsCoordinate(route[i - 1].Latitude + t * (route[i].Latitude - route[i - 1].Latitude),
                                     route[i - 1].Longitude + t * (route[i].Longitude - route[i - 1].Longitude));
            }
        }
        return route.back();
    };
    std::vector<float> distances = {-5.0f, 0.0f, cum.back(), cum.back() + 1.0f};
    for (float x : cum) distances.insert(distances.end(), {x, std::nextafter(x, 0.0f), std::nextafter(x, 1e9f)});
    for (float x = 0.0f; x < cum.back(); x += 0.37f) distances.push_back(x);
    for (const size_t start : {size_t{0}, size_t{1}, size_t{4}, size_t{7}, size_t{8}, size_t{999}}) {
        SCOPED_TRACE(start);
        size_t walking = start;  // carried along, as a caller moving along the route does
        for (auto order : {+1, -1}) {
            for (size_t k = 0; k < distances.size(); ++k) {
                const float x = distances[order > 0 ? k : distances.size() - 1 - k];
                size_t fresh = start;
                const GpsCoordinate expected = scan(x);
                ASSERT_EQ(RoutePolyline::GpsAtDistance(route, cum, x, walking), expected) << x;
                ASSERT_EQ(RoutePolyline::GpsAtDistance(route, cum, x, fresh), expected) << x;
                ASSERT_EQ(RoutePolyline::GpsAtDistance(route, cum, x), expected) << x;
            }
        }
    }
}

TEST(RoutePolylineTest, Destination) {
    const GpsCoordinate east = RoutePolyline::Destination(0, 0, 90, 111194.93);
    EXPECT_NEAR(east.Latitude, 0.0, 1e-9);
    EXPECT_NEAR(east.Longitude, 1.0, 1e-6);
    const GpsCoordinate north = RoutePolyline::Destination(10, 20, 0, 111194.93);
    EXPECT_NEAR(north.Latitude, 11.0, 1e-6);
    EXPECT_NEAR(north.Longitude, 20.0, 1e-9);
    // Not wrapped across the antimeridian.
    EXPECT_GT(RoutePolyline::Destination(0, 179.9, 90, 50000).Longitude, 180.0);
    // Round trip: distance back to the start is the distance travelled.
    const GpsCoordinate p = RoutePolyline::Destination(48.1, 11.6, 37, 2500);
    EXPECT_NEAR(RoutePolyline::HaversineMeters(48.1, 11.6, p.Latitude, p.Longitude), 2500.0, 1e-6);
}

TEST(RoutePolylineTest, DistanceBoundsNeverClaimWhatTheNarrowedDistanceDenies) {
    // Pairs of points from centimetres to kilometres apart, by the equator, at mid latitudes, by
    // the poles and across the date line; thresholds at the narrowed distance itself and one float
    // step either side of it, where rounding decides, and well clear of it, where the bounds must decide.
    struct Centre {
        double lat, lon;
    };
    const Centre centres[] = {{0.0, 0.0},     {52.52, 13.4},   {-33.9, 151.2},
                              {89.999, 10.0}, {-89.99, -60.0}, {0.5, 179.9999}};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int shownCloser = 0, shownFarther = 0;
    for (int trial = 0; trial < 6000; ++trial) {
        const Centre& c = centres[trial % 6];
        const double scale = std::pow(10.0, -7.0 + 5.0 * (unit(random) + 1.0) / 2.0);  // degrees apart
        const double lat1 = std::clamp(c.lat + unit(random) * 0.001, -90.0, 90.0);
        const double lat2 = std::clamp(lat1 + unit(random) * scale, -90.0, 90.0);
        const double lon1 = c.lon + unit(random) * 0.001, lon2 = lon1 + unit(random) * scale;
        const auto d = static_cast<float>(RoutePolyline::HaversineMeters(lat1, lon1, lat2, lon2));
        for (const float meters : {d, std::nextafter(d, 0.0f), std::nextafter(d, 1e9f), d * 0.5f, d * 2.0f + 0.01f}) {
            if (RoutePolyline::ShownCloserThan(lat1, lon1, lat2, lon2, meters)) {
                ASSERT_LT(d, meters) << lat1 << ", " << lon1 << " to " << lat2 << ", " << lon2;
                ++shownCloser;
            }
            if (RoutePolyline::ShownFartherThan(lat1, lon1, lat2, lon2, meters)) {
                ASSERT_GT(d, meters) << lat1 << ", " << lon1 << " to " << lat2 << ", " << lon2;
                ++shownFarther;
            }
            ASSERT_EQ(RoutePolyline::WithinMeters(lat1, lon1, lat2, lon2, meters), d <= meters);
        }
    }
    // Twice and half the distance are decided by the bounds nearly always (not by the poles).
    EXPECT_GT(shownCloser, 5000);
    EXPECT_GT(shownFarther, 5000);
}

TEST(RoutePolylineTest, DistanceBoundsClaimNothingOffTheGlobeOrForNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(RoutePolyline::ShownCloserThan(90.5, 0, 90.5, 0, 10.0f));
    EXPECT_FALSE(RoutePolyline::ShownFartherThan(-91, 0, 0, 0, 10.0f));
    EXPECT_FALSE(RoutePolyline::ShownCloserThan(nan, 0, 0, 0, 10.0f));
    EXPECT_FALSE(RoutePolyline::ShownCloserThan(0, nan, 0, 0, 10.0f));
    EXPECT_FALSE(RoutePolyline::ShownFartherThan(0, 0, 0, nan, 10.0f));
    EXPECT_FALSE(RoutePolyline::ShownCloserThan(0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(RoutePolyline::ShownFartherThan(0, 0, 1, 0, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(RoutePolyline::ShownCloserThan(0, 0, 0, 1, 1e9f)) << "beyond 10 km the closer bound says nothing";
    EXPECT_FALSE(RoutePolyline::ShownFartherThan(0, 0, 0, 120, 10.0f)) << "nor the farther one past 57°";
    EXPECT_TRUE(RoutePolyline::ShownCloserThan(0, 0, 0, 0, 0.01f));
    EXPECT_FALSE(RoutePolyline::ShownCloserThan(0, 0, 0, 0, 0.0f)) << "0 is not below 0";
}

}  // namespace
}  // namespace Orvanta::Routing
