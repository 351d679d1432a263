/*
 * Turns a camera matrix into a list of map tiles in two stages. GroundFootprint unprojects the
 * frustum's corners, cuts its edges with the ground plane and wraps the hits in a convex hull.
 * TilesInView converts that polygon to tile units, scans it row by row, sorts the cells found by
 * distance and wraps their columns around the globe. Both stages put intermediate results in the
 * caller's scratch, which they clear first, so one scratch can serve successive calls but not
 * simultaneous ones.
 */
#include "Engine/Map/TileCoverage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Engine::TileCoverage {

namespace {

// Positive when o, a, b turn left: (0,0), (1,0), (0,1) gives 1. Zero means the three lie on one
// line, which is why the hull loops pop on <= 0.
double Cross(const glm::dvec2& o, const glm::dvec2& a, const glm::dvec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain; counter-clockwise, collinear points dropped. Sorts `points`.
void ConvexHull(std::vector<glm::dvec2>& points, std::vector<glm::dvec2>& hull) {
    std::sort(points.begin(), points.end(),
              [](const glm::dvec2& a, const glm::dvec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // One or two distinct points have no area and are returned as they are, so a footprint can be
    // a single point or a segment.
    if (points.size() < 3) {
        hull = points;
        return;
    }
    // Each of the two passes pushes a point at most once, so twice the point count is room enough.
    hull.resize(points.size() * 2);
    std::size_t k = 0;
    for (const auto& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The second pass walks back from the next-to-last point to build the other side. `lower`
    // stops it from popping the chain that the first pass finished.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The walk back ends on the starting point again; dropping that last element leaves each
    // vertex once.
    hull.resize(k - 1);
}

// The range [first, last] of whole cells that the interval [lo, hi] overlaps; an interval that
// ends exactly on a cell edge does not reach into the next cell.
std::pair<std::int64_t, std::int64_t> CellRange(double lo, double hi) {
    // [2.0, 3.0] gives cells 2 to 2, and [2.0, 3.1] gives 2 to 3. The max keeps a zero-length
    // interval such as [2.0, 2.0] in cell 2 instead of producing an empty range.
    const auto first = static_cast<std::int64_t>(std::floor(lo));
    const auto last = std::max(first, static_cast<std::int64_t>(std::ceil(hi)) - 1);
    return {first, last};
}

}  // namespace

void GroundFootprint(const glm::dmat4& viewProjection, std::vector<glm::dvec2>& footprint,
                     TileCoverageScratch& scratch) {
    const glm::dmat4 inverse = glm::inverse(viewProjection);
    std::array<glm::dvec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of i picks the x side, bit 1 y and bit 2 z, so i = 5 is the corner (1, -1, 1).
        // Corners joined by an edge therefore differ in one bit, which the edge loop below relies
        // on.
        const glm::dvec4 clip(i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, 1.0);
        const glm::dvec4 world = inverse * clip;
        corners[i] = glm::dvec3(world) / world.w;
    }
    std::vector<glm::dvec2>& points = scratch.points;
    points.clear();
    for (int a = 0; a < 8; ++a) {
        // A corner exactly on the plane is added here once, because the strict sign test on the
        // edges passes over it.
        if (corners[a].y == 0.0) points.emplace_back(corners[a].x, corners[a].z);
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (a & bit) continue;  // each of the 12 edges once: from the corner with the bit clear
            const glm::dvec3& p = corners[a];
            const glm::dvec3& q = corners[a | bit];
            if ((p.y < 0.0 && q.y > 0.0) || (p.y > 0.0 && q.y < 0.0)) {
                // The fraction of the way from p to q where y reaches zero: heights 3 and -1 give
                // 3 / 4 = 0.75. The signs differ, so the divisor cannot be zero.
                const glm::dvec3 hit = p + (q - p) * (p.y / (p.y - q.y));
                points.emplace_back(hit.x, hit.z);
            }
        }
    }
    ConvexHull(points, footprint);
}

std::vector<glm::dvec2> GroundFootprint(const glm::dmat4& viewProjection) {
    TileCoverageScratch scratch;
    std::vector<glm::dvec2> footprint;
    GroundFootprint(viewProjection, footprint, scratch);
    return footprint;
}

std::vector<TileId> TilesInView(const TileCoverageInput& input) {
    TileCoverageScratch scratch;
    std::vector<glm::dvec2> footprint;
    std::vector<TileId> tiles;
    GroundFootprint(input.viewProjection, footprint, scratch);
    TilesInView(input, footprint, tiles, scratch);
    return tiles;
}

void TilesInView(const TileCoverageInput& input, const std::vector<glm::dvec2>& footprint, std::vector<TileId>& tiles,
                 TileCoverageScratch& scratch) {
    tiles.clear();
    // Written as a negated comparison so that a NaN scale is rejected along with zero and negative
    // ones.
    if (input.zoom < 0 || input.zoom > WebMercator::MaxZoom || !(input.scale > 0.0) || input.maxTiles == 0) return;
    if (footprint.empty()) return;

    // Tile space: one unit per tile, column east from the antimeridian, row south from the top.
    const std::int64_t n = std::int64_t{1} << input.zoom;
    const double tileSize = WebMercator::TileSizeMeters(input.zoom);
    auto toTiles = [&](double mx, double my) {
        // Rows grow southwards while Mercator y grows northwards, hence the opposite signs in the
        // two coordinates.
        return glm::dvec2((mx + WebMercator::OriginShiftMeters) / tileSize,
                          (WebMercator::OriginShiftMeters - my) / tileSize);
    };
    std::vector<glm::dvec2>& polygon = scratch.polygon;
    polygon.clear();
    for (const auto& p : footprint)
        polygon.push_back(toTiles(input.centre.x + p.x / input.scale, input.centre.y + p.y / input.scale));
    const glm::dvec2 centre = toTiles(input.centre.x, input.centre.y);

    // A view far wider than the tiles kept is scanned only near the centre.
    const auto reach = static_cast<std::int64_t>(input.maxTiles);
    const auto centreRow = static_cast<std::int64_t>(std::floor(centre.y));
    const auto centreColumn = static_cast<std::int64_t>(std::floor(centre.x));

    double minRow = polygon[0].y, maxRow = polygon[0].y;
    for (const auto& p : polygon) {
        minRow = std::min(minRow, p.y);
        maxRow = std::max(maxRow, p.y);
    }
    auto [firstRow, lastRow] = CellRange(minRow, maxRow);
    // Rows stop at the map's top and bottom edges. Columns are left unbounded by the map, since
    // they wrap around.
    firstRow = std::max({firstRow, std::int64_t{0}, centreRow - reach});
    lastRow = std::min({lastRow, n - 1, centreRow + reach});

    using Candidate = TileCoverageScratch::Candidate;
    std::vector<Candidate>& candidates = scratch.candidates;
    candidates.clear();
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        // The polygon's extent in x within the band [row, row + 1]: its vertices inside the band
        // and the points where its edges cross the band's two lines.
        const double top = static_cast<double>(row), bottom = top + 1.0;
        double lo = INFINITY, hi = -INFINITY;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const glm::dvec2& a = polygon[i];
            const glm::dvec2& b = polygon[(i + 1) % polygon.size()];
            if (a.y >= top && a.y <= bottom) lo = std::min(lo, a.x), hi = std::max(hi, a.x);
            for (const double line : {top, bottom}) {
                // Strict on both sides: an end point lying on the line was already counted as a
                // vertex above, and a horizontal edge never reaches the division.
                if ((a.y < line && b.y > line) || (a.y > line && b.y < line)) {
                    const double x = a.x + (b.x - a.x) * (line - a.y) / (b.y - a.y);
                    lo = std::min(lo, x), hi = std::max(hi, x);
                }
            }
        }
        if (lo > hi) continue;
        auto [firstColumn, lastColumn] = CellRange(lo, hi);
        firstColumn = std::max(firstColumn, centreColumn - reach);
        // Columns are still unwrapped here and may be negative or beyond n. At zoom 1, n is 2, so
        // a row yields at most two columns even when the view spans the globe several times.
        lastColumn = std::min({lastColumn, centreColumn + reach, firstColumn + n - 1});  // each column once
        for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
            // Squared distance from the tile's middle, taken before wrapping, so a tile just
            // across the antimeridian still counts as near.
            const double dx = column + 0.5 - centre.x, dy = row + 0.5 - centre.y;
            candidates.push_back({dx * dx + dy * dy, row, column});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // The cut must follow the sort, so that the farthest tiles are the ones dropped.
    if (candidates.size() > input.maxTiles) candidates.resize(input.maxTiles);

    // The double modulo maps negative columns too: with n = 4, column -1 becomes (-1 + 4) % 4 = 3.
    for (const Candidate& c : candidates)
        tiles.push_back({input.zoom, static_cast<int>(((c.column % n) + n) % n), static_cast<int>(c.row)});
}

}  // namespace Engine::TileCoverage
