#pragma once
// Graphics: the renderer's switch and its per-frame work, in the frame's render phase.
//
// Three ways to run, one renderer. Without Start (the default of `--headless`) nothing is
// drawn and the render phase costs nothing. Start hands the renderer a GPU context — a window
// or the headless EGL context — and the size of the engine's own 8-bit framebuffer; from then
// on each frame's render phase draws, in order:
//   1. every active camera by depth: opaque geometry (by queue), then transparent geometry back
//      to front; into a half-float target when the camera allows HDR;
//   2. for HDR cameras with post-processing: the global volumes' bloom and tone mapping into
//      the framebuffer (without post-processing the HDR target is copied, clamped);
//   3. the overlay passes (Overlay.h) on the 8-bit framebuffer, in order;
//   4. a window shows the framebuffer.
// Screenshots read that framebuffer, so pictures are the same in every mode.
//
// `beforeDraw` is raised right before a frame is drawn, and only then: work that only feeds the
// picture (meshes and placements that follow the map) is done there, not every frame for nobody.
// A headless run without pictures never raises it; headless pictures raise it for the frames
// they draw. `Render` raises it even without a GPU, so tests can ask for what a frame would draw.

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Render/Color.h"

namespace Engine {

class GpuContext;

enum class RenderMode {
    EveryFrame,  // a window, tests
    OnRequest,   // headless pictures: only frames that someone asked for are drawn
};

struct FrameStats {
    int drawCalls = 0;  // every draw call of the frame, post-processing passes included
    int triangles = 0;
    int cameras = 0;
};

class Graphics {
public:
    // Takes the context, makes the framebuffer (the Screen's size becomes width x height) and
    // joins the render phase. False, with the reason logged, when the context cannot draw.
    static bool Start(std::unique_ptr<GpuContext> context, int width, int height);
    // Frees every GPU object and the context; the render phase does nothing again.
    static void Stop();
    static bool active();
    static GpuContext* context();
    // One line about the context and GL renderer, for the log.
    static std::string Describe();

    // Draws the frame now (the render phase calls it; benchmarks and tests may too): raises
    // `beforeDraw`, then draws when there is a GPU.
    static void Render();
    static Event<>& beforeDraw();
    static void SetRenderMode(RenderMode mode);
    // In OnRequest mode: draw this frame's render phase (call it before the render phase).
    static void RequestFrame();
    static const FrameStats& lastFrame();
    // Waits until the GPU has finished every command given so far (for measuring frames).
    static void Finish();

    // The framebuffer's pixels, row 0 at the bottom; empty without a GPU.
    static std::vector<Color32> ReadPixels();
    static int width();
    static int height();
};

}  // namespace Engine
