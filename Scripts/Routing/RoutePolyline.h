#pragma once
// RoutePolyline: the one geometry every distance in the game uses.
//
// Great-circle (haversine) distance on a sphere of radius 6,371,000 m, cumulative route
// lengths summed in 32-bit floats, the point at a distance along a route (straight
// interpolation in degrees within a segment) and the great-circle destination point. Every
// component that measures along a route uses these, including the float32 accumulation, so
// that distances agree across components. Pure functions; only BuildCumulativeDistances
// allocates. Callers that need several points of one route build the cumulative distances
// once and pass them to each GpsAtDistance call.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::Routing {

using Core::GpsCoordinate;

class RoutePolyline {
public:
    static constexpr double EarthRadiusMeters = 6371000.0;
    static constexpr double Pi = 3.14159265358979323846;

    // Great-circle distance in metres; symmetric, 0 for identical points.
    static double HaversineMeters(double lat1, double lon1, double lat2, double lon2);
    // Whether two routes hold the same points, byte for byte: what a cache kept for one route
    // compares at each use, which sees a route changed in place and is far cheaper than working
    // the cached values out again.
    static bool SamePoints(const std::vector<GpsCoordinate>& a, const std::vector<GpsCoordinate>& b);
    // cos(latitude × π / 180), as the distances work it out.
    static double CosLatitude(double degrees) { return std::cos(degrees * Pi / 180.0); }
    // Tests of the distance narrowed to float, static_cast<float>(HaversineMeters(…)), against a
    // threshold without working it out: true only when the narrowed distance is below `meters`
    // (ShownCloserThan) or above it (ShownFartherThan). False says nothing: measure then. For points
    // up to 90° from the equator, within 10 km of each other (closer) or 57° in latitude and in
    // longitude (farther).
    static bool ShownCloserThan(double lat1, double lon1, double lat2, double lon2, float meters);
    static bool ShownFartherThan(double lat1, double lon1, double lat2, double lon2, float meters);
    // static_cast<float>(HaversineMeters(…)) <= meters, measured only when the two tests above leave it open.
    static bool WithinMeters(double lat1, double lon1, double lat2, double lon2, float meters);
    // One entry per waypoint: entry 0 is 0, each next adds the segment length (float32 sum).
    // An empty route gives an empty array.
    static std::vector<float> BuildCumulativeDistances(const std::vector<GpsCoordinate>& waypoints);
    // The route's length: 0 for an absent route or fewer than 2 waypoints, else the last cumulative entry.
    static float RouteLengthMeters(const std::vector<GpsCoordinate>* waypoints);
    static float RouteLengthMeters(const std::vector<GpsCoordinate>& waypoints) {
        return RouteLengthMeters(&waypoints);
    }
    // The point at `distanceMeters` along the route, clamped to [0, length]. A zero-length segment
    // yields its start point. An empty route gives (0, 0) and logs an error.
    static GpsCoordinate GpsAtDistance(const std::vector<GpsCoordinate>& waypoints,
                                       const std::vector<float>& cumulativeDistances, float distanceMeters);
    // The same point, for a caller that walks along one route: `segmentHint` holds the index of the
    // waypoint that ended the segment found last (0 at first) and is tried, with the next one,
    // before a search. The result does not depend on the hint.
    static GpsCoordinate GpsAtDistance(const std::vector<GpsCoordinate>& waypoints,
                                       const std::vector<float>& cumulativeDistances, float distanceMeters,
                                       size_t& segmentHint);
    // The point reached from (latitude, longitude) along a great circle; bearing 0 is north, 90 east.
    // The longitude is not wrapped into [-180, 180].
    static GpsCoordinate Destination(double latitude, double longitude, double bearingDegrees, double distanceMeters);

private:
    static constexpr double Radian = Pi / 180.0;
    // The bounds' allowance for rounding, the haversine's and the float narrowing's (2^-24 of the
    // value): far more than either, and far less than anything a threshold tells apart.
    static constexpr double BoundSlack = 1e-6;
    static constexpr double BoundMarginMeters = 1e-3;
    static bool OnGlobe(double lat1, double lat2) { return std::fabs(lat1) <= 90.0 && std::fabs(lat2) <= 90.0; }
};

// With Δφ, Δλ the differences in radians and a = sin²(Δφ/2) + cos φ1·cos φ2·sin²(Δλ/2) the
// haversine, the distance is 2R·asin(√a). The cosines of latitudes on the globe lie between 0 and 1,
// the larger one (of the latitude nearer the equator, φ<) at most 1 − φ<²/2 + φ<⁴/24, the smaller one
// (of φ>) at least 1 − φ>²/2. Closer: sin x ≤ x gives a ≤ s² = (Δφ/2)² + cos²φ<·(Δλ/2)², and
// asin s ≤ s/√(1 − s²), which within 10 km (s < 8·10⁻⁴) exceeds s by less than 4·10⁻⁷ of it.
// Farther: with |Δφ| and |Δλ| up to 1 radian, sin x ≥ x − x³/6 and asin y ≥ y give a lower bound
// by the same sum, and a stays below 1, where the formula never meets a root of a negative number.
inline bool RoutePolyline::ShownCloserThan(double lat1, double lon1, double lat2, double lon2, float meters) {
    if (!OnGlobe(lat1, lat2)) return false;
    const double x = 0.5 * (lat2 - lat1) * Radian, y = 0.5 * (lon2 - lon1) * Radian;
    const double nearer = std::min(std::fabs(lat1), std::fabs(lat2)) * Radian, n2 = nearer * nearer;
    const double cosine = std::min(1.0, 1.0 - 0.5 * n2 + n2 * n2 / 24.0);                       // at least cos φ<
    const double chord = 2.0 * EarthRadiusMeters * std::sqrt(x * x + cosine * cosine * y * y);  // 2R·s
    return chord <= 10000.0 && chord * (1.0 + BoundSlack) + BoundMarginMeters <= static_cast<double>(meters);
}

inline bool RoutePolyline::ShownFartherThan(double lat1, double lon1, double lat2, double lon2, float meters) {
    if (!OnGlobe(lat1, lat2)) return false;
    const double x = 0.5 * std::fabs(lat2 - lat1) * Radian, y = 0.5 * std::fabs(lon2 - lon1) * Radian;
    if (!(x <= 0.5 && y <= 0.5)) return false;
    const double farther = std::max(std::fabs(lat1), std::fabs(lat2)) * Radian;
    const double cosine = std::max(0.0, 1.0 - 0.5 * farther * farther);  // at most cos φ>
    const double sinX = x - x * x * x / 6.0, sinY = (y - y * y * y / 6.0) * cosine;
    const double lower = 2.0 * EarthRadiusMeters * std::sqrt(sinX * sinX + sinY * sinY);
    return lower * (1.0 - BoundSlack) - BoundMarginMeters >= static_cast<double>(meters);
}

inline bool RoutePolyline::SamePoints(const std::vector<GpsCoordinate>& a, const std::vector<GpsCoordinate>& b) {
    static_assert(sizeof(GpsCoordinate) == 2 * sizeof(double), "points are compared byte for byte");
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(GpsCoordinate)) == 0);
}

inline bool RoutePolyline::WithinMeters(double lat1, double lon1, double lat2, double lon2, float meters) {
    if (ShownCloserThan(lat1, lon1, lat2, lon2, meters)) return true;
    if (ShownFartherThan(lat1, lon1, lat2, lon2, meters)) return false;
    return static_cast<float>(HaversineMeters(lat1, lon1, lat2, lon2)) <= meters;
}

}  // namespace Orvanta::Routing
