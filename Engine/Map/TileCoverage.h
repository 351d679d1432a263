#pragma once
// TileCoverage: which tiles of a zoom the camera sees on the map plane.
//
// The camera is given as its view-projection matrix (OpenGL clip space, depth −1 … 1) in the
// map scene's world frame: x east, y up, z north, the map's centre at the origin. The part of
// the plane y = 0 inside the view frustum — near and far planes included, so a tilted camera
// sees a bounded trapezoid — is the footprint; the tiles are every tile that the footprint
// touches, nearest the map's centre first.
//
// Pure maths, no GPU: the map component and the tests call it with plain matrices.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "Engine/Map/TileId.h"
#include "Engine/Map/WebMercator.h"

namespace Engine {

struct TileCoverageInput {
    glm::dmat4 viewProjection{1.0};  // world → clip space
    MercatorMeters centre;           // the map's centre, at the world origin
    double scale = 1.0;              // world units per Web-Mercator metre
    int zoom = 0;                    // the zoom of the tiles
    std::size_t maxTiles = 256;      // the nearest ones are kept when the view holds more
};

// Working memory of one caller, kept between frames so that a steady view allocates nothing.
struct TileCoverageScratch {
    struct Candidate {
        double distance;
        std::int64_t row, column;
    };
    std::vector<glm::dvec2> points;
    std::vector<glm::dvec2> polygon;
    std::vector<Candidate> candidates;
};

namespace TileCoverage {

// The footprint as a convex polygon of world (x, z) points, counter-clockwise seen from above
// with x east and z north; empty when the frustum does not reach the plane.
void GroundFootprint(const glm::dmat4& viewProjection, std::vector<glm::dvec2>& footprint,
                     TileCoverageScratch& scratch);
std::vector<glm::dvec2> GroundFootprint(const glm::dmat4& viewProjection);

// The tiles touched by a footprint, nearest the centre first (ties by row, then column).
void TilesInView(const TileCoverageInput& input, const std::vector<glm::dvec2>& footprint, std::vector<TileId>& tiles,
                 TileCoverageScratch& scratch);
std::vector<TileId> TilesInView(const TileCoverageInput& input);

}  // namespace TileCoverage
}  // namespace Engine
