#pragma once
// HeadlessApp: the headless main job — boot, then whole runs driven by a simulated runner.
//
// Runs in-process so that whole-run tests and benchmarks call it exactly as the executable
// does. Before anything loads it checks the data folder (a folder that takes files), takes it
// for this process alone (a second process on the same folder is refused), clears temporary
// files that interrupted writes left there, and checks that the wallet can be read and that
// the assets folder holds every data asset; any failure is refused with ExitRefused. Standard output carries only the
// JSON lines (with --json) or the run summaries; everything else (logs, progress) goes to standard error.

#include <iosfwd>
#include <string>
#include <vector>

#include "App/CommandLine.h"
#include "App/ExitStatus.h"
#include "App/Headless/RunReport.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::App {

struct HeadlessResult {
    int exitCode = ExitOk;
    std::string error;  // with ExitRefused: what to tell the user
    uint32_t seed = 0;
    std::vector<RunReport> runs;
};

struct HeadlessStreams {
    std::ostream* out = nullptr;       // JSON lines or summaries; null: none
    std::ostream* progress = nullptr;  // progress lines; null: none
    bool progressIsTerminal = false;   // draw one updating bar instead of lines
    int progressColumns = 0;           // the terminal's width; 0: asked of standard error at each redraw
    std::ostream* monitor = nullptr;   // --monitor's JSON lines; null: none
};

HeadlessResult RunHeadless(const CommandLineOptions& options, const HeadlessStreams& streams);

}  // namespace Orvanta::App
