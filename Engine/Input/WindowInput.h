#pragma once
// WindowInput: feeds a desktop window's mouse, wheel, keyboard, text and touch-screen events
// into Input, their places mapped onto the game's frame (a press on a bar beside the frame
// touches nothing). SDL stays inside WindowInput.cpp.

namespace Engine {

class Window;

class WindowInput {
public:
    // Starts listening to the window's events; returns a key for Detach.
    static int Attach(Window& window);
    static void Detach(Window& window, int key);
};

}  // namespace Engine
