#pragma once
// DrawnFrames: while it lives, every frame's render phase draws, as a window's does — without a
// GPU that means `Graphics::beforeDraw` is raised, so a test sees the meshes and placements a
// drawn frame would have, without a GPU context.

#include "Engine/Core/FrameHooks.h"
#include "Engine/Render/Graphics.h"

namespace Tests {

class DrawnFrames {
public:
    DrawnFrames() : _hook(Engine::FrameHooks::Add(Engine::FramePhase::Render, [] { Engine::Graphics::Render(); })) {}
    ~DrawnFrames() { Engine::FrameHooks::Remove(_hook); }
    DrawnFrames(const DrawnFrames&) = delete;
    DrawnFrames& operator=(const DrawnFrames&) = delete;

private:
    int _hook;
};

}  // namespace Tests
