// The one entry point of the benchmark binary; every other Bench/*.cpp only registers benchmarks.
// The engine learns where this application keeps its assets first, as the game's executable
// does, so the benchmarks find them from whatever folder they are started in.
#include <benchmark/benchmark.h>

#include "App/EngineSettings.h"

int main(int argc, char** argv) {
    Orvanta::App::ApplyEngineSettings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
