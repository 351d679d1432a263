#pragma once
// HeadlessApp: the headless main job — boot, then whole runs driven by a simulated runner.
//
// Runs in-process so that whole-run tests and benchmarks call it exactly as the executable
// does. Standard output carries only the JSON lines (with --json) or the run summaries;
// everything else (logs, progress) goes to standard error.

#include <iosfwd>
#include <vector>

#include "App/CommandLine.h"
#include "App/RunReport.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::App {

struct HeadlessResult {
    // 0 every run ended, 3 a route could not be generated, 4 a run had to be quit,
    // 5 --screenshots without a usable headless GPU context
    int exitCode = 0;
    uint32_t seed = 0;
    std::vector<RunReport> runs;
};

struct HeadlessStreams {
    std::ostream* out = nullptr;       // JSON lines or summaries; null: none
    std::ostream* progress = nullptr;  // progress lines; null: none
    bool progressIsTerminal = false;   // draw one updating bar instead of lines
};

HeadlessResult RunHeadless(const CommandLineOptions& options, const HeadlessStreams& streams);

// The GPS service's fallback coordinate, as the shipped Game scene sets it.
Core::GpsCoordinate FallbackStartPosition();

// Installs a simulated runner as the location service, standing at `start` until it is given a
// path, with the main job's GPS error model (sigma in metres, wandering over 20 s).
Engine::SimulatedRunnerLocation& InstallSimulatedRunner(Core::GpsCoordinate start, double noiseSigmaMeters,
                                                        uint32_t seed);

}  // namespace Orvanta::App
