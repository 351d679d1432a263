#pragma once
// BenchGame: the headless game set up as the main job sets it up (seeded random sources, a
// simulated runner as the location backend, Boot then Game, the headless driver playing the
// menu and the vault sequence), but stepped frame by frame by the benchmark itself, so that
// it can measure one stretch of a run (the boot, or frames of the escape) on its own.
//
// Logs are not printed; the data folder is a fresh temporary one unless one is given.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "App/GameStart.h"
#include "App/Headless/HeadlessDriver.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Tests/Support/TempFolder.h"

namespace OrvantaBench {

class BenchGame {
public:
    enum class Driver { None, DemoRuns };  // DemoRuns: the driver starts demo runs once the menu is up

    struct Settings {
        uint32_t seed = 1;
        float dt = 1.0f / 60.0f;
        Driver driver = Driver::DemoRuns;
        std::filesystem::path dataDir;  // empty: a fresh temporary folder
    };

    explicit BenchGame(const Settings& settings);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Loads the Boot scene, as the executable does first.
    void Boot();
    void Step() { _game->Runner().Step(); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        return _game->Runner().RunUntil(done, maxFrames);
    }

    // The hub is up and in its main menu.
    static bool AtMainMenu();
    // The current run is in its Escape and the hub back in InRun (the vault sequence is over).
    static bool InEscape();
    // Where the game stands, for a benchmark's reason when it did not get where it wanted.
    static std::string WhereTheGameIs();

    Orvanta::App::HeadlessDriver* HeadlessDriver() const { return _driver; }

private:
    Settings _settings;
    std::optional<Tests::TempFolder> _ownFolder;  // outlives the game, which writes into it
    std::unique_ptr<Orvanta::App::GameStart> _game;
    Orvanta::App::HeadlessDriver* _driver = nullptr;
};

}  // namespace OrvantaBench
