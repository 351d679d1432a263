#include "Bench/BenchGame.h"

#include <utility>

#include "App/HeadlessApp.h"
#include "App/Scenes.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Engine/IO/Paths.h"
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
    Engine::Paths::SetPersistentDataPath(_settings.dataDir);
    Engine::Random::Shared().InitState(_settings.seed);

    // The runner stands at the GPS service's fallback coordinate until the driver gives it the route.
    Engine::SimulatedRunnerLocation* runnerLocation =
        &Orvanta::App::InstallSimulatedRunner(Orvanta::App::FallbackStartPosition(), 3.0, _settings.seed);

    Orvanta::App::RegisterScenes();
    _runnerLocation = runnerLocation;
    _runner = std::make_unique<Engine::HeadlessRunner>(_settings.dt);
}

BenchGame::~BenchGame() {
    _runner.reset();  // unloads every scene
    Engine::LocationService::SetCurrent(nullptr);
}

void BenchGame::Boot() {
    _runner->LoadScene(Orvanta::App::BootSceneIndex);
    if (_settings.driver != Driver::DemoRuns) return;
    // As the main job does: the driver comes right after the Boot scene and survives the load of Game.
    Engine::GameObject& driverObject = Engine::GameObject::Create("HeadlessDriver");
    Engine::DontDestroyOnLoad(driverObject);
    _driver = &driverObject.AddComponent<Orvanta::App::HeadlessDriver>();
    _driver->settings.seed = _settings.seed;
    _driver->settings.runs = 1000;  // the benchmark decides when to stop
    _driver->runnerLocation = _runnerLocation;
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

}  // namespace OrvantaBench
