#pragma once
// GpuContext: an OpenGL 3.3 core context that the renderer draws with, however it was made.
//
// Two kinds exist: a desktop window (Window.h) and a headless context with no display at all
// (EGL's surfaceless platform; on a machine without a GPU, Mesa's software rasteriser). The
// renderer never draws into the context's own surface: it draws into the engine's framebuffer,
// and a window only shows that framebuffer. Pictures are therefore the same in every mode.
// Not for game code: the game sees Screen and the Render types.

#include <memory>
#include <string>

namespace Engine {

class GpuContext {
public:
    virtual ~GpuContext() = default;

    // One line naming the platform and the GL renderer, for the log.
    virtual std::string Describe() const = 0;
    virtual bool MakeCurrent() = 0;
    // Shows a finished frame held in the framebuffer object `framebuffer`. Headless: nothing.
    virtual void Present(unsigned framebuffer, int width, int height) {
        (void)framebuffer;
        (void)width;
        (void)height;
    }
};

// Makes a headless context on EGL's surfaceless platform, or returns null and says why in `error`.
std::unique_ptr<GpuContext> CreateHeadlessGpuContext(std::string& error);

}  // namespace Engine
