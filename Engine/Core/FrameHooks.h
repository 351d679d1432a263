#pragma once
// FrameHooks: lets engine services (HTTP transfers, location backends, rendering) run at
// their fixed place in the frame without the frame loop knowing them.
//
// Poll runs right after the clocks advance, before any Start or Update, so every
// component of a frame sees the same transfers and fixes. Not for game code: game
// code is components. Hooks are guarded as component callbacks are: an exception is
// logged and the remaining hooks and the frame go on.

#include <functional>

namespace Engine {

enum class FramePhase {
    Poll,       // input, HTTP transfers, location backends
    PreRender,  // canvas pre-render hooks
    Render,     // drawing
};

class FrameHooks {
public:
    static int Add(FramePhase phase, std::function<void()> hook);  // returns a key for Remove
    static void Remove(int key);
    static void Run(FramePhase phase);  // called by the frame loop
};

}  // namespace Engine
