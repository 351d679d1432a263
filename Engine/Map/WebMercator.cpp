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

double Easting(double longitude) { return EarthRadiusMeters * longitude * DegToRad; }
double Northing(double clampedLatitude) {
    return EarthRadiusMeters * std::log(std::tan(std::numbers::pi / 4.0 + clampedLatitude * DegToRad / 2.0));
}
double Clamped(double latitude) { return std::clamp(latitude, -MaxLatitude, MaxLatitude); }
}  // namespace

MercatorMeters LatLonToMeters(LatLon position) {
    return {Easting(position.longitude), Northing(Clamped(position.latitude))};
}

MercatorMeters RememberingProjection::LatLonToMeters(LatLon position) {
    const double latitude = Clamped(position.latitude);
    for (int i = 0; i < Kept; ++i)
        if (_latitude[i] == latitude) return {Easting(position.longitude), _northing[i]};
    const int slot = _next;
    _next = (_next + 1) % Kept;
    _latitude[slot] = latitude;
    _northing[slot] = Northing(latitude);
    return {Easting(position.longitude), _northing[slot]};
}

LatLon MetersToLatLon(MercatorMeters meters) {
    const double latitude = (2.0 * std::atan(std::exp(meters.y / EarthRadiusMeters)) - std::numbers::pi / 2.0);
    return {latitude * RadToDeg, meters.x / EarthRadiusMeters * RadToDeg};
}

double TileSizeMeters(int zoom) { return std::ldexp(WorldSizeMeters, -zoom); }

double ScaleForZoom(double zoom, double tileWorldSize) { return tileWorldSize * std::exp2(zoom) / WorldSizeMeters; }

TileId TileAt(MercatorMeters meters, int zoom) {
    const std::int64_t n = std::int64_t{1} << zoom;
    const double size = TileSizeMeters(zoom);
    auto x = static_cast<std::int64_t>(std::floor((meters.x + OriginShiftMeters) / size));
    auto y = static_cast<std::int64_t>(std::floor((OriginShiftMeters - meters.y) / size));
    x = ((x % n) + n) % n;  // east of the antimeridian comes round again in the west
    y = std::clamp<std::int64_t>(y, 0, n - 1);
    return {zoom, static_cast<int>(x), static_cast<int>(y)};
}

MercatorMeters TileNorthWest(const TileId& tile) {
    const double size = TileSizeMeters(tile.z);
    return {-OriginShiftMeters + tile.x * size, OriginShiftMeters - tile.y * size};
}

}  // namespace Engine::WebMercator
