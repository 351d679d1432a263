#pragma once
// CanvasRendering: the frame's canvas work (internal to Engine/UI; tests read the draw list).
//
// Update: the layout (scalers, screen-sized root rectangles, dirty layouts), then the pre-render
// hooks and the layout of what they changed. The frame runs the layout every frame and the rest
// only before a frame is drawn (`Graphics::beforeDraw`).
// BuildDrawList: every visible graphic's mesh in screen pixels, in draw order, merged into
// batches of the same texture, material and clip; the overlay pass draws the batches. The
// buffers keep their capacity, so a frame in which nothing changed allocates nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include "Engine/Core/Rect.h"
#include "Engine/Render/Overlay.h"

namespace Engine {

class Graphic;
class Material;
class Texture2D;

struct CanvasDrawBatch {
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;  // indices relative to firstVertex
    const Texture2D* texture = nullptr;
    const Material* material = nullptr;
    std::optional<Rect> clip;  // pixels
};

struct CanvasDrawList {
    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<CanvasDrawBatch> batches;
    std::vector<const Graphic*> drawn;  // the graphics that produced geometry, in draw order
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        drawn.clear();
    }
};

namespace CanvasRendering {
void Install();  // adds the frame hooks once
void Update();
void UpdateLayout();
void BuildDrawList(CanvasDrawList& out);
// The raycast-target graphics that the point hits, front to back: canvases by sorting order
// (higher first), within a canvas the last drawn first. Groups that block no raycasts,
// masks that clip the point away and inactive or disabled graphics are left out.
void CollectHits(glm::vec2 screenPoint, std::vector<Graphic*>& out);
}  // namespace CanvasRendering

}  // namespace Engine
