#include "Engine/Platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Platform/Screen.h"

// NOTE: after every other header: Xlib defines short macros (None, Bool, Status).
#include <X11/Xlib.h>

namespace Engine {

namespace {

void UpdateScreen(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    Screen::SetSize(w, h);
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        Screen::SetDpi(ddpi);
}

// Xlib's own answer to a broken connection is exit() from inside whatever call noticed it: the
// static destructors then run on a dead connection and spin there for ever. The game instead
// hears of it, ends its frame loop as if the window had been closed and saves what it holds.
int ReportIoError(::Display* display) {
    Log::Warning(std::string("[Window] The display ") + DisplayString(display) +
                 " went away; the game ends as if its window were closed.");
    return 0;
}

void MarkDisplayLost(::Display* /*display*/, void* window) { *static_cast<bool*>(window) = true; }

}  // namespace

WindowSize FitWindowToDisplay(int width, int height, int usableWidth, int usableHeight) {
    if (width <= 0 || height <= 0 || usableWidth <= 0 || usableHeight <= 0) return {width, height};
    const double scale = std::min({1.0, 0.9 * usableWidth / width, 0.9 * usableHeight / height});
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video did not start: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to a driver that draws nowhere: a window nobody could see
    // or close. Only an explicit SDL_VIDEODRIVER gets one.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = "no display to show it on (DISPLAY and WAYLAND_DISPLAY are unset or cannot be reached)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the engine's framebuffer has its own depth
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    WindowSize size{settings.width, settings.height};
    SDL_Rect usable{};
    if (settings.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = FitWindowToDisplay(size.width, size.height, usable.w, usable.h);
    std::unique_ptr<Window> window(new Window());
    auto* sdlWindow = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.width, size.height, flags);
    if (!sdlWindow) {
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    window->_window = sdlWindow;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(ReportIoError);
        XSetIOErrorExitHandler(info.info.x11.display, MarkDisplayLost, &window->_displayLost);
    }
    window->_glContext = SDL_GL_CreateContext(sdlWindow);
    if (!window->_glContext) {
        error = std::string("SDL could not create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    window->_vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    UpdateScreen(sdlWindow);
    return window;
}

Window::~Window() {
    // On a lost display every call below would wait on the dead connection; the process is
    // ending, so the context and the window are left to it.
    if (_displayLost) return;
    if (_glContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_glContext));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::Describe() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("SDL window (") + SDL_GetCurrentVideoDriver() + "), " +
           (renderer ? renderer : "unknown renderer");
}

bool Window::MakeCurrent() {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_glContext)) == 0;
}

void Window::Present(unsigned framebuffer, int width, int height) {
    if (_displayLost) return;
    auto* window = static_cast<SDL_Window*>(_window);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window);
}

bool Window::PollEvents() {
    if (_displayLost) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) _closeRequested = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            UpdateScreen(static_cast<SDL_Window*>(_window));
        // NOTE: a listener may remove itself; iterate over a copy.
        const std::vector<Listener> listeners = _listeners;
        for (const auto& l : listeners) l.call(event);
    }
    return !_closeRequested && !_displayLost;
}

int Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
    const int key = _nextKey++;
    _listeners.push_back({key, std::move(listener)});
    return key;
}

void Window::RemoveEventListener(int key) {
    std::erase_if(_listeners, [key](const Listener& l) { return l.key == key; });
}

}  // namespace Engine
