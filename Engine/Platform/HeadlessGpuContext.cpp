// The headless context: EGL on Mesa's surfaceless platform, with no display, no window and no
// configuration (EGL_KHR_no_config_context). All drawing goes into framebuffer objects.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "Engine/Platform/GpuContext.h"

namespace Engine {

namespace {

// The display is initialised once and kept to the end of the process.
// NOTE: terminating it unloads Mesa's driver, whose remaining allocations then show up as leaks
// from an unknown module in the sanitizer build; kept loaded, they stay reachable.
EGLDisplay SharedDisplay(std::string& error) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    static bool tried = false;
    if (tried) {
        error = failure;
        return display;
    }
    tried = true;
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    } else {
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            failure = "EGL surfaceless display did not initialise";
            display = EGL_NO_DISPLAY;
        }
    }
    error = failure;
    return display;
}

class HeadlessGpuContext final : public GpuContext {
public:
    ~HeadlessGpuContext() override {
        if (_display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_context != EGL_NO_CONTEXT) eglDestroyContext(_display, _context);
    }

    bool Create(std::string& error) {
        _display = SharedDisplay(error);
        if (_display == EGL_NO_DISPLAY) return false;
        if (!epoxy_has_egl_extension(_display, "EGL_KHR_no_config_context") ||
            !epoxy_has_egl_extension(_display, "EGL_KHR_surfaceless_context")) {
            error = "EGL lacks EGL_KHR_no_config_context or EGL_KHR_surfaceless_context";
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_API)) {
            error = "EGL cannot bind the desktop OpenGL API";
            return false;
        }
        const EGLint attributes[] = {
            EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        _context = eglCreateContext(_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (_context == EGL_NO_CONTEXT) {
            error = "EGL could not create an OpenGL 3.3 core context";
            return false;
        }
        if (!MakeCurrent()) {
            error = "EGL could not make the context current without a surface";
            return false;
        }
        return true;
    }

    std::string Describe() const override {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string("EGL surfaceless, ") + (renderer ? renderer : "unknown renderer");
    }

    bool MakeCurrent() override {
        return eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context) == EGL_TRUE;
    }

private:
    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<GpuContext> CreateHeadlessGpuContext(std::string& error) {
    auto context = std::make_unique<HeadlessGpuContext>();
    if (!context->Create(error)) return nullptr;
    return context;
}

}  // namespace Engine
