// Heap allocations per frame in the steady state of an escape (target: 0). A seeded demo run is
// played frame by frame until its Escape has begun and the vault sequence is over, a few seconds
// more let the pursuit settle, then every allocation of the next 3,000 frames (50 s of escape at
// dt = 1/60) is counted through the binary's replaced operator new.
//
// With ORVANTA_ALLOC_STACKS=1 in the environment the call stack of each counted allocation is
// captured as well and the most frequent stacks are printed to standard error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Bench/AllocationCounter.h"
#include "Bench/BenchGame.h"
#include "Bench/CleanEngine.h"
#include "Scripts/Location/GpsLocationService.h"

namespace {

using OrvantaBench::AllocationCounter;
using OrvantaBench::BenchGame;

constexpr int MaxFramesToEscape = 60 * 60 * 30;  // half an hour of game time
constexpr int SettleFrames = 60 * 5;
constexpr int MeasuredFrames = 3000;

void BM_EscapeSteadyStateAllocations(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    if (!OrvantaBench::AssetsFound(state)) return;
    BenchGame game({.seed = 1});
    game.Boot();
    if (!game.RunUntil(BenchGame::InEscape, MaxFramesToEscape)) {
        state.SkipWithError(("the demo run never reached its Escape: " + BenchGame::WhereTheGameIs()).c_str());
        return;
    }
    for (int i = 0; i < SettleFrames; ++i) game.Step();

    // How many fixes the route components handle in the window (they cost per fix, not per frame).
    int fixes = 0;
    static const int fixCounterKey = 0;
    auto* gps = Orvanta::Location::GpsLocationService::Instance();
    if (gps) gps->OnLocationUpdated.Add(&fixCounterKey, [&fixes](double, double) { ++fixes; });

    const char* stacks = std::getenv("ORVANTA_ALLOC_STACKS");
    const bool capture = stacks && std::strcmp(stacks, "0") != 0;
    if (capture) AllocationCounter::StartCapture();
    const uint64_t countBefore = AllocationCounter::Count();
    const uint64_t bytesBefore = AllocationCounter::Bytes();
    bool leftEscape = false;
    for (auto _ : state) {
        game.Step();
        if (!BenchGame::InEscape()) leftEscape = true;
    }
    const uint64_t count = AllocationCounter::Count() - countBefore;
    const uint64_t bytes = AllocationCounter::Bytes() - bytesBefore;
    if (auto* live = Orvanta::Location::GpsLocationService::Instance()) live->OnLocationUpdated.Remove(&fixCounterKey);
    if (capture) {
        AllocationCounter::StopCapture();
        std::fprintf(stderr, "%s", AllocationCounter::Report(16, 16).c_str());
    }

    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(count) / frames;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
    state.counters["allocs_total"] = static_cast<double>(count);
    state.counters["fixes_per_s"] = fixes / (frames / 60.0);
    // A run that finished or was caught inside the window measured more than the escape.
    state.SetLabel(leftEscape ? "left the escape during the window" : "whole window in the escape");
}
BENCHMARK(BM_EscapeSteadyStateAllocations)
    ->Iterations(OrvantaBench::Iterations(MeasuredFrames, 120))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
