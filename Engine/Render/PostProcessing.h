#pragma once
// PostProcessing: an HDR camera's bloom and tone mapping into the 8-bit framebuffer (internal to
// Engine/Render's GL backend).
//
// Apply reads the camera's HDR target and writes every pixel of the framebuffer, alpha included
// (opaque), through one composite pass: the scene plus the bloom of the global volumes, tone
// mapped when the camera renders post-processing, clamped otherwise. The bloom chain's targets
// are made at first use for the HDR target's size; Resize drops them when that size changes.

#include <unordered_map>
#include <vector>

#include "Engine/Render/RenderTarget.h"

namespace Engine {

class Camera;
struct FrameStats;

namespace detail {

class PostProcessing {
public:
    void Apply(const Camera& camera, const RenderTarget& hdr, const RenderTarget& screen, FrameStats& stats);
    void Resize();    // frees the bloom targets; they are made again at the next bloom
    void Shutdown();  // frees every GL object (the context must be current)

private:
    unsigned Program(const char* body);
    void FullscreenPass(unsigned program, const RenderTarget& into, unsigned source, int sourceWidth, int sourceHeight,
                        FrameStats& stats);
    void MakeBloomTargets(int width, int height);
    unsigned Gather(float scatter, bool highQuality, FrameStats& stats);

    std::vector<RenderTarget> _bloomDown;                 // half resolution first
    RenderTarget _gathered;                               // the levels below half resolution, blended
    std::unordered_map<const char*, unsigned> _programs;  // by fragment body
    unsigned _emptyVao = 0;
};

}  // namespace detail
}  // namespace Engine
