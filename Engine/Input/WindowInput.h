#pragma once
// WindowInput: feeds a desktop window's mouse, wheel, keyboard, text and touch-screen events
// into Input. SDL stays inside WindowInput.cpp.

namespace Engine {

class Window;

class WindowInput {
public:
    // Starts listening to the window's events; returns a key for Detach.
    static int Attach(Window& window);
    static void Detach(Window& window, int key);
};

}  // namespace Engine
