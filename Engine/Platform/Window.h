#pragma once
// Window: the desktop build's window, with its OpenGL 3.3 core context and its event queue.
//
// The renderer draws into the engine's own framebuffer; Present copies that to the window.
// The window's drawable size in pixels is Screen::width/height (updated on resize). Portrait,
// phone-shaped by default. Events are polled once per frame; listeners (input, the desktop
// runner's keys) see every event. Backend headers stay in Window.cpp.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Platform/GpuContext.h"

union SDL_Event;

namespace Engine {

struct WindowSettings {
    std::string title;  // the application names its window
    int width = 450;    // 1080 x 2400 at 5/12, so the phone's aspect fits a laptop screen
    int height = 1000;
    bool resizable = true;
    bool vsync = true;         // else the frame loop paces itself to Time::targetFrameRate
    bool fitToDisplay = true;  // shrink (never grow) the size, keeping its aspect, to fit the display
};

// The largest size of `width` x `height`'s aspect, no larger than it, that takes at most nine
// tenths of the usable display area (a taskbar and the window's frame stay visible).
struct WindowSize {
    int width;
    int height;
};
WindowSize FitWindowToDisplay(int width, int height, int usableWidth, int usableHeight);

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

private:
    Window() = default;
    struct Listener {
        int key;
        std::function<void(const SDL_Event&)> call;
    };
    void* _window = nullptr;     // SDL_Window*
    void* _glContext = nullptr;  // SDL_GLContext
    bool _vsync = false;
    bool _closeRequested = false;
    bool _displayLost = false;  // set from Xlib's handler of a broken connection
    int _nextKey = 1;
    std::vector<Listener> _listeners;
};

}  // namespace Engine
