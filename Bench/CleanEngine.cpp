/*
 * Picks full or brief workloads from an environment variable, and turns a failed lookup of two
 * asset files into a benchmark's skip reason.
 */
#include "Bench/CleanEngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "Engine/IO/Paths.h"
#include "Engine/IO/Resources.h"

namespace OrvantaBench {

namespace {
bool Brief() {
    const char* brief = std::getenv("ORVANTA_BENCH_BRIEF");
    // Unset, empty and exactly "0" mean a full run; other text, even "false", means brief.
    return brief && *brief && std::strcmp(brief, "0") != 0;
}
}  // namespace

// Registrations call this before main runs, so the variable must be set before the process starts.
int Iterations(int full, int brief) { return Brief() ? brief : full; }
double MinTime(double full) { return Brief() ? 0.01 : full; }

std::string MissingAssets() {
    // The demo run's loop and the scene's models: without them no run reaches its escape.
    for (const auto& [name, extension] :
         {std::pair{"DemoRouteDefinition", ".json"}, std::pair{"Demo/DemoRoute", ".gpx"}}) {
        if (!Engine::Resources::FindFile(name, extension))
            return "the game's assets are not found: no Resources/" + std::string(name) + extension + " under " +
                   Engine::Paths::assetsPath().string();
    }
    return {};
}

bool AssetsFound(benchmark::State& state) {
    const std::string missing = MissingAssets();
    if (missing.empty()) return true;
    // Skipping does not leave the benchmark function, so the caller must return on false.
    state.SkipWithError(missing.c_str());
    return false;
}

}  // namespace OrvantaBench
