/*
 * Turns a list of points into a ribbon mesh that faces the camera. BuildMesh takes the points to
 * world space, drops repeats, measures distance along the line, then emits a quad per segment, a
 * fan at each inner corner and optional fans at both ends. The distance fraction t, from 0 to 1,
 * drives width, colour and the u coordinate, so unevenly spaced points don't distort them.
 * Vertices and bounds come out in world space even when the stored positions are local.
 */
#include "Engine/Render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Mesh.h"

namespace Engine {

// Negative counts become 0; existing points survive growth, and shrinking drops the tail.
void LineRenderer::SetPositionCount(int count) { _positions.resize(static_cast<size_t>(std::max(0, count))); }

// Never grows the line: an index outside the current count is ignored, so SetPositionCount must
// come first.
void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index >= 0 && index < positionCount()) _positions[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? _positions[static_cast<size_t>(index)] : glm::vec3(0.0f);
}

Bounds LineRenderer::bounds() const {
    if (_positions.empty()) return {transform().position(), glm::vec3(0.0f)};
    const glm::mat4 m = useWorldSpace ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    glm::vec3 lo(glm::vec3(m * glm::vec4(_positions[0], 1.0f))), hi = lo;
    for (const auto& p : _positions) {
        const glm::vec3 w(m * glm::vec4(p, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // The strip can turn any way around its line, so every axis grows by half the greater width:
    // 0.2 and 0.6 pad by 0.3.
    const float pad = std::max(startWidth, endWidth) * 0.5f;
    return Bounds::FromMinMax(lo - pad, hi + pad);
}

void LineRenderer::BuildMesh(const glm::vec3& cameraPosition, Mesh& mesh) const {
    // NOTE: the strip is rebuilt every frame (it faces the camera) into the mesh's own arrays and
    // reused scratch, so that a steady frame allocates nothing.
    static thread_local std::vector<glm::vec3> points;
    static thread_local std::vector<float> along;
    points.clear();
    const glm::mat4 m = useWorldSpace ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    for (const auto& p : _positions) {
        const glm::vec3 w(m * glm::vec4(p, 1.0f));
        // A zero-length segment has no direction to normalize, so a point on top of the last kept
        // one is skipped: A, A, B becomes A, B.
        if (points.empty() || glm::distance(points.back(), w) > 1e-6f) points.push_back(w);
    }
    if (points.size() < 2) {
        mesh.Clear();
        return;
    }
    // Moving the arrays out and clearing them keeps their capacity. Submesh 0 must already exist.
    std::vector<glm::vec3> vertices = std::move(mesh._vertices);
    std::vector<Color> colors = std::move(mesh._colors);
    std::vector<glm::vec2> uvs = std::move(mesh._uv);
    std::vector<int> indices = std::move(mesh._subMeshes[0]);
    vertices.clear();
    colors.clear();
    uvs.clear();
    indices.clear();
    along.assign(points.size(), 0.0f);
    // Running distance from the first point: points at x = 0, 1, 4 give 0, 1, 4 and so fractions
    // 0, 0.25, 1.
    for (size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + glm::distance(points[i - 1], points[i]);
    const float total = std::max(along.back(), 1e-6f);
    auto fraction = [&](size_t i) { return along[i] / total; };
    auto halfWidth = [&](float t) { return 0.5f * (startWidth + (endWidth - startWidth) * t); };
    auto colorAt = [&](float t) { return startColor * (1.0f - t) + endColor * t; };
    auto vertex = [&](const glm::vec3& p, float t, float v) {
        vertices.push_back(p);
        colors.push_back(colorAt(t));
        uvs.emplace_back(t, v);
        return static_cast<int>(vertices.size()) - 1;
    };
    // Every triangle is wound clockwise as the camera sees it, so the strip faces the camera.
    auto triangle = [&](int a, int b, int c) {
        const glm::vec3& pa = vertices[static_cast<size_t>(a)];
        const glm::vec3 n = glm::cross(vertices[static_cast<size_t>(b)] - pa, vertices[static_cast<size_t>(c)] - pa);
        // A normal pointing away from the camera means reversed winding; swapping two corners
        // flips it, so callers may pass corners in either order.
        if (glm::dot(n, cameraPosition - pa) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    auto sideOf = [&](const glm::vec3& from, const glm::vec3& to) {
        const glm::vec3 dir = glm::normalize(to - from);
        // Perpendicular to both the segment and the view towards its midpoint, so the width lies
        // across the view.
        glm::vec3 side = glm::cross(dir, cameraPosition - (from + to) * 0.5f);
        // Seen end-on, the cross product vanishes. A fixed axis replaces the view direction: y, or
        // x when the segment is nearly vertical.
        if (glm::length(side) < 1e-6f)
            side = glm::cross(dir, std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        return glm::normalize(side);
    };
    // `steps` counts the rim points between the two ends: 0 gives one triangle, 2 gives three.
    auto fan = [&](const glm::vec3& centre, float t, const glm::vec3& from, const glm::vec3& to, const glm::vec3& bulge,
                   int steps) {
        // An arc from `from` to `to` (offsets from the centre), bowing towards `bulge`.
        const int c = vertex(centre, t, 0.5f);
        int previous = vertex(centre + from, t, 0.0f);
        const float r = glm::length(from);
        for (int k = 1; k <= steps + 1; ++k) {
            const float a = static_cast<float>(k) / static_cast<float>(steps + 1);
            glm::vec3 offset;
            if (k == steps + 1) {
                offset = to;
            } else {
                // Quadratic through from, bulge, to, pushed out to the radius.
                const glm::vec3 q = (1 - a) * (1 - a) * from + 2 * a * (1 - a) * bulge + a * a * to;
                // For a cap from (1,0) to (-1,0) bulging to (0,1), a = 0.5 gives q = (0,0.5),
                // pushed out to (0,1).
                offset = glm::length(q) > 1e-9f ? glm::normalize(q) * r : q;
            }
            const int next = vertex(centre + offset, t, 0.0f);
            triangle(c, previous, next);
            previous = next;
        }
    };

    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const glm::vec3 side = sideOf(points[i], points[i + 1]);
        const float t0 = fraction(i), t1 = fraction(i + 1);
        const int a = vertex(points[i] - side * halfWidth(t0), t0, 0.0f);
        const int b = vertex(points[i] + side * halfWidth(t0), t0, 1.0f);
        const int c = vertex(points[i + 1] + side * halfWidth(t1), t1, 1.0f);
        const int d = vertex(points[i + 1] - side * halfWidth(t1), t1, 0.0f);
        triangle(a, b, c);
        triangle(a, c, d);
        if (i + 2 < n) {
            // Join: fill the gap on the outer side of the turn.
            const glm::vec3 nextSide = sideOf(points[i + 1], points[i + 2]);
            const glm::vec3 nextDir = glm::normalize(points[i + 2] - points[i + 1]);
            // The gap opens opposite the turn: heading +x with side +y and turning to +y gives a
            // dot of 1, so the fan goes on -side.
            const float outer = glm::dot(nextDir, side) > 0.0f ? -1.0f : 1.0f;
            const float hw = halfWidth(t1);
            const glm::vec3 from = side * outer * hw, to = nextSide * outer * hw;
            const glm::vec3 dir = glm::normalize(points[i + 1] - points[i]);
            // On a full reversal `from` and `to` cancel out; the small forward term still leaves a
            // direction to normalize.
            const glm::vec3 bulge = glm::normalize(from + to + dir * hw * 1e-3f) * hw;
            fan(points[i + 1], t1, from, to, bulge, std::max(0, numCornerVertices));
        }
    }
    // Each cap bulges away from the line by half the local width; with 0 the ends stay square.
    if (numCapVertices > 0) {
        const glm::vec3 startSide = sideOf(points[0], points[1]);
        const glm::vec3 startDir = glm::normalize(points[1] - points[0]);
        const float hs = halfWidth(0.0f);
        fan(points[0], 0.0f, startSide * hs, -startSide * hs, -startDir * hs, numCapVertices);
        const glm::vec3 endSide = sideOf(points[n - 2], points[n - 1]);
        const glm::vec3 endDir = glm::normalize(points[n - 1] - points[n - 2]);
        const float he = halfWidth(1.0f);
        fan(points[n - 1], 1.0f, endSide * he, -endSide * he, endDir * he, numCapVertices);
    }
    // Old normals would not match the new vertices.
    mesh._normals.clear();
    mesh._subMeshes.resize(1);
    mesh.SetVertices(std::move(vertices));
    mesh.SetColors(std::move(colors));
    mesh.SetUVs(std::move(uvs));
    mesh.SetTriangles(std::move(indices));
}

}  // namespace Engine
