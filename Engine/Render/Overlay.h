#pragma once
// Overlay: screen-space drawing after the scene, for canvases and anything else in pixels.
//
// An overlay pass is a function the renderer calls in every rendered frame after the 3D scene,
// its bloom and its tone mapping, so what it draws lands unchanged on the 8-bit framebuffer
// (glow in the UI comes from its own shaders, not from bloom). Passes run in order of `order`
// (lower first; ties in the order they were added). Inside a pass, DrawTriangles draws at once,
// in call order, with no depth test and no culling:
// - vertices in pixels from the bottom-left corner of the screen, 8-bit colour, UVs;
// - `material` null draws with "UI/Default" (alpha blended, _Color x _MainTex x vertex colour);
//   any material works whose shader follows the conventions of Shader.h (u_ViewProjection maps
//   pixels to clip space; a_ObjectToWorld is the identity);
// - `texture` non-null is bound as the material's "_MainTex" for this call;
// - `clip` non-null limits drawing to that rectangle of pixels (a mask).
// Without a GPU no pass is called. Passes are not for game code: the UI layer draws through it.

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <span>

#include "Engine/Render/Color.h"

namespace Engine {

class Material;
class Texture2D;

struct OverlayVertex {
    glm::vec2 position{0.0f};  // pixels, origin bottom-left
    Color32 color{255, 255, 255, 255};
    glm::vec2 uv{0.0f};
};

struct ClipRect {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
};

class Overlay {
public:
    static int AddPass(int order, std::function<void()> pass);  // returns a key for RemovePass
    static void RemovePass(int key);
    // Draws now; only valid inside a pass (elsewhere it logs an error and draws nothing).
    static void DrawTriangles(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                              const Texture2D* texture = nullptr, const Material* material = nullptr,
                              const ClipRect* clip = nullptr);
};

}  // namespace Engine
