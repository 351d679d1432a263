/*
 * Brings the game up around a simulated runner and takes it down again, with helpers that turn
 * command line options into folders, service addresses and a start position. The location service
 * slot owns the simulated runner, while GameStart keeps a plain pointer to it for its callers.
 * That pointer is good only as long as the slot holds the same runner.
 */
#include "App/GameStart.h"

#include "App/Scenes/MapScene.h"
#include "App/Scenes/Scenes.h"
#include "Engine/Core/Random.h"
#include "Engine/Device/LocationService.h"
#include "Engine/IO/Paths.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Scripts/Routing/RouteService.h"

namespace Orvanta::App {

GameStart::GameStart(const GameStartSettings& settings) {
    if (!settings.dataDir.empty()) Engine::Paths::SetPersistentDataPath(settings.dataDir);
    // One seed feeds both the shared random source and the runner's GPS noise, so a given seed
    // fixes the two together.
    Engine::Random::Shared().InitState(settings.seed);
    _runnerLocation = &InstallSimulatedRunner(settings.start, settings.noiseSigmaMeters, settings.seed);
    RegisterScenes();
    _runner = std::make_unique<Engine::HeadlessRunner>(settings.dt);
}

GameStart::~GameStart() {
    _runner.reset();  // unloads every scene while the runner's location service still exists
    Engine::LocationService::SetCurrent(nullptr);
}

void GameStart::UseLocation(std::unique_ptr<Engine::LocationService> location) {
    // Filling the slot gives up the runner it held, so the pointer is cleared before it can
    // dangle.
    _runnerLocation = nullptr;
    Engine::LocationService::SetCurrent(std::move(location));
}

void GameStart::Boot() { _runner->LoadScene(BootSceneIndex); }

Core::GpsCoordinate StartPosition(const CommandLineOptions& options) {
    return options.start ? *options.start : FallbackStartPosition();
}

void ApplyFolderAndServiceOptions(const CommandLineOptions& options) {
    if (!options.dataDir.empty()) Engine::Paths::SetPersistentDataPath(options.dataDir);
    if (!options.assetsDir.empty()) Engine::Paths::SetAssetsPath(options.assetsDir);
    if (!options.routingUrl.empty()) Routing::RouteService::SetBaseUrl(options.routingUrl);
    if (!options.matchingUrl.empty()) Location::MapMatchingService::SetBaseUrl(options.matchingUrl);
    if (!options.remoteConfigUrl.empty()) Engine::RemoteConfigClient::SetSourceUrl(options.remoteConfigUrl);
    // These two are passed on even when empty, while an empty option above leaves the value
    // already in place.
    MapScene::SetTileUrlOption(options.tileUrl);
    Map::MinimapOverlayController::SetStaticImagesBaseUrl(options.staticMapUrl);
}

Core::GpsCoordinate FallbackStartPosition() {
    // A local instance made only to read the initial values of its fields, so that the coordinate
    // is written down in one place.
    const Location::GpsLocationService defaults;
    return {defaults.editorLatitude, defaults.editorLongitude};
}

std::vector<Engine::GeoPoint> RunnerPath(const std::vector<Core::GpsCoordinate>& route) {
    std::vector<Engine::GeoPoint> path;
    path.reserve(route.size());
    for (const Core::GpsCoordinate& p : route) path.push_back({p.Latitude, p.Longitude});
    return path;
}

Engine::SimulatedRunnerLocation& InstallSimulatedRunner(Core::GpsCoordinate start, double noiseSigmaMeters,
                                                        uint32_t seed) {
    Engine::SimulatedRunnerLocation::Settings gps;
    // One point and a speed of zero keep the runner standing at the start until a path and a speed
    // callback are set on it.
    gps.path = {{start.Latitude, start.Longitude}};
    gps.noiseSigmaMeters = noiseSigmaMeters;
    // A receiver's error wanders over tens of seconds; independent errors each second would make
    // every fix look like a step of several metres.
    gps.noiseCorrelationSeconds = 20.0;
    gps.seed = seed;
    gps.speedMetersPerSecond = 0.0f;
    auto location = std::make_unique<Engine::SimulatedRunnerLocation>(gps);
    // Bound before the move, which leaves `location` null; it stays valid while the slot holds
    // this runner.
    Engine::SimulatedRunnerLocation& runner = *location;
    Engine::LocationService::SetCurrent(std::move(location));
    return runner;
}

}  // namespace Orvanta::App
