#pragma once
// GpuTest: a fixture that draws on the headless GPU context (EGL surfaceless; Mesa's llvmpipe
// where there is no GPU). Where no context can be made the test is skipped with the reason;
// under CI=true it fails instead, since CI has Mesa and a missing context is a broken set-up.

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Render/Color.h"

namespace Tests {

class GpuTest : public ::testing::Test {
protected:
    static constexpr int Width = 96;
    static constexpr int Height = 160;

    void SetUp() override;
    void TearDown() override;

    // Runs one frame (the render phase draws) and reads the framebuffer back.
    void RenderFrame();
    Engine::Color32 Pixel(int x, int y) const;
    Engine::Color32 Centre() const { return Pixel(Width / 2, Height / 2); }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    std::vector<Engine::Color32> pixels;
};

// Skips (or under CI=true fails) the calling test when no headless context can be made;
// otherwise starts the renderer at width x height. Use as: if (!StartHeadlessGraphics(w, h)) return;
bool StartHeadlessGraphics(int width, int height);
// The same check without starting the renderer (for tests that draw in a child process).
bool RequireHeadlessGpu();

}  // namespace Tests
