// Boot to the main menu: the Boot scene, its bootstrap and remote configuration, then the Game
// scene until the hub is up and in MainMenu (target: under 50 ms of wall time). Measured on a
// fresh profile (the first start: files are created) and on a profile that already exists (a
// later start: files are read). Only the frames up to the menu are timed, not the set-up or the
// unloading of the scenes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "Bench/BenchGame.h"
#include "Bench/CleanEngine.h"
#include "Tests/Support/TempFolder.h"

namespace {

using OrvantaBench::BenchGame;

constexpr int MaxBootFrames = 60 * 60;  // a minute of game time; a stuck boot fails instead of hanging

void BM_BootToMainMenu(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    if (!OrvantaBench::AssetsFound(state)) return;
    const bool existingProfile = state.range(0) != 0;
    std::optional<Tests::TempFolder> shared;
    if (existingProfile) {
        shared.emplace("orvanta-bench");
        BenchGame first({.seed = 1, .driver = BenchGame::Driver::None, .dataDir = shared->Path()});
        first.Boot();
        if (!first.RunUntil(BenchGame::AtMainMenu, MaxBootFrames)) {
            state.SkipWithError("the first boot never reached MainMenu");
            return;
        }
    }
    int framesToMenu = 0;
    for (auto _ : state) {
        std::optional<Tests::TempFolder> fresh;
        if (!existingProfile) fresh.emplace("orvanta-bench");
        BenchGame game({.seed = 1,
                        .driver = BenchGame::Driver::None,
                        .dataDir = existingProfile ? shared->Path() : fresh->Path()});
        framesToMenu = 0;
        const auto began = std::chrono::steady_clock::now();
        game.Boot();
        const bool reached = game.RunUntil(
            [&framesToMenu] {
                if (BenchGame::AtMainMenu()) return true;
                ++framesToMenu;
                return false;
            },
            MaxBootFrames);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
        state.SetIterationTime(wall.count());
        if (!reached) {
            state.SkipWithError("the boot never reached MainMenu");
            return;
        }
    }
    state.counters["frames_to_menu"] = framesToMenu;
    state.SetLabel(existingProfile ? "existing profile" : "fresh profile");
}
BENCHMARK(BM_BootToMainMenu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// The first boot of a process also loads and parses the shipped assets that later boots find
// cached; it is that first boot only when run alone: --benchmark_filter=BM_FirstBootInProcess.
BENCHMARK(BM_BootToMainMenu)
    ->Name("BM_FirstBootInProcess")
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
