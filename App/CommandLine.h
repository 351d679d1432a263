#pragma once
// CommandLine: the options of the `orvanta` executable, parsed without side effects.
//
// A bad option is never guessed at: parsing fails with a message that names the option and,
// for tiers and modes, lists the valid names; the caller exits with status 2.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/RunMode.h"

namespace Orvanta::App {

enum class RunnerStyle {
    Intervals,  // speeds up in the pursuit's work segments, as a player following the timeline
    Steady,     // keeps the easy pace and gets caught
};

struct CommandLineOptions {
    bool headless = false;
    bool window = false;  // --window: a window even where no display is announced
    bool help = false;
    std::string dataDir;    // empty: the platform default
    std::string assetsDir;  // empty: found next to the executable or in the source tree
    Core::MissionTier tier = Core::MissionTier::DemoRun;
    Core::RunMode mode = Core::RunMode::Standard;
    int runs = 1;
    float pace = 2.5f;  // the simulated runner's easy pace, m/s
    RunnerStyle runner = RunnerStyle::Intervals;
    float noise = 3.0f;                        // GPS noise sigma, metres
    std::optional<uint32_t> seed;              // empty: from the clock
    float dt = 1.0f / 60.0f;                   // fixed frame time, seconds (MinFrameTime..MaxFrameTime)
    std::string routingUrl;                    // empty: the routing service's default
    std::string matchingUrl;                   // empty: the map-matching service's default
    std::string remoteConfigUrl;               // empty: remote_config.json in the data folder
    std::string tileUrl;                       // empty: the map service's tiles with a token, else offline
    std::string staticMapUrl;                  // empty: the map service's static images
    std::optional<Core::GpsCoordinate> start;  // empty: the GPS service's fallback coordinate
    bool json = false;
    bool monitor = false;     // the run debug monitor as a JSON line every simulated 10 s
    std::string screenshots;  // empty: the headless run draws nothing
    bool tour = false;        // with --screenshots: one demo run through every screen, and an index.html
    bool uiSample = false;    // draw the UI sample canvas into the screenshots folder instead of a run
    int screenWidth = 1080;   // the screen (headless target, or window) in pixels
    int screenHeight = 2400;
    bool screenSet = false;        // --screen was given
    bool unlockAll = false;        // unlock every skill node in the profile first
    std::optional<float> pauseAt;  // seconds of run time at which each run is paused once and continued
    bool claimJobs = false;        // claim the finished daily jobs from the missions tab after each run
    // The window's location instead of the keyboard-steered runner: a GPX track replayed in real
    // time, or one fixed position.
    std::string gpx;
    std::optional<Core::GpsCoordinate> locationFix;
    std::vector<std::string> buy;  // skill nodes to buy through the node sheet first, in order
};

// The frame times the game's clocks and accumulators stay exact for.
constexpr float MinFrameTime = 0.001f;
constexpr float MaxFrameTime = 0.25f;

struct CommandLineResult {
    bool ok = false;
    std::string error;  // set when !ok
    CommandLineOptions options;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineUsage();

}  // namespace Orvanta::App
