#pragma once
// GameStart: the game brought up without a window of its own, written once for the headless job,
// the desktop window and the benchmarks.
//
// In this order: the data folder (when one is given), the shared random source seeded, a
// simulated runner installed as the location service, the two scenes registered and a frame
// runner made. `Boot` loads the Boot scene, as the executable does first. Destroying it unloads
// every scene and puts the desktop location service back. The headless job adds its driver on
// top (App/Headless); the desktop steps the same runner on the real clock (App/Desktop).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "App/CommandLine.h"
#include "Engine/Core/GeoMath.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::App {

struct GameStartSettings {
    std::filesystem::path dataDir;  // empty: the data folder already chosen
    uint32_t seed = 1;
    Core::GpsCoordinate start;      // where the runner stands before a route exists
    double noiseSigmaMeters = 3.0;  // GPS error, wandering over 20 s
    float dt = 1.0f / 60.0f;
};

class GameStart {
public:
    explicit GameStart(const GameStartSettings& settings);
    ~GameStart();
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;

    void Boot();

    // Puts another location source in the simulated runner's place (a GPX replay on the desktop);
    // RunnerLocation() is then null. Before Boot.
    void UseLocation(std::unique_ptr<Engine::LocationService> location);

    Engine::HeadlessRunner& Runner() { return *_runner; }
    Engine::SimulatedRunnerLocation* RunnerLocation() { return _runnerLocation; }

private:
    Engine::SimulatedRunnerLocation* _runnerLocation = nullptr;  // owned by the location service slot
    std::unique_ptr<Engine::HeadlessRunner> _runner;
};

// The data and assets folders and the web services' addresses of the command line, for the
// headless job and the window alike.
void ApplyFolderAndServiceOptions(const CommandLineOptions& options);

// Where the runner stands before a route exists: the command line's start, else the fallback.
Core::GpsCoordinate StartPosition(const CommandLineOptions& options);

// The GPS service's fallback coordinate, as the shipped Game scene sets it.
Core::GpsCoordinate FallbackStartPosition();

// A route's waypoints as the path the simulated runner follows.
std::vector<Engine::GeoPoint> RunnerPath(const std::vector<Core::GpsCoordinate>& route);

// Installs a simulated runner as the location service, standing at `start` until it is given a
// path, with the main job's GPS error model (sigma in metres, wandering over 20 s).
Engine::SimulatedRunnerLocation& InstallSimulatedRunner(Core::GpsCoordinate start, double noiseSigmaMeters,
                                                        uint32_t seed);

}  // namespace Orvanta::App
