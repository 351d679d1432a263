#pragma once
// WebMercator: the spherical Mercator projection of the web's tile maps (EPSG:3857) and its
// square tile scheme, in double precision.
//
// Metres are Web-Mercator metres on a sphere of radius 6,378,137 m: x grows east from the
// prime meridian, y grows north from the equator, and both run over ±π × R (about
// ±20,037,508.34 m). A Web-Mercator metre is a ground metre only on the equator; elsewhere it
// is 1 / cos(latitude) of one, and the map shows it so.
//
// Tiles: zoom z splits the square world into 2^z × 2^z tiles; tile x counts east from the
// antimeridian, tile y counts south from the top edge (latitude ≈ 85.0511°).

#include <cstdint>

namespace Engine {

struct LatLon {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
};

struct MercatorMeters {
    double x = 0.0;  // east
    double y = 0.0;  // north
};

struct TileId;

namespace WebMercator {

inline constexpr double EarthRadiusMeters = 6378137.0;
inline constexpr double OriginShiftMeters = 20037508.342789244;  // π × R: half the world's width
inline constexpr double MaxLatitude = 85.05112877980659;         // the square world's top edge
inline constexpr int MaxZoom = 24;

// Latitudes beyond ±MaxLatitude are clamped to it (the poles lie at infinity).
MercatorMeters LatLonToMeters(LatLon position);
// Its two halves: x follows the longitude alone, y the latitude alone (a tangent and a logarithm),
// so a caller whose latitude stays can keep its y. The same values as LatLonToMeters, bit for bit.
double LongitudeToMetersX(double longitude);
double LatitudeToMetersY(double latitude);
LatLon MetersToLatLon(MercatorMeters meters);

// The width of one tile of zoom z in Web-Mercator metres.
double TileSizeMeters(int zoom);

// World-units scale that makes a tile of zoom z exactly tileWorldSize units wide, for a
// possibly fractional zoom (so a half zoom step grows everything by √2).
double ScaleForZoom(double zoom, double tileWorldSize);

// The tile of zoom z that holds the point. Tile x wraps around the antimeridian (180° east is
// 180° west); points beyond the top or bottom edge belong to the edge's row.
TileId TileAt(MercatorMeters meters, int zoom);

// The tile's north-west corner (smallest x, largest y) in metres.
MercatorMeters TileNorthWest(const TileId& tile);

}  // namespace WebMercator
}  // namespace Engine
