#pragma once
// HeadlessGame: the game started without a window, written once for the main job, the desktop
// loop and the benchmarks.
//
// In this order: the data folder (when one is given), the shared random source seeded, a
// simulated runner installed as the location service, the two scenes registered and a frame
// runner made. `Boot` loads the Boot scene, as the executable does first; `AddDriver` then adds
// the headless driver, which survives the load of Game. Destroying it unloads every scene and
// puts the desktop location service back.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "App/HeadlessDriver.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::App {

struct HeadlessStart {
    std::filesystem::path dataDir;  // empty: the data folder already chosen
    uint32_t seed = 1;
    Core::GpsCoordinate start;      // where the runner stands before a route exists
    double noiseSigmaMeters = 3.0;  // GPS error, wandering over 20 s
    float dt = 1.0f / 60.0f;
};

class HeadlessGame {
public:
    explicit HeadlessGame(const HeadlessStart& start);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void Boot();
    HeadlessDriver& AddDriver(const HeadlessDriver::Settings& settings);

    // Puts another location source in the simulated runner's place (a GPX replay on the desktop);
    // RunnerLocation() is then null. Before Boot.
    void UseLocation(std::unique_ptr<Engine::LocationService> location);

    Engine::HeadlessRunner& Runner() { return *_runner; }
    Engine::SimulatedRunnerLocation* RunnerLocation() { return _runnerLocation; }

private:
    Engine::SimulatedRunnerLocation* _runnerLocation = nullptr;  // owned by the location service slot
    std::unique_ptr<Engine::HeadlessRunner> _runner;
};

}  // namespace Orvanta::App
