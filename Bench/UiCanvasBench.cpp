// A canvas of 500 elements at 1080 x 2400 — images, texts and a vertical layout group of 50
// rows — laid out and drawn on the headless GPU context: milliseconds per frame and heap
// allocations per steady frame (target: 0 when nothing changes). A second benchmark changes
// one label per frame (a running clock), the HUD's usual case.
//
// With ORVANTA_ALLOC_STACKS=1 the stacks of the counted allocations are printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Bench/AllocationCounter.h"
#include "Bench/CleanEngine.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Graphics.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasRendering.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/Sprite.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/VerticalLayoutGroup.h"

namespace {

using Engine::GameObject;
using OrvantaBench::AllocationCounter;

// Places a child by its top-left corner, with y counted downwards from the parent's top-left. Both
// anchors sit on the same point, so the size delta is the element's full size, and y is negated
// because the rect's own y axis points up: {40, 400} becomes an anchored position of (40, -400).
GameObject& Rect(GameObject& parent, glm::vec2 pos, glm::vec2 size) {
    GameObject& o = GameObject::Create("Element", &parent, Engine::TransformKind::Rect);
    auto& rt = *o.rectTransform();
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({pos.x, -pos.y});
    rt.SetSizeDelta(size);
    return o;
}

// 500 elements: a list of 50 rows (row panel, name, value: 150) in a layout group, and 350
// free ones (panels, icons and labels).
Engine::Text* BuildCanvas() {
    GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();
    GameObject& canvas = GameObject::Create("Canvas", nullptr, Engine::TransformKind::Rect);
    canvas.AddComponent<Engine::Canvas>();
    canvas.AddComponent<Engine::CanvasScaler>();
    auto panel = Engine::Sprite::Load("UI/Panel");
    // The height fits the rows: 50 of 34 plus 49 gaps of 4 make 1896 of the 1900.
    GameObject& list = Rect(canvas, {40, 400}, {500, 1900});
    auto& vlg = list.AddComponent<Engine::VerticalLayoutGroup>();
    vlg.SetSpacing(4);
    vlg.SetChildForceExpandHeight(false);
    for (int i = 0; i < 50; ++i) {
        // All rows start at {0, 0}, as the layout group sets their places; the name and value
        // inside a row keep the positions given here.
        GameObject& row = Rect(list, {0, 0}, {500, 34});
        auto& bg = row.AddComponent<Engine::Image>();
        bg.SetSprite(panel);
        bg.SetType(Engine::Image::Type::Sliced);
        bg.SetPixelsPerUnitMultiplier(3);
        bg.SetColor({1, 1, 1, 0.08f});
        row.AddComponent<Engine::LayoutElement>().SetPreferredHeight(34);
        auto& name = Rect(row, {12, 0}, {300, 34}).AddComponent<Engine::Text>();
        name.SetText("Row " + std::to_string(i + 1) + " · job");
        name.SetFontSize(26);
        auto& value = Rect(row, {360, 0}, {120, 34}).AddComponent<Engine::Text>();
        value.SetText(std::to_string((i + 1) * 150) + " G");
        value.SetFontSize(26);
        value.SetFontWeight(Engine::FontWeight::Bold);
    }
    Engine::Text* clock = nullptr;
    for (int i = 0; i < 350; ++i) {
        // Seven columns 70 apart, with i / 7 in whole numbers as the row. The last element, i =
        // 349, is in column 6 of row 49, at x = 1000 and y = 2314, so with its 64 x 40 it ends at
        // 1064 and 2354, inside 1080 x 2400. The list ends at x = 540, left of the first column.
        const float x = 580 + (i % 7) * 70.0f, y = 60 + (i / 7) * 46.0f;
        GameObject& o = Rect(canvas, {x, y}, {64, 40});
        if (i % 3 == 0) {
            auto& t = o.AddComponent<Engine::Text>();
            t.SetText(std::to_string(i));
            t.SetFontSize(28);
            // The first free label (i = 0) is the one that Measure rewrites; it lies outside the
            // layout group.
            if (!clock) clock = &t;
        } else {
            auto& image = o.AddComponent<Engine::Image>();
            if (i % 3 == 1) image.SetSprite(panel), image.SetType(Engine::Image::Type::Sliced);
            image.SetColor({0.23f, 0.6f, 1.0f, 0.5f});
        }
    }
    return clock;
}

void Measure(benchmark::State& state, bool changeALabel) {
    const OrvantaBench::CleanEngine clean;
    std::string error;
    auto context = Engine::CreateHeadlessGpuContext(error);
    if (!context || !Engine::Graphics::Start(std::move(context), 1080, 2400)) {
        state.SkipWithError(("no headless GPU context: " + error).c_str());
        return;
    }
    // The steady case changes nothing between frames, yet each frame has to be drawn to be
    // measured.
    Engine::Graphics::SetRenderMode(Engine::RenderMode::EveryFrame);
    {
        // The inner block destroys the runner and the draw list before the world and the graphics
        // are shut down below.
        Engine::HeadlessRunner runner(1.0f / 60.0f);
        Engine::Text* clock = BuildCanvas();
        for (int i = 0; i < 10; ++i) runner.Step();  // layout, glyphs, uploads
        std::string text;
        // Reserved before the count starts, so that assigning one character in the loop takes no
        // heap memory of the benchmark's own.
        text.reserve(16);
        const char* stacks = std::getenv("ORVANTA_ALLOC_STACKS");
        // Unset or exactly "0" leaves the capture off; any other value turns it on.
        const bool capture = stacks && std::strcmp(stacks, "0") != 0;
        if (capture) AllocationCounter::StartCapture();
        // Read after the build, the warm-up frames and the start of the capture, so none of their
        // allocations count.
        const uint64_t before = AllocationCounter::Count();
        int frame = 0;
        double seconds = 0;
        for (auto _ : state) {
            if (changeALabel && clock) {
                // The digit follows the frame number and wraps, 9 being followed by 0, so
                // neighbouring frames never show the same text.
                text.assign(1, static_cast<char>('0' + frame % 10));
                clock->SetText(text);
            }
            // The label is set before this clock starts: ms_per_frame leaves out the SetText call,
            // while allocs_per_frame includes what it allocates.
            const auto t0 = std::chrono::steady_clock::now();
            runner.Step();
            Engine::Graphics::Finish();  // the GPU's part of the frame belongs to it
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++frame;
        }
        // Taken before the report, the counters and the draw list below, which may allocate
        // themselves.
        const uint64_t count = AllocationCounter::Count() - before;
        if (capture) {
            AllocationCounter::StopCapture();
            std::fprintf(stderr, "%s", AllocationCounter::Report(12, 14).c_str());
        }
        const auto frames = static_cast<double>(state.iterations());
        state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
        state.counters["allocs_per_frame"] = static_cast<double>(count) / frames;
        state.counters["draw_calls"] = Engine::Graphics::lastFrame().drawCalls;
        state.counters["triangles"] = Engine::Graphics::lastFrame().triangles;
        // What the last frame drew: every graphic that gave geometry (the canvas's 500 elements).
        Engine::CanvasDrawList drawn;
        Engine::CanvasRendering::BuildDrawList(drawn);
        state.counters["graphics_drawn"] = static_cast<double>(drawn.drawn.size());
    }
    // The world goes first, while the graphics its objects draw with are still running.
    Engine::ShutdownWorld();
    Engine::Graphics::Stop();
    Engine::Screen::Reset();
}

void BM_UiCanvas500Steady(benchmark::State& state) { Measure(state, false); }
void BM_UiCanvas500OneLabelPerFrame(benchmark::State& state) { Measure(state, true); }

}  // namespace

// With 200 frames, a single stray allocation shows as 0.005 per frame, not as 0.
BENCHMARK(BM_UiCanvas500Steady)->Iterations(OrvantaBench::Iterations(200))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiCanvas500OneLabelPerFrame)->Iterations(OrvantaBench::Iterations(200))->Unit(benchmark::kMillisecond);
