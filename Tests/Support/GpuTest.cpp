/*
 * Starts the renderer on a headless context and reads frames back for pixel checks.
 * StartHeadlessGraphics and RequireHeadlessGpu share one helper that records a skip, or a fatal
 * failure under CI, when no context can be made. The fixture steps one frame per RenderFrame and
 * keeps the result in pixels for Pixel to read.
 */
#include "Tests/Support/GpuTest.h"

#include <cstdlib>
#include <string>

#include "Engine/Core/ResetForTests.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Light.h"

namespace Tests {

namespace {

std::unique_ptr<Engine::GpuContext> MakeContextOrSkip() {
    std::string error;
    auto context = Engine::CreateHeadlessGpuContext(error);
    if (!context) {
        const char* ci = std::getenv("CI");
        // NOTE: recorded as fatal or skipped so that a fixture's test body does not run.
        const bool underCi = ci && std::string(ci) == "true";
        GTEST_MESSAGE_AT_(__FILE__, __LINE__,
                          (underCi ? "no headless GPU context under CI=true: " + error
                                   : "no headless GPU context on this machine (" + error + "); GPU test skipped")
                              .c_str(),
                          underCi ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip);
    }
    return context;
}

}  // namespace

bool RequireHeadlessGpu() { return MakeContextOrSkip() != nullptr; }

bool StartHeadlessGraphics(int width, int height) {
    auto context = MakeContextOrSkip();
    if (!context) return false;
    if (!Engine::Graphics::Start(std::move(context), width, height)) {
        GTEST_MESSAGE_AT_(__FILE__, __LINE__, "the renderer did not start on the headless context",
                          ::testing::TestPartResult::kFatalFailure);
        return false;
    }
    return true;
}

void GpuTest::SetUp() {
    Engine::RenderSettings::ambientLight = {0.21f, 0.23f, 0.26f, 1.0f};
    // The result can be ignored: GoogleTest leaves out the test body after a skip or fatal failure
    // in SetUp, though TearDown still runs.
    StartHeadlessGraphics(Width, Height);
}

void GpuTest::TearDown() {
    Engine::ShutdownWorld();  // components release their GPU resources before the context goes
    Engine::Graphics::Stop();
    Engine::ResetForTests();
}

void GpuTest::RenderFrame() {
    runner.Step();
    pixels = Engine::Graphics::ReadPixels();
}

Engine::Color32 GpuTest::Pixel(int x, int y) const {
    // Empty before the first RenderFrame. Rows are Width pixels long, so the centre (48, 80) is at
    // 80 * 96 + 48 = 7728; x and y must lie inside the frame.
    if (pixels.empty()) return {};
    return pixels[static_cast<size_t>(y) * Width + static_cast<size_t>(x)];
}

}  // namespace Tests
