#pragma once
// RenderTarget: an off-screen GL framebuffer with one colour texture and an optional depth
// buffer (internal to Engine/Render's GL backend).
//
// GL names are plain unsigned integers here so that this header needs no GL header.

namespace Engine::detail {

enum class TargetFormat {
    Rgba8,       // the 8-bit framebuffer
    Rgba16F,     // HDR cameras
    R11G11B10F,  // bloom: no alpha, packed floats (a tap reads half of what RGBA16F costs)
};

struct RenderTarget {
    unsigned framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    // Frees what the target held, then makes it w x h with linear, clamped sampling. False, with
    // an error line, when the framebuffer is incomplete (the target is then left empty).
    bool Make(int w, int h, TargetFormat format, bool withDepth);
    void Free();
};

}  // namespace Engine::detail
