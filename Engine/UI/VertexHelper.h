#pragma once
// VertexHelper: the mesh a graphic fills in its OnPopulateMesh, in the element's local space
// (canvas units, origin at the pivot). Colours are 8-bit; UVs address the graphic's texture.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "Engine/Render/Color.h"

namespace Engine {

struct UIVertex {
    glm::vec3 position{0.0f};
    Color32 color{255, 255, 255, 255};
    glm::vec2 uv0{0.0f};
};

class VertexHelper {
public:
    void Clear() {
        _vertices.clear();
        _indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(_indices.size()); }
    void AddVert(const glm::vec3& position, Color32 color, const glm::vec2& uv0) {
        _vertices.push_back({position, color, uv0});
    }
    void AddVert(const UIVertex& v) { _vertices.push_back(v); }
    void AddTriangle(int a, int b, int c) {
        _indices.push_back(static_cast<uint32_t>(a));
        _indices.push_back(static_cast<uint32_t>(b));
        _indices.push_back(static_cast<uint32_t>(c));
    }
    // Four vertices in order, then the triangles (0, 1, 2) and (2, 3, 0).
    void AddQuad(const UIVertex (&quad)[4]) {
        const int start = currentVertCount();
        for (const UIVertex& v : quad) AddVert(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    UIVertex& vertex(int i) { return _vertices[static_cast<size_t>(i)]; }

    const std::vector<UIVertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }

private:
    std::vector<UIVertex> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace Engine
