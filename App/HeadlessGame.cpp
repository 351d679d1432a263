/*
 * Prepares the process-wide state the game reads, then loads scenes and adds the driver through
 * the frame runner it owns. The data path, the random source and the location service slot are
 * shared by the whole process, so two of these objects alive at once would overwrite each other's
 * settings.
 */
#include "App/HeadlessGame.h"

#include "App/HeadlessApp.h"
#include "App/Scenes.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Random.h"
#include "Engine/Device/LocationService.h"
#include "Engine/IO/Paths.h"

namespace Orvanta::App {

HeadlessGame::HeadlessGame(const HeadlessStart& start) {
    if (!start.dataDir.empty()) Engine::Paths::SetPersistentDataPath(start.dataDir);
    Engine::Random::Shared().InitState(start.seed);
    _runnerLocation = &InstallSimulatedRunner(start.start, start.noiseSigmaMeters, start.seed);
    RegisterScenes();
    _runner = std::make_unique<Engine::HeadlessRunner>(start.dt);
}

HeadlessGame::~HeadlessGame() {
    _runner.reset();  // unloads every scene while the runner's location service still exists
    Engine::LocationService::SetCurrent(nullptr);
}

void HeadlessGame::UseLocation(std::unique_ptr<Engine::LocationService> location) {
    // Cleared first, because the slot owns the simulated runner and replacing it would leave this
    // pointer dangling. AddDriver copies the pointer, so call this before it.
    _runnerLocation = nullptr;
    Engine::LocationService::SetCurrent(std::move(location));
}

void HeadlessGame::Boot() { _runner->LoadScene(BootSceneIndex); }

HeadlessDriver& HeadlessGame::AddDriver(const HeadlessDriver::Settings& settings) {
    Engine::GameObject& driverObject = Engine::GameObject::Create("HeadlessDriver");
    Engine::DontDestroyOnLoad(driverObject);
    auto& driver = driverObject.AddComponent<HeadlessDriver>();
    driver.settings = settings;
    driver.runnerLocation = _runnerLocation;
    return driver;
}

}  // namespace Orvanta::App
