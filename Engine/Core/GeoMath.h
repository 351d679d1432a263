#pragma once
// GeoMath: the spherical-earth formulas the simulated location backends move by —
// great-circle distance, initial bearing and the point a distance along a bearing.
//
// Engine-private: the game keeps its own copies of these formulas with its own rounding,
// so game code never includes this.

#include <cmath>
#include <numbers>

namespace Engine {

struct GeoPoint {
    double latitude = 0.0;   // degrees
    double longitude = 0.0;  // degrees
};

namespace GeoMath {

inline constexpr double EarthRadiusMeters = 6371000.0;

inline double ToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }
inline double ToDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }

inline double HaversineMeters(GeoPoint a, GeoPoint b) {
    const double dLat = ToRadians(b.latitude - a.latitude);
    const double dLon = ToRadians(b.longitude - a.longitude);
    const double s = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(ToRadians(a.latitude)) *
                                                                   std::cos(ToRadians(b.latitude)) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2.0 * EarthRadiusMeters * std::atan2(std::sqrt(s), std::sqrt(1.0 - s));
}

// Initial bearing from a to b, radians clockwise from north.
inline double BearingRadians(GeoPoint a, GeoPoint b) {
    const double lat1 = ToRadians(a.latitude);
    const double lat2 = ToRadians(b.latitude);
    const double dLon = ToRadians(b.longitude - a.longitude);
    return std::atan2(std::sin(dLon) * std::cos(lat2),
                      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon));
}

inline GeoPoint Destination(GeoPoint from, double bearingRadians, double distanceMeters) {
    const double delta = distanceMeters / EarthRadiusMeters;
    const double lat1 = ToRadians(from.latitude);
    const double lon1 = ToRadians(from.longitude);
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(delta) + std::cos(lat1) * std::sin(delta) * std::cos(bearingRadians));
    const double lon2 = lon1 + std::atan2(std::sin(bearingRadians) * std::sin(delta) * std::cos(lat1),
                                          std::cos(delta) - std::sin(lat1) * std::sin(lat2));
    double lonDeg = ToDegrees(lon2);
    if (lonDeg > 180.0) lonDeg -= 360.0;
    if (lonDeg < -180.0) lonDeg += 360.0;
    return {ToDegrees(lat2), lonDeg};
}

// The point `fraction` (0..1) of the way from a to b along the great circle.
inline GeoPoint Along(GeoPoint a, GeoPoint b, double fraction) {
    if (fraction <= 0.0) return a;
    if (fraction >= 1.0) return b;
    return Destination(a, BearingRadians(a, b), HaversineMeters(a, b) * fraction);
}

// A small displacement by north and east metres (local flat approximation, fine for GPS noise).
inline GeoPoint OffsetMeters(GeoPoint p, double northMeters, double eastMeters) {
    const double dLat = ToDegrees(northMeters / EarthRadiusMeters);
    const double cosLat = std::cos(ToRadians(p.latitude));
    const double dLon = cosLat > 1e-9 ? ToDegrees(eastMeters / (EarthRadiusMeters * cosLat)) : 0.0;
    return {p.latitude + dLat, p.longitude + dLon};
}

}  // namespace GeoMath
}  // namespace Engine
