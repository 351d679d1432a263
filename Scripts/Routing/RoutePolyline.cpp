#include "Scripts/Routing/RoutePolyline.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "Engine/Core/Log.h"

namespace Orvanta::Routing {

namespace {
// Written as "× π / 180" left to right, as every distance in the game is computed.
constexpr double ToRadians(double degrees) { return degrees * RoutePolyline::Pi / 180.0; }
constexpr double ToDegrees(double radians) { return radians * 180.0 / RoutePolyline::Pi; }

// The cosine of a latitude, remembered for the last four latitudes asked: a scan measures many
// points from one place, and the cosine is the costliest step of a distance. The same value as
// computing it again, bit for bit.
double CosOfLatitude(double degrees) {
    constexpr int Kept = 4;
    struct Memo {
        double in[Kept];
        double out[Kept] = {};
        int next = 0;
        Memo() { std::fill(std::begin(in), std::end(in), std::numeric_limits<double>::quiet_NaN()); }
    };
    thread_local Memo memo;
    for (int i = 0; i < Kept; ++i)
        if (memo.in[i] == degrees) return memo.out[i];
    const double c = std::cos(ToRadians(degrees));
    memo.in[memo.next] = degrees;
    memo.out[memo.next] = c;
    memo.next = (memo.next + 1) % Kept;
    return c;
}
}  // namespace

double RoutePolyline::HaversineMeters(double lat1, double lon1, double lat2, double lon2) {
    const double sinDLat = std::sin(ToRadians(lat2 - lat1) / 2.0);
    const double sinDLon = std::sin(ToRadians(lon2 - lon1) / 2.0);
    const double a = sinDLat * sinDLat + CosOfLatitude(lat1) * CosOfLatitude(lat2) * sinDLon * sinDLon;
    return 2.0 * EarthRadiusMeters * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
}

std::vector<float> RoutePolyline::BuildCumulativeDistances(const std::vector<GpsCoordinate>& waypoints) {
    std::vector<float> cumulative(waypoints.size(), 0.0f);
    for (size_t i = 1; i < waypoints.size(); ++i) {
        const GpsCoordinate& a = waypoints[i - 1];
        const GpsCoordinate& b = waypoints[i];
        // NOTE: the segment is narrowed to float before the float32 sum; every component relies on this exact sum.
        const float segment = static_cast<float>(HaversineMeters(a.Latitude, a.Longitude, b.Latitude, b.Longitude));
        cumulative[i] = cumulative[i - 1] + segment;
    }
    return cumulative;
}

float RoutePolyline::RouteLengthMeters(const std::vector<GpsCoordinate>* waypoints) {
    if (!waypoints || waypoints->size() < 2) return 0.0f;
    return BuildCumulativeDistances(*waypoints).back();
}

GpsCoordinate RoutePolyline::GpsAtDistance(const std::vector<GpsCoordinate>& waypoints,
                                           const std::vector<float>& cumulativeDistances, float distanceMeters) {
    size_t segmentHint = 0;
    return GpsAtDistance(waypoints, cumulativeDistances, distanceMeters, segmentHint);
}

GpsCoordinate RoutePolyline::GpsAtDistance(const std::vector<GpsCoordinate>& waypoints,
                                           const std::vector<float>& cumulativeDistances, float distanceMeters,
                                           size_t& segmentHint) {
    if (waypoints.empty() || cumulativeDistances.size() != waypoints.size()) {
        Engine::Log::Error("[RoutePolyline] GpsAtDistance needs a route and its cumulative distances.");
        return waypoints.empty() ? GpsCoordinate() : waypoints.front();
    }
    const float total = cumulativeDistances.back();
    const float d = std::clamp(distanceMeters, 0.0f, total);
    if (!(d <= total)) return waypoints.back();  // not a number
    // The first point at or beyond the distance: cumulative distances never fall, so it is the
    // one point past the start whose entry is not below the distance while its predecessor's is
    // (a binary search finds the point a scan from the start would).
    const auto isFirstAtOrBeyond = [&](size_t i) {
        return i >= 1 && i < cumulativeDistances.size() && !(cumulativeDistances[i] < d) &&
               (i == 1 || cumulativeDistances[i - 1] < d);
    };
    size_t first = segmentHint;
    if (!isFirstAtOrBeyond(first) && !isFirstAtOrBeyond(++first)) {
        first = static_cast<size_t>(std::lower_bound(cumulativeDistances.begin() + 1, cumulativeDistances.end(), d) -
                                    cumulativeDistances.begin());
    }
    segmentHint = first;
    for (size_t i = first; i < waypoints.size(); ++i) {
        if (d <= cumulativeDistances[i]) {
            const float a = cumulativeDistances[i - 1];
            const float b = cumulativeDistances[i];
            const float t = b - a > 0.0f ? (d - a) / (b - a) : 0.0f;
            const GpsCoordinate& p = waypoints[i - 1];
            const GpsCoordinate& q = waypoints[i];
            return GpsCoordinate(p.Latitude + t * (q.Latitude - p.Latitude),
                                 p.Longitude + t * (q.Longitude - p.Longitude));
        }
    }
    return waypoints.back();
}

GpsCoordinate RoutePolyline::Destination(double latitude, double longitude, double bearingDegrees,
                                         double distanceMeters) {
    const double phi1 = ToRadians(latitude);
    const double lambda1 = ToRadians(longitude);
    const double theta = ToRadians(bearingDegrees);
    const double delta = distanceMeters / EarthRadiusMeters;
    const double phi2 =
        std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    // atan2 keeps the sign of the east-west part, so a bearing of 270 lowers the longitude.
    const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return GpsCoordinate(ToDegrees(phi2), ToDegrees(lambda2));
}

}  // namespace Orvanta::Routing
