#pragma once
// Mesh: triangles with positions, normals, texture coordinates and colours, in the object's frame.
//
// Meshes are shared assets (std::shared_ptr); a mesh filter points at one. Front faces are wound
// clockwise seen from the front, in the world frame x east, y up, z north (left-handed): a disc
// in the x-z plane with triangles (0, i + 2, i + 1) faces up. Changing any array marks the mesh
// for upload; it is uploaded the next time it is drawn (never without a GPU). Several index
// lists (sub-meshes) draw with the renderer's materials of the same position.

#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Render/Bounds.h"
#include "Engine/Render/Color.h"
#include "Engine/Render/CreationSequence.h"
#include "Engine/Render/GpuHandles.h"

namespace Engine {

class Mesh {
public:
    explicit Mesh(std::string name = "") : name(std::move(name)) {}
    Mesh(const Mesh& other);  // a copy has its own GPU buffers
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    std::string name;

    const std::vector<glm::vec3>& vertices() const { return _vertices; }
    const std::vector<glm::vec3>& normals() const { return _normals; }
    const std::vector<glm::vec2>& uv() const { return _uv; }
    const std::vector<Color>& colors() const { return _colors; }
    // All sub-meshes' indices, in order.
    std::vector<int> triangles() const;
    const std::vector<int>& GetTriangles(int subMesh) const;
    int subMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    int vertexCount() const { return static_cast<int>(_vertices.size()); }

    // Setting the vertices keeps the other arrays; arrays whose length differs from the vertex
    // count are ignored when drawing (normals then point up, UVs are 0, colours white).
    void SetVertices(std::vector<glm::vec3> vertices);
    // The same, copied into the mesh's own array: a mesh rebuilt every frame from a caller's kept
    // buffer allocates nothing once its arrays are large enough.
    void SetVertices(std::span<const glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetUVs(std::vector<glm::vec2> uv);
    void SetColors(std::vector<Color> colors);
    // Indices must name existing vertices and come in threes; otherwise an error is logged and the
    // sub-mesh is left as it was. Setting triangles recalculates the bounds.
    void SetTriangles(std::vector<int> triangles, int subMesh = 0);
    void SetTriangles(std::span<const int> triangles, int subMesh = 0);  // copied, as SetVertices
    void SetSubMeshCount(int count);

    // Smooth normals: the area-weighted face normals around each vertex, for clockwise front faces.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return _bounds; }
    void Clear();  // removes every array and sub-mesh; the name stays

    uint64_t version() const { return _version; }
    // Grows with every mesh made (copies too): the renderer batches by it.
    uint64_t creationSequence() const { return _sequence.value(); }

private:
    friend class RenderBackend;
    friend class LineRenderer;  // rebuilds its strip in the mesh's own arrays every frame
    void Touch() { ++_version; }
    // Logs and answers false when the indices do not fit; makes room for the sub-mesh otherwise.
    bool TrianglesFit(std::span<const int> triangles, int subMesh);

    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uv;
    std::vector<Color> _colors;
    std::vector<std::vector<int>> _subMeshes{1};
    Bounds _bounds;
    uint64_t _version = 1;
    CreationSequence _sequence;
    mutable detail::GpuHandles _gpu;
};

}  // namespace Engine
