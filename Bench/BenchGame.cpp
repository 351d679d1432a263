#include "Bench/BenchGame.h"

#include <utility>

#include "App/Headless/HeadlessApp.h"
#include "Engine/Core/Log.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"

namespace OrvantaBench {

using Orvanta::Core::GameManager;
using Orvanta::Core::GameState;
using Orvanta::Core::RunPhase;

BenchGame::BenchGame(const Settings& settings) : _settings(settings) {
    Engine::Log::SetPrintEnabled(false);
    if (_settings.dataDir.empty()) {
        _ownFolder.emplace();
        _settings.dataDir = _ownFolder->Path();
    }
    // The runner stands at the GPS service's fallback coordinate until the driver gives it the route.
    _game = std::make_unique<Orvanta::App::GameStart>(Orvanta::App::GameStartSettings{
        .dataDir = _settings.dataDir,
        .seed = _settings.seed,
        .start = Orvanta::App::FallbackStartPosition(),
        .noiseSigmaMeters = 3.0,
        .dt = _settings.dt,
    });
}

BenchGame::~BenchGame() = default;

void BenchGame::Boot() {
    _game->Boot();
    if (_settings.driver != Driver::DemoRuns) return;
    // As the main job does: the driver comes right after the Boot scene and survives the load of Game.
    Orvanta::App::HeadlessDriver::Settings driver;
    driver.seed = _settings.seed;
    driver.runs = 1000;  // the benchmark decides when to stop
    _driver = &Orvanta::App::AddHeadlessDriver(*_game, driver);
}

bool BenchGame::AtMainMenu() {
    const GameManager* hub = GameManager::Instance();
    return hub && hub->CurrentState() == GameState::MainMenu;
}

bool BenchGame::InEscape() {
    const GameManager* hub = GameManager::Instance();
    if (!hub || hub->CurrentState() != GameState::InRun) return false;
    const auto session = hub->CurrentSession();
    return session && session->CurrentPhase == RunPhase::Escape;
}

std::string BenchGame::WhereTheGameIs() {
    const GameManager* hub = GameManager::Instance();
    if (!hub) return "no game manager";
    std::string where = std::string("state ") + Orvanta::Core::ToString(hub->CurrentState());
    if (const auto session = hub->CurrentSession())
        where += session->CurrentPhase == RunPhase::Escape ? ", escape" : ", approach";
    return where;
}

}  // namespace OrvantaBench
