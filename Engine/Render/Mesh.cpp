/*
 * Stores the vertex arrays and index lists of a mesh and raises its version when they change.
 * Index lists are checked against the vertices held at that moment, so vertices go in before
 * triangles. Bounds follow from SetTriangles or RecalculateBounds, not from SetVertices, and
 * normals are derived on request from positions and triangles.
 */
#include "Engine/Render/Mesh.h"

#include <algorithm>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {
// GetTriangles returns a reference, so an index out of range needs a lasting empty list to refer
// to.
const std::vector<int> NoTriangles;
}

// The version, creation sequence and GPU handles are not copied: they start afresh, so the two
// destructors do not release the same buffers.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      _vertices(other._vertices),
      _normals(other._normals),
      _uv(other._uv),
      _colors(other._colors),
      _subMeshes(other._subMeshes),
      _bounds(other._bounds) {}

Mesh::~Mesh() { detail::ReleaseMeshHandles(_gpu); }

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : _subMeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return NoTriangles;
    return _subMeshes[static_cast<size_t>(subMesh)];
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    _vertices = std::move(vertices);
    Touch();
}
void Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    _vertices.assign(vertices.begin(), vertices.end());
    Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    _normals = std::move(normals);
    Touch();
}
void Mesh::SetUVs(std::vector<glm::vec2> uv) {
    _uv = std::move(uv);
    Touch();
}
void Mesh::SetColors(std::vector<Color> colors) {
    _colors = std::move(colors);
    Touch();
}

void Mesh::SetSubMeshCount(int count) {
    // At least one sub-mesh remains, even for 0 or a negative count. Shrinking drops the last
    // lists; growing adds empty ones.
    _subMeshes.resize(static_cast<size_t>(std::max(1, count)));
    Touch();
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (!TrianglesFit(triangles, subMesh)) return;
    _subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    RecalculateBounds();
    Touch();
}

void Mesh::SetTriangles(std::span<const int> triangles, int subMesh) {
    if (!TrianglesFit(triangles, subMesh)) return;
    _subMeshes[static_cast<size_t>(subMesh)].assign(triangles.begin(), triangles.end());
    RecalculateBounds();
    Touch();
}

bool Mesh::TrianglesFit(std::span<const int> triangles, int subMesh) {
    if (subMesh < 0) {
        Log::Error("[Mesh] Sub-mesh index " + std::to_string(subMesh) + " out of range in '" + name + "'.");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("[Mesh] The number of triangle indices must be a multiple of 3 in '" + name + "'.");
        return false;
    }
    const int n = vertexCount();
    if (std::any_of(triangles.begin(), triangles.end(), [n](int i) { return i < 0 || i >= n; })) {
        Log::Error("[Mesh] A triangle index is out of range of the " + std::to_string(n) + " vertices of '" + name +
                   "'.");
        return false;
    }
    // Room is made only after the tests have passed, so a refused call leaves the sub-mesh count
    // alone. Setting sub-mesh 2 of a mesh that has one gives three, with number 1 empty.
    if (subMesh >= subMeshCount()) _subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    return true;
}

void Mesh::RecalculateNormals() {
    // Summed in the mesh's own array, so that a mesh rebuilt every frame allocates nothing here.
    std::vector<glm::vec3>& normals = _normals;
    normals.assign(_vertices.size(), glm::vec3(0.0f));
    for (const auto& s : _subMeshes) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const glm::vec3& a = _vertices[static_cast<size_t>(s[t])];
            const glm::vec3& b = _vertices[static_cast<size_t>(s[t + 1])];
            const glm::vec3& c = _vertices[static_cast<size_t>(s[t + 2])];
            // NOTE: clockwise front faces in a left-handed frame: (b - a) x (c - a) points to the front.
            const glm::vec3 n = glm::cross(b - a, c - a);
            // The cross product is twice the triangle's area long, so adding it unnormalised gives
            // large triangles more weight. With a = (0,0,0), b = (0,0,1) and c = (1,0,0) it is
            // (0,1,0), which points up.
            for (size_t k = 0; k < 3; ++k) normals[static_cast<size_t>(s[t + k])] += n;
        }
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex that no triangle uses, or whose face normals cancel out, has length 0; it gets
        // up instead of a division by zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    glm::vec3 lo = _vertices[0], hi = _vertices[0];
    for (const auto& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    _subMeshes.assign(1, {});
    _bounds = {};
    Touch();
}

}  // namespace Engine
