#pragma once
// Window: the desktop build's window, with its OpenGL 3.3 core context and its event queue.
//
// The renderer draws into the engine's own framebuffer; Present copies that to the window.
// That frame keeps the phone's portrait shape: it is the largest frame of the shape in the
// window's drawable area, centred, with dark bars beside or above and below it when the window's
// shape differs (Letterbox.h), and its size in pixels is Screen::width/height. The window opens
// phone-shaped, and when it is resized (a user's drag, a window manager's tiling) it sets itself
// back to the phone's shape, once per outside change: a window manager that refuses or keeps
// the window maximized or fullscreen gets the bars. Events are polled once per frame; listeners
// (input, the desktop runner's keys) see every event. Backend headers stay in Window.cpp.

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Letterbox.h"
#include "Engine/Platform/Screen.h"

union SDL_Event;

namespace Engine {

struct WindowSettings {
    std::string title;  // the application names its window
    int width = 450;    // 1080 x 2400 at 5/12, so the phone's aspect fits a laptop screen
    int height = 1000;
    bool resizable = true;
    bool vsync = true;         // else the frame loop paces itself to Time::targetFrameRate
    bool fitToDisplay = true;  // shrink (never grow) the size, keeping its aspect, to fit the display
    // The frame's shape, the phone's: the game lays its screens out for it in any window.
    int shapeWidth = Screen::DefaultWidth;
    int shapeHeight = Screen::DefaultHeight;
};

// The largest size of `width` x `height`'s aspect, no larger than it, that takes at most nine
// tenths of the usable display area (a taskbar and the window's frame stay visible).
struct WindowSize {
    int width;
    int height;
    bool operator==(const WindowSize&) const = default;
};
WindowSize FitWindowToDisplay(int width, int height, int usableWidth, int usableHeight);

// The phone-shaped size for a window resized from `before` to `after` from outside: the edge
// that moved keeps its new length (only the width changed: the height follows it, and the other
// way round); both moved: the largest phone shape inside `after`. Never more than the usable
// display area (unknown: 0 x 0), shrunk keeping the shape.
WindowSize ReshapeToPhone(WindowSize before, WindowSize after, int shapeWidth, int shapeHeight, WindowSize usable);

class Window final : public GpuContext {
public:
    // Opens the window or returns null with the reason in `error` (no display, no GL 3.3). SDL's
    // offscreen and dummy drivers count as no display unless SDL_VIDEODRIVER names them.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window() override;

    std::string Describe() const override;
    bool MakeCurrent() override;
    void Present(unsigned framebuffer, int width, int height) override;

    // Handles pending events; false once the user asked to close the window or its display went
    // away (an X server stopped): both end the game the same way.
    bool PollEvents();
    bool vsync() const { return _vsync; }
    int AddEventListener(std::function<void(const SDL_Event&)> listener);
    void RemoveEventListener(int key);

    // Where the frame sits in the drawable area, in pixels.
    const Letterbox& frame() const { return _frame; }
    // A point in window coordinates (an event's points, from the top-left corner) as pixels of
    // the drawable area: the two differ on a high-density display.
    glm::vec2 PointToPixels(glm::vec2 point) const;

private:
    Window() = default;
    void UpdateFrame();
    void OnSizeChanged();
    struct Listener {
        int key;
        std::function<void(const SDL_Event&)> call;
    };
    void* _window = nullptr;     // SDL_Window*
    void* _glContext = nullptr;  // SDL_GLContext
    bool _vsync = false;
    bool _resizable = true;
    int _shapeWidth = Screen::DefaultWidth;
    int _shapeHeight = Screen::DefaultHeight;
    Letterbox _frame;
    WindowSize _size{0, 0};                   // in points, as last seen
    std::optional<WindowSize> _reshapedFrom;  // the outside size last set back to the phone's shape
    bool _closeRequested = false;
    int _nextKey = 1;
    std::vector<Listener> _listeners;
};

}  // namespace Engine
