#pragma once
// LineRenderer: a polyline drawn as a camera-facing strip of triangles.
//
// Positions are in world space (or in the object's frame when `useWorldSpace` is false). Width
// and colour go linearly from the start values to the end values along the line's length.
// `numCornerVertices` rounds every corner with that many extra vertices on its outer side and
// `numCapVertices` rounds both ends; 0 gives square corners and flat ends. The strip is built for
// each camera that draws it, facing that camera.

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "Engine/Render/Color.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

class Mesh;

class LineRenderer final : public Renderer {
public:
    bool useWorldSpace = true;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    int numCornerVertices = 0;
    int numCapVertices = 0;

    int positionCount() const { return static_cast<int>(_positions.size()); }
    void SetPositionCount(int count);  // new points are at the origin
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> positions) { _positions = std::move(positions); }
    const std::vector<glm::vec3>& positions() const { return _positions; }

    Bounds bounds() const override;

    // Fills `mesh` with the strip as seen from `cameraPosition` (world space); used by the renderer.
    void BuildMesh(const glm::vec3& cameraPosition, Mesh& mesh) const;

private:
    std::vector<glm::vec3> _positions;
};

}  // namespace Engine
