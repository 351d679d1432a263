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

#include <cstddef>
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
};

}  // namespace Orvanta::Routing
