// A whole demo run as the main job plays it (`orvanta --headless --seed 1`): boot, route,
// approach, vault sequence, escape under pursuit, finish and pay-out, at dt = 1/60 on a fresh
// profile. Reported as simulated seconds per wall second (target: at least 1,000) and as wall
// time per run; the label is the run's result.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "App/CommandLine.h"
#include "App/Headless/HeadlessApp.h"
#include "Bench/CleanEngine.h"
#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/Log.h"
#include "Tests/Support/TempFolder.h"

namespace {

void BM_WholeDemoRun(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    if (!OrvantaBench::AssetsFound(state)) return;
    Engine::Log::SetPrintEnabled(false);
    int64_t frames = 0;
    const int hook = Engine::FrameHooks::Add(Engine::FramePhase::Poll, [&frames] { ++frames; });

    Orvanta::App::CommandLineOptions options;
    options.headless = true;
    options.seed = 1;
    options.dt = 1.0f / 60.0f;
    const Orvanta::App::HeadlessStreams streams;  // no output at all

    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    std::string result = "none";
    for (auto _ : state) {
        Tests::TempFolder folder{"orvanta-bench"};
        options.dataDir = folder.Path().string();
        frames = 0;
        const auto began = std::chrono::steady_clock::now();
        const auto ran = Orvanta::App::RunHeadless(options, streams);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
        state.SetIterationTime(wall.count());
        wallSeconds += wall.count();
        simulatedSeconds += static_cast<double>(frames) * options.dt;
        if (ran.runs.empty()) {
            Engine::FrameHooks::Remove(hook);
            state.SkipWithError(("no run was played (exit code " + std::to_string(ran.exitCode) + ")" +
                                 (ran.error.empty() ? std::string() : ": " + ran.error))
                                    .c_str());
            return;
        }
        result = ran.runs.back().result;
        state.counters["run_elapsed_s"] = ran.runs.back().elapsed_s;
    }
    Engine::FrameHooks::Remove(hook);

    state.counters["sim_s_per_wall_s"] = wallSeconds > 0.0 ? simulatedSeconds / wallSeconds : 0.0;
    state.counters["frames_per_run"] = static_cast<double>(simulatedSeconds) / options.dt /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.SetLabel(result);
}
BENCHMARK(BM_WholeDemoRun)->UseManualTime()->Iterations(OrvantaBench::Iterations(3))->Unit(benchmark::kMillisecond);

}  // namespace
