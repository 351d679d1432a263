#include "Engine/Platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Engine/Core/Log.h"
#include "Engine/Platform/Screen.h"

// NOTE: after every other header: Xlib defines short macros (None, Bool, Status).
#include <X11/Xlib.h>

namespace Engine {

namespace {

// Xlib's own answer to a broken connection is exit() from inside whatever call noticed it, on
// whichever of the process's connections (the video layer keeps more than one) and in whichever
// thread: the static destructors then run under a frame still drawing, and spin on the dead
// connection or crash in the GL driver's threads. A return from this handler goes back into
// that call, which cannot go on either. So the game ends here, with the line that says why and
// the status of a closed window. Nothing is lost: everything the game keeps is written when it
// changes, so the process may end at any moment (the kill tests hold it to that).
int EndOnLostDisplay(::Display* display) {
    Log::Warning(std::string("[Window] The display ") + DisplayString(display) +
                 " went away; the game ends as if its window were closed.");
    std::_Exit(0);
}

}  // namespace

// With 450 x 1000 on a usable 1920 x 1040, the height decides: the scale is about 0.936, giving
// about 421 x 936. The 1.0 in the minimum prevents growth, and sizes that are not positive come
// back unchanged.
WindowSize FitWindowToDisplay(int width, int height, int usableWidth, int usableHeight) {
    if (width <= 0 || height <= 0 || usableWidth <= 0 || usableHeight <= 0) return {width, height};
    const double scale = std::min({1.0, 0.9 * usableWidth / width, 0.9 * usableHeight / height});
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

WindowSize ReshapeToPhone(WindowSize before, WindowSize after, int shapeWidth, int shapeHeight, WindowSize usable) {
    if (after.width <= 0 || after.height <= 0 || shapeWidth <= 0 || shapeHeight <= 0) return after;
    const double aspect = static_cast<double>(shapeWidth) / shapeHeight;
    const Letterbox inside = Letterbox::Fit(after.width, after.height, shapeWidth, shapeHeight);
    WindowSize size{inside.width, inside.height};
    if (after.height == before.height)
        size = {after.width, static_cast<int>(std::lround(after.width / aspect))};
    else if (after.width == before.width)
        size = {static_cast<int>(std::lround(after.height * aspect)), after.height};
    if (usable.width > 0 && usable.height > 0) {
        const double scale = std::min(
            {1.0, static_cast<double>(usable.width) / size.width, static_cast<double>(usable.height) / size.height});
        size = {static_cast<int>(std::lround(size.width * scale)), static_cast<int>(std::lround(size.height * scale))};
    }
    return {std::max(1, size.width), std::max(1, size.height)};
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
    window->_resizable = settings.resizable;
    window->_shapeWidth = settings.shapeWidth;
    window->_shapeHeight = settings.shapeHeight;
    SDL_GetWindowSize(sdlWindow, &window->_size.width, &window->_size.height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(EndOnLostDisplay);
    }
    window->_glContext = SDL_GL_CreateContext(sdlWindow);
    if (!window->_glContext) {
        error = std::string("SDL could not create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    window->_vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    window->UpdateFrame();
    return window;
}

Window::~Window() {
    // The context goes before the window it was made for; either may be null after a failed Open.
    if (_glContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_glContext));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::Describe() const {
    // Without a current context this is null, and the fallback name is used.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("SDL window (") + SDL_GetCurrentVideoDriver() + "), " +
           (renderer ? renderer : "unknown renderer");
}

bool Window::MakeCurrent() {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_glContext)) == 0;
}

void Window::UpdateFrame() {
    auto* window = static_cast<SDL_Window*>(_window);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    _frame = Letterbox::Fit(w, h, _shapeWidth, _shapeHeight);
    Screen::SetSize(_frame.width, _frame.height);
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        Screen::SetDpi(ddpi);
}

void Window::OnSizeChanged() {
    auto* window = static_cast<SDL_Window*>(_window);
    const WindowSize before = _size;
    SDL_GetWindowSize(window, &_size.width, &_size.height);
    UpdateFrame();  // the bars until the window has the phone's shape again
    const bool fullFrame = _frame.x == 0 && _frame.y == 0;
    const Uint32 held = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;
    // NOTE: the window's own resize below comes back as a change too; it has the shape, so it
    // asks for nothing. A size set back once (the window manager's answer to the request) is
    // kept: asking again could go on for ever.
    if (fullFrame || !_resizable || (SDL_GetWindowFlags(window) & held) || _reshapedFrom == _size) return;
    SDL_Rect usable{};
    WindowSize bounds{0, 0};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) == 0) bounds = {usable.w, usable.h};
    const WindowSize shaped = ReshapeToPhone(before, _size, _shapeWidth, _shapeHeight, bounds);
    if (shaped == _size) return;
    _reshapedFrom = _size;
    SDL_SetWindowSize(window, shaped.width, shaped.height);
}

glm::vec2 Window::PointToPixels(glm::vec2 point) const {
    auto* window = static_cast<SDL_Window*>(_window);
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    return {w > 0 ? point.x * pw / w : point.x, h > 0 ? point.y * ph / h : point.y};
}

void Window::Present(unsigned framebuffer, int width, int height) {
    auto* window = static_cast<SDL_Window*>(_window);
    int h = 0;
    SDL_GL_GetDrawableSize(window, nullptr, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);  // the bars
    glClear(GL_COLOR_BUFFER_BIT);
    // The frame is drawn at its own size; for the one frame after a resize it is scaled.
    const int bottom = h - _frame.y - _frame.height;  // GL counts rows from the bottom
    glBlitFramebuffer(0, 0, width, height, _frame.x, bottom, _frame.x + _frame.width, bottom + _frame.height,
                      GL_COLOR_BUFFER_BIT, width == _frame.width && height == _frame.height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window);
}

bool Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) _closeRequested = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) OnSizeChanged();
        // NOTE: a listener may remove itself; iterate over a copy.
        const std::vector<Listener> listeners = _listeners;
        for (const auto& l : listeners) l.call(event);
    }
    return !_closeRequested;
}

int Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
    // Keys start at 1 and are not reused, so GamepadRumble can take 0 to mean no listener.
    const int key = _nextKey++;
    _listeners.push_back({key, std::move(listener)});
    return key;
}

void Window::RemoveEventListener(int key) {
    // An unknown key removes nothing.
    std::erase_if(_listeners, [key](const Listener& l) { return l.key == key; });
}

}  // namespace Engine
