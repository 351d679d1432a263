/*
 * Converts between degrees, Web-Mercator metres and tile indices with functions that keep no
 * state. Metres are the common form: a position in degrees becomes metres before TileAt can place
 * it. The tile functions move the origin to the world's north-west corner and flip y, because rows
 * count south.
 */
#include "Engine/Map/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Engine/Map/TileId.h"

namespace Engine::WebMercator {

namespace {
constexpr double DegToRad = std::numbers::pi / 180.0;
constexpr double RadToDeg = 180.0 / std::numbers::pi;
constexpr double WorldSizeMeters = 2.0 * OriginShiftMeters;
}  // namespace

double LongitudeToMetersX(double longitude) { return EarthRadiusMeters * longitude * DegToRad; }

double LatitudeToMetersY(double latitude) {
    const double clamped = std::clamp(latitude, -MaxLatitude, MaxLatitude);
    // The equator gives log(tan(π/4)) = 0. Without the clamp, the poles would bring the tangent to
    // its pole or the logarithm to zero.
    return EarthRadiusMeters * std::log(std::tan(std::numbers::pi / 4.0 + clamped * DegToRad / 2.0));
}

MercatorMeters LatLonToMeters(LatLon position) {
    return {LongitudeToMetersX(position.longitude), LatitudeToMetersY(position.latitude)};
}

LatLon MetersToLatLon(MercatorMeters meters) {
    const double latitude = (2.0 * std::atan(std::exp(meters.y / EarthRadiusMeters)) - std::numbers::pi / 2.0);
    return {latitude * RadToDeg, meters.x / EarthRadiusMeters * RadToDeg};
}

// Scaling by a power of two keeps the halving exact at each zoom.
double TileSizeMeters(int zoom) { return std::ldexp(WorldSizeMeters, -zoom); }

double ScaleForZoom(double zoom, double tileWorldSize) { return tileWorldSize * std::exp2(zoom) / WorldSizeMeters; }

TileId TileAt(MercatorMeters meters, int zoom) {
    const std::int64_t n = std::int64_t{1} << zoom;
    const double size = TileSizeMeters(zoom);
    auto x = static_cast<std::int64_t>(std::floor((meters.x + OriginShiftMeters) / size));
    auto y = static_cast<std::int64_t>(std::floor((OriginShiftMeters - meters.y) / size));
    // C++'s % keeps the sign, hence the added n: at zoom 2, column -1 becomes 3 and column 4
    // becomes 0.
    x = ((x % n) + n) % n;  // east of the antimeridian comes round again in the west
    // A point exactly on the bottom edge computes to row n, one past the last.
    y = std::clamp<std::int64_t>(y, 0, n - 1);
    return {zoom, static_cast<int>(x), static_cast<int>(y)};
}

MercatorMeters TileNorthWest(const TileId& tile) {
    const double size = TileSizeMeters(tile.z);
    return {-OriginShiftMeters + tile.x * size, OriginShiftMeters - tile.y * size};
}

}  // namespace Engine::WebMercator
