// Graphics: the renderer's switch. It starts and stops the GL backend (RenderBackend) and joins
// the frame's render phase; every call without a backend is a no-op.
#include "Engine/Render/Graphics.h"

#include <string>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/RenderBackend.h"

namespace Engine {

namespace {
std::unique_ptr<RenderBackend> s_backend;
int s_renderHook = 0;
// Stands in when there is no backend, because lastFrame returns a reference and needs an object
// that outlives the call.
const FrameStats NoStats;
RenderMode s_mode = RenderMode::EveryFrame;
bool s_frameRequested = false;

const ResetStep reset(ResetOrder::Render, [] {
    Graphics::Stop();
    RenderSettings::ambientLight = RenderSettings::DefaultAmbientLight;
});
}  // namespace

bool Graphics::Start(std::unique_ptr<GpuContext> context, int width, int height) {
    // Restarting over a running renderer first removes its hook, so a frame is not drawn twice.
    // That also puts the mode back to EveryFrame, so OnRequest has to be set again afterwards.
    Stop();
    if (!context || !context->MakeCurrent()) {
        Log::Error("[Graphics] No usable GPU context; nothing will be drawn.");
        return false;
    }
    auto backend = std::make_unique<RenderBackend>(std::move(context));
    // Start and Stop each add one: names tagged 1 in the first context match neither 2, after
    // Stop, nor 3, after the next Start.
    ++RenderBackend::s_generation;
    RenderBackend::s_current = backend.get();
    if (!backend->Init(width, height)) {
        // Stop would not reach this backend, since s_backend is set only after Init succeeds, so
        // it is shut down here.
        backend->Shutdown();
        RenderBackend::s_current = nullptr;
        return false;
    }
    s_backend = std::move(backend);
    s_renderHook = FrameHooks::Add(FramePhase::Render, [] {
        if (s_mode == RenderMode::OnRequest && !s_frameRequested) return;
        // Cleared before drawing: several requests ahead of one render phase give one frame, while
        // a request made by a beforeDraw listener is kept for the next.
        s_frameRequested = false;
        Graphics::Render();
    });
    Log::Info("[Graphics] Drawing with " + s_backend->context().Describe() + " at " + std::to_string(width) + " x " +
              std::to_string(height) + ".");
    return true;
}

void Graphics::Stop() {
    if (!s_backend) return;
    FrameHooks::Remove(s_renderHook);
    s_renderHook = 0;
    // Another context may have become current since the last draw, and GL calls act on the current
    // one.
    s_backend->context().MakeCurrent();
    s_backend->Shutdown();
    s_mode = RenderMode::EveryFrame;
    s_frameRequested = false;
    // NOTE: the generation moves on with the context gone, so names held by meshes and textures
    // are forgotten rather than deleted in a context that does not own them.
    RenderBackend::s_current = nullptr;
    ++RenderBackend::s_generation;
    // Last, because the steps above still reach the context through the backend.
    s_backend.reset();
}

bool Graphics::active() { return s_backend != nullptr; }
void Graphics::SetRenderMode(RenderMode mode) { s_mode = mode; }
void Graphics::RequestFrame() { s_frameRequested = true; }
GpuContext* Graphics::context() { return s_backend ? &s_backend->context() : nullptr; }
std::string Graphics::Describe() { return s_backend ? s_backend->context().Describe() : "no GPU"; }
void Graphics::Render() {
    beforeDraw().Invoke();
    if (s_backend) s_backend->Render();
}
Event<>& Graphics::beforeDraw() {
    // Built on first use, so static initialisers elsewhere can subscribe in any order. Stop leaves
    // the listeners in place.
    static Event<> hooks;
    return hooks;
}
void Graphics::Finish() {
    if (s_backend) s_backend->Finish();
}
// With a backend the reference points into it and dies with Stop; copy the numbers to keep them.
const FrameStats& Graphics::lastFrame() { return s_backend ? s_backend->stats : NoStats; }
std::vector<Color32> Graphics::ReadPixels() { return s_backend ? s_backend->ReadPixels() : std::vector<Color32>{}; }
int Graphics::width() { return s_backend ? s_backend->width : Screen::width(); }
int Graphics::height() { return s_backend ? s_backend->height : Screen::height(); }

}  // namespace Engine
