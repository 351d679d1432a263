// The real game frame at 1080 x 2400 on the headless GPU context: the Game scene in a demo run's
// escape while its helicopter search is shown — the map's ground, the escape route, the player
// marker and its rings, the police car with its rings and beacons, the helicopter over its
// circle with the radar beam, and the bloom. Each iteration steps the game one frame (logic, not
// timed) and draws it (timed); one plain full-screen textured pass is drawn and timed beside it,
// so the frame is also reported as a multiple of that pass. Counters: frame_over_fullscreen,
// fullscreen_ms, draw_calls, and allocs_per_frame over the whole frame (logic and drawing).
//
// The demo run's loop is the shipped one (about 1 km) and the map draws its offline ground: the
// tiles of a tile service and a 10 km route are not part of this figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "Bench/AllocationCounter.h"
#include "Bench/BenchGame.h"
#include "Bench/CleanEngine.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture2D.h"
#include "Scripts/SpecialEvents/HelicopterController.h"

namespace {

using Orvanta::SpecialEvents::HelicopterController;
using OrvantaBench::AllocationCounter;
using OrvantaBench::BenchGame;

constexpr int MaxFramesToSearch = 60 * 60 * 10;

bool SearchShown() {
    const auto* search = Engine::FindFirstObjectByType<HelicopterController>();
    return search && search->CurrentPhase() == HelicopterController::Phase::Escaping;
}

// A camera of its own with one textured quad over the whole screen; off until measured.
Engine::Camera& FullScreenPass() {
    auto& object = Engine::GameObject::Create("FullScreenPass");
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.depth = 100.0f;
    auto texture = std::make_shared<Engine::Texture2D>(256, 256);
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Unlit"));
    material->SetMainTexture(texture);
    auto& quad = Engine::CreatePrimitive(Engine::PrimitiveType::Quad, &object);
    quad.transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
    quad.transform().SetLocalScale(glm::vec3(40.0f));
    quad.GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    camera.SetEnabled(false);
    return camera;
}

double TimedRender() {
    const auto start = std::chrono::steady_clock::now();
    Engine::Graphics::Render();
    Engine::Graphics::Finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GameFrame1080x2400(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    if (const std::string missing = OrvantaBench::MissingAssets(); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    std::string error;
    auto context = Engine::CreateHeadlessGpuContext(error);
    if (!context || !Engine::Graphics::Start(std::move(context), 1080, 2400)) {
        state.SkipWithError(("no headless GPU context: " + error).c_str());
        return;
    }
    Engine::Graphics::SetRenderMode(Engine::RenderMode::OnRequest);
    {
        BenchGame game({.seed = 1});
        game.Boot();
        if (!game.RunUntil(SearchShown, MaxFramesToSearch)) {
            state.SkipWithError(
                ("the demo run never showed its helicopter search: " + BenchGame::WhereTheGameIs()).c_str());
            return;
        }
        Engine::Camera* main = Engine::Camera::main();
        Engine::Camera& pass = FullScreenPass();
        game.Step();
        TimedRender();  // the first frame's shader compiles
        const auto drawPass = [&] {
            main->SetEnabled(false);
            pass.SetEnabled(true);
            const double seconds = TimedRender();
            pass.SetEnabled(false);
            main->SetEnabled(true);
            return seconds;
        };
        drawPass();
        double frameTotal = 0.0, passTotal = 0.0;
        int drawCalls = 0;
        uint64_t allocations = 0;
        bool leftSearch = false;
        for (auto _ : state) {
            const uint64_t before = AllocationCounter::Count();
            game.Step();
            const double frame = TimedRender();
            allocations += AllocationCounter::Count() - before;
            drawCalls = Engine::Graphics::lastFrame().drawCalls;
            frameTotal += frame;
            state.SetIterationTime(frame);
            passTotal += drawPass();
            if (!SearchShown()) leftSearch = true;
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["draw_calls"] = drawCalls;
        state.counters["fullscreen_ms"] = passTotal / n * 1000.0;
        state.counters["frame_over_fullscreen"] = frameTotal / passTotal;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
        state.SetLabel(leftSearch ? "the search ended during the window" : "search shown throughout");
    }
    Engine::Graphics::Stop();
    Engine::Screen::Reset();
}
BENCHMARK(BM_GameFrame1080x2400)
    ->Iterations(OrvantaBench::Iterations(120))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
