// One frame of the renderer at 1080 x 2400 on the headless GPU context: 2,000 textured sprites,
// 200 glowing lines and the bloom with tone mapping, as the map scene draws them. In the same run,
// one plain full-screen textured pass is measured frame by frame beside it, and the frame's cost
// is reported as a multiple of that pass: on a shared machine the milliseconds drift, the ratio
// holds. Counters: draw_calls per frame, fullscreen_ms, frame_over_fullscreen, allocs_per_frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "Bench/AllocationCounter.h"
#include "Bench/CleanEngine.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Render/Volume.h"

namespace {

std::shared_ptr<Engine::Texture2D> Checker(int size) {
    auto texture = std::make_shared<Engine::Texture2D>(size, size);
    std::vector<Engine::Color32> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool on = ((x / 8) + (y / 8)) % 2 == 0;
            pixels.push_back({static_cast<uint8_t>(on ? 230 : 40), 120, static_cast<uint8_t>(on ? 60 : 200),
                              static_cast<uint8_t>(on ? 255 : 160)});
        }
    texture->SetPixels32(pixels);
    return texture;
}

Engine::Camera& MapCamera(Engine::GameObject& parent) {
    auto& object = Engine::GameObject::Create("Main Camera", &parent);
    object.transform().SetPosition({0.0f, 500.0f, -181.985f});
    object.transform().SetRotation(glm::angleAxis(glm::radians(70.0f), glm::vec3(1, 0, 0)));
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.farClipPlane = 3000.0f;
    camera.backgroundColor = {0.043f, 0.059f, 0.090f, 1.0f};
    return camera;
}

enum Parts { Sprites = 1, Lines = 2, BloomPass = 4, All = 7 };

// The game-like scene: sprites and lines on the map plane, an HDR camera with the bloom.
void BuildMapScene(Engine::GameObject& root, int parts) {
    auto& camera = MapCamera(root);
    camera.allowHDR = true;
    camera.renderPostProcessing = true;
    auto& volume = Engine::GameObject::Create("GlobalBloomVolume", &root).AddComponent<Engine::Volume>();
    volume.priority = 10;
    volume.profile = std::make_shared<Engine::VolumeProfile>();
    auto& bloom = volume.profile->AddBloom();
    bloom.threshold.Override(0.9f);
    bloom.intensity.Override(1.4f);
    bloom.scatter.Override(0.65f);
    bloom.highQualityFiltering.Override(true);
    if (!(parts & BloomPass)) bloom.intensity.Override(0.0f);  // tone mapping only

    auto sprite = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Sprite"));
    sprite->SetMainTexture(Checker(64));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-260.0f, 260.0f), along(-420.0f, 480.0f), size(6.0f, 18.0f);
    const glm::quat flat = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // faces up
    for (int i = 0; i < ((parts & Sprites) ? 2000 : 0); ++i) {
        auto& quad = Engine::GameObject::Create("Sprite", &root);
        quad.transform().SetPosition({across(random), 0.0f, along(random)});
        quad.transform().SetRotation(flat);
        quad.transform().SetLocalScale(glm::vec3(size(random)));
        quad.AddComponent<Engine::MeshFilter>().sharedMesh = Engine::PrimitiveMesh(Engine::PrimitiveType::Quad);
        quad.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(sprite);
    }
    auto glow = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Unlit"));
    glow->SetColor({2.0f, 1.1f, 0.0f, 1.0f});
    for (int i = 0; i < ((parts & Lines) ? 200 : 0); ++i) {
        auto& line = Engine::GameObject::Create("Line", &root).AddComponent<Engine::LineRenderer>();
        line.startWidth = line.endWidth = 2.0f;
        line.numCornerVertices = 8;
        line.numCapVertices = 8;
        line.SetSharedMaterial(glow);
        std::vector<glm::vec3> points;
        glm::vec3 p(across(random), 0.5f, along(random));
        for (int k = 0; k < 5; ++k) {
            points.push_back(p);
            p += glm::vec3(across(random) * 0.1f, 0.0f, across(random) * 0.1f);
        }
        line.SetPositions(std::move(points));
    }
}

// One textured quad that fills the screen, on a plain 8-bit camera.
void BuildFullScreenPass(Engine::GameObject& root) {
    auto& camera = MapCamera(root);
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Unlit"));
    material->SetMainTexture(Checker(256));
    auto& quad = Engine::GameObject::Create("FullScreen", &camera.gameObject());
    quad.transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
    quad.transform().SetLocalScale(glm::vec3(40.0f));
    quad.AddComponent<Engine::MeshFilter>().sharedMesh = Engine::PrimitiveMesh(Engine::PrimitiveType::Quad);
    quad.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(material);
}

double TimedFrame() {
    const auto start = std::chrono::steady_clock::now();
    Engine::Graphics::Render();
    Engine::Graphics::Finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RenderMapFrame1080x2400(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    std::string error;
    auto context = Engine::CreateHeadlessGpuContext(error);
    if (!context || !Engine::Graphics::Start(std::move(context), 1080, 2400)) {
        state.SkipWithError(("no headless GPU context: " + error).c_str());
        return;
    }
    {
        Engine::HeadlessRunner runner(1.0f / 64.0f);
        auto& map = Engine::GameObject::Create("MapScene");
        auto& plain = Engine::GameObject::Create("FullScreenPass");
        BuildMapScene(map, static_cast<int>(state.range(0)));
        BuildFullScreenPass(plain);
        runner.Step();  // awake, start, and the first frame's shader compiles
        auto frameOf = [&](Engine::GameObject& show, Engine::GameObject& hide) {
            hide.SetActive(false);
            show.SetActive(true);
            return TimedFrame();
        };
        frameOf(map, plain);
        frameOf(plain, map);
        double fullscreenTotal = 0.0, frameTotal = 0.0;
        int drawCalls = 0;
        const uint64_t allocationsBefore = OrvantaBench::AllocationCounter::Count();
        for (auto _ : state) {
            fullscreenTotal += frameOf(plain, map);
            const double frame = frameOf(map, plain);
            drawCalls = Engine::Graphics::lastFrame().drawCalls;
            frameTotal += frame;
            state.SetIterationTime(frame);
        }
        const double n = static_cast<double>(state.iterations());
        // Both frames of an iteration (activating and deactivating the two scenes allocates nothing).
        state.counters["allocs_per_frame"] =
            static_cast<double>(OrvantaBench::AllocationCounter::Count() - allocationsBefore) / (2.0 * n);
        state.counters["draw_calls"] = drawCalls;
        state.counters["fullscreen_ms"] = fullscreenTotal / n * 1000.0;
        state.counters["frame_over_fullscreen"] = frameTotal / fullscreenTotal;
    }
    Engine::Graphics::Stop();
    Engine::Screen::Reset();
}
// Argument: the parts drawn (1 sprites, 2 lines, 4 bloom; 7 everything, the figure that counts;
// 0 the HDR camera with nothing to draw).
BENCHMARK(BM_RenderMapFrame1080x2400)
    ->Arg(All)
    ->Arg(Sprites | Lines)
    ->Arg(Sprites | BloomPass)
    ->Arg(Lines | BloomPass)
    ->Arg(BloomPass)
    ->Arg(0)  // the HDR camera alone: clear, tone mapping
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(OrvantaBench::MinTime(2.0));

}  // namespace
