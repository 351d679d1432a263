#pragma once
// PursuitFixture: a Game-like scene with the hub, the pursuit and (as chosen) the special-event
// director, the calibration service, the statistics tracker, the progression services with perks
// granted from a small tree built in code, and a GPS service fed by the scripted location backend.
// A scripted runner advances the run's distance at a speed the test sets; a heat pin can hold the
// gap at a chosen heat from frame to frame. Runs are driven through the hub's own operations.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Engine/IO/Paths.h"
#include "Engine/Map/TileMap.h"
#include "Scripts/Core/DemoRouteDefinition.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunCalibrationService.h"
#include "Scripts/Core/RunStatsTracker.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeNodeData.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Map/MapboxPlayerMarker.h"
#include "Scripts/Routing/RouteProgressTracker.h"
#include "Scripts/SpecialEvents/HelicopterController.h"
#include "Scripts/SpecialEvents/ISpecialEventController.h"
#include "Scripts/SpecialEvents/RoadblockController.h"
#include "Scripts/SpecialEvents/SpecialEventDirector.h"
#include "Scripts/UI/HelicopterMarker.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"
#include "Tests/Support/GameManagerTestAccess.h"
#include "Tests/Support/ScriptedDevice.h"
#include "Tests/Support/TempFolder.h"

namespace PursuitTest {

namespace Core = Orvanta::Core;
namespace Intervals = Orvanta::Intervals;
namespace Location = Orvanta::Location;
namespace Routing = Orvanta::Routing;
namespace SpecialEvents = Orvanta::SpecialEvents;
using Core::GameManager;
using Core::GameState;
using Core::MissionTier;
using Core::PolicePresenceService;
using Core::RunMode;
using Core::RunSession;
using Intervals::IntervalIntensity;
using Intervals::IntervalSegment;

// Advances the run's distance covered by speed x frame time on InRun frames (runs before the pursuit).
class ScriptedRunner : public Engine::Component {
public:
    static constexpr int ExecutionOrder = -10;
    float speedMs = 0.0f;
    void Update() override {
        GameManager* hub = GameManager::Instance();
        if (!hub || hub->CurrentState() != GameState::InRun || !hub->CurrentSession()) return;
        hub->CurrentSession()->DistanceCoveredMeters += speedMs * Engine::Time::deltaTime();
    }
};

// Places the player, before the pursuit's step, so that after the police move this frame the heat
// is `heatPercent` (the police speed of the frame is the Work speed: use it in Work segments only).
class HeatPin : public Engine::Component {
public:
    static constexpr int ExecutionOrder = -5;
    std::optional<float> heatPercent;
    void Update() override {
        GameManager* hub = GameManager::Instance();
        PolicePresenceService* police = PolicePresenceService::Instance();
        if (!heatPercent || !hub || !police || !hub->CurrentSession() || hub->CurrentState() != GameState::InRun)
            return;
        const float policeAfter =
            police->PoliceRouteDistanceMeters() + Engine::Time::deltaTime() * police->WorkSpeedMs();
        hub->CurrentSession()->DistanceCoveredMeters =
            policeAfter + police->heatZeroGapMeters * (1.0f - *heatPercent / 100.0f);
    }
};

// A special event whose outcome the test decides.
class ScriptedEvent : public Engine::Component, public SpecialEvents::ISpecialEventController {
public:
    bool available = true;
    std::optional<bool> resolveOnActivate;
    const char* label = "Escape the scripted event in";
    float remaining = 10.0f;
    std::vector<IntervalSegment> activations;
    int ticks = 0;
    int cancels = 0;
    bool active = false;

    bool IsAvailableForTier(MissionTier /*tier*/) const override { return available; }
    void Activate(const IntervalSegment& segment) override {
        activations.push_back(segment);
        active = true;
        if (resolveOnActivate) Resolve(*resolveOnActivate);
    }
    void Tick(float /*deltaTime*/) override { ++ticks; }
    void Cancel() override {
        if (!active) return;
        active = false;
        ++cancels;
    }
    const char* CountdownLabel() const override { return active ? label : nullptr; }
    float RemainingSeconds() const override { return active ? remaining : -1.0f; }
    void Resolve(bool success) {
        active = false;
        OnResolved.Invoke(success);
    }
};

// Where the scripted GPS fix of `PursuitFixture::FixAt(0)` stands.
inline constexpr double FixLatitude = 0.01, FixLongitude = 0.02;

struct SceneSetup {
    bool director = false;
    bool calibration = false;
    bool stats = false;
    bool progression = false;  // profile and perk services
    bool gps = false;
    bool eventController = false;  // a ScriptedEvent on the director's controllers host
    bool roadblock = false;        // a RoadblockController on the host
    // A HelicopterController on the host (first), with a map, its search marker (unless
    // `helicopterMarker` is off) and a player marker that follows the GPS service (needs `gps`).
    bool helicopter = false;
    bool helicopterMarker = true;
    bool strayController = false;  // a component that is no controller, listed as a further one
    bool progressTracker = false;  // a route progress tracker without a fix source
    float calibrationDefaultPace = 2.0f;
    std::vector<std::pair<Core::SkillEffectType, float>> perks;
};

class PursuitFixture : public ::testing::Test {
protected:
    static constexpr int SceneIndex = 9;

    void SetUp() override {
        _folder = Tests::TempFolder::Create("orvanta-pursuit");
        ASSERT_FALSE(_folder.empty());
        Engine::Paths::SetPersistentDataPath(_folder);
        Engine::Random::Shared().InitState(1234);
        _device.Install();
        location = _device.location;
        bridge = _device.bridge;
    }

    void TearDown() override {
        Shutdown();
        _device.Uninstall();
        Engine::ResetForTests();
        Tests::TempFolder::Remove(_folder);
    }

    // Builds the scene and runs one frame, so every Start has run. The director is created
    // before the pursuit, as the Game scene does.
    void Boot(const SceneSetup& setup, float dt = 1.0f / 8.0f) {
        Shutdown();
        _setup = setup;
        BuildTree(setup);
        if (setup.gps) location->SetLastData(FixAt(0.0));
        _runner = std::make_unique<Engine::HeadlessRunner>(dt);
        Engine::SceneManager::RegisterScene(SceneIndex, "Pursuit", [this, setup] {
            if (setup.progression) {
                Engine::GameObject::Create("Profile").AddComponent<Core::PlayerProfileService>();
                Engine::GameObject::Create("Perks").AddComponent<Core::PerkService>()._definition = &_definition;
            }
            Location::GpsLocationService* gps = nullptr;
            if (setup.gps) gps = &Engine::GameObject::Create("Gps").AddComponent<Location::GpsLocationService>();
            Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
            if (setup.progressTracker)
                Engine::GameObject::Create("Progress").AddComponent<Routing::RouteProgressTracker>();
            Orvanta::UI::HelicopterMarker* heliMarker = nullptr;
            if (setup.helicopter) {
                auto& map = Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
                map.SetView({FixLatitude, FixLongitude}, 17.0f);
                auto& player =
                    Engine::GameObject::Create("PlayerMarker").AddComponent<Orvanta::Map::MapboxPlayerMarker>();
                player.map = &map;
                player.locationService = gps;
                player.lerpSpeed = 1000.0f;  // the dot stands where the fix is
                if (setup.helicopterMarker) {
                    Engine::GameObject& heli = Engine::GameObject::Create("Helicopter");
                    Engine::GameObject& markerObject = Engine::GameObject::Create("HelicopterMarker");
                    markerObject.SetActive(false);  // fields first, as the scene builder sets them before Awake
                    heliMarker = &markerObject.AddComponent<Orvanta::UI::HelicopterMarker>();
                    heliMarker->map = &map;
                    heliMarker->heliTransform = &heli;
                    markerObject.SetActive(true);
                }
            }
            if (setup.director) {
                Engine::GameObject& host = Engine::GameObject::Create("SpecialEvents");
                if (setup.helicopter) {
                    auto& controller = host.AddComponent<SpecialEvents::HelicopterController>();
                    controller.marker = heliMarker;
                }
                if (setup.eventController) host.AddComponent<ScriptedEvent>();
                if (setup.roadblock) host.AddComponent<SpecialEvents::RoadblockController>();
                auto& director = host.AddComponent<SpecialEvents::SpecialEventDirector>();
                director.controllersHost = &host;
                if (setup.strayController)
                    director.additionalControllers.push_back(
                        &Engine::GameObject::Create("Stray").AddComponent<ScriptedRunner>());
            }
            Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
            if (setup.calibration) {
                Engine::GameObject::Create("Calibration")
                    .AddComponent<Core::RunCalibrationService>()
                    .defaultEasyPaceMs = setup.calibrationDefaultPace;
            }
            if (setup.stats) Engine::GameObject::Create("Stats").AddComponent<Core::RunStatsTracker>();
            Engine::GameObject& test = Engine::GameObject::Create("Test");
            test.AddComponent<ScriptedRunner>();
            test.AddComponent<HeatPin>();
        });
        _runner->LoadScene(SceneIndex);
        if (setup.progression && !setup.perks.empty()) {
            Core::PlayerProfileService::Instance()->Debug_UnlockAllSkillNodes(&_definition);
        }
        _runner->Step();
        if (setup.progression) Core::PerkService::Instance()->Recompute();
    }

    void Shutdown() {
        _runner.reset();
        Engine::ShutdownWorld();
    }

    // A session as route generation leaves it, then StartRun (InRun, Approach).
    std::shared_ptr<RunSession> BeginRun(MissionTier tier, RunMode mode, float routeMeters) {
        auto session = Core::GameManagerTestAccess::GiveSession(Hub(), tier, mode, routeMeters);
        Hub().StartRun();
        return session;
    }

    // Runs to the vault at `coveredMeters`, assigns `gold` and ends the vault sequence: the
    // pursuit starts (frozen) inside the phase change and runs from the return to InRun.
    std::shared_ptr<RunSession> StartEscape(MissionTier tier, RunMode mode, float routeMeters, float coveredMeters,
                                            int gold = 500) {
        auto session = BeginRun(tier, mode, routeMeters);
        session->DistanceCoveredMeters = coveredMeters;
        Hub().TriggerVaultEvent();
        Hub().AssignVaultGold();
        session->GoldEarned = gold;
        Hub().TransitionToEscape();
        return session;
    }

    // A demo run with the given demo route (its beats at their defaults unless changed), to the
    // vault at `coveredMeters` and back to InRun, as StartEscape does.
    std::shared_ptr<RunSession> StartDemoEscape(
        float routeMeters, float coveredMeters,
        std::shared_ptr<const Core::DemoRouteDefinition> demoRoute = std::make_shared<Core::DemoRouteDefinition>()) {
        auto session =
            Core::GameManagerTestAccess::GiveSession(Hub(), MissionTier::DemoRun, RunMode::Standard, routeMeters);
        session->DemoRoute = std::move(demoRoute);
        Hub().StartRun();
        session->DistanceCoveredMeters = coveredMeters;
        Hub().TriggerVaultEvent();
        Hub().AssignVaultGold();
        Hub().TransitionToEscape();
        return session;
    }

    static Engine::LocationInfo FixAt(double northMeters) {
        Engine::LocationInfo fix;
        fix.latitude = static_cast<float>(FixLatitude + northMeters / 111111.0);
        fix.longitude = static_cast<float>(FixLongitude);
        fix.horizontalAccuracy = 5.0f;
        return fix;
    }

    Engine::HeadlessRunner& runner() { return *_runner; }
    static GameManager& Hub() { return *GameManager::Instance(); }
    static PolicePresenceService& Police() { return *PolicePresenceService::Instance(); }
    static SpecialEvents::SpecialEventDirector& Director() { return *SpecialEvents::SpecialEventDirector::Instance(); }
    static ScriptedRunner& Runner() { return *Engine::FindFirstObjectByType<ScriptedRunner>(); }
    static HeatPin& Pin() { return *Engine::FindFirstObjectByType<HeatPin>(); }
    static ScriptedEvent& Event() { return *Engine::FindFirstObjectByType<ScriptedEvent>(); }
    static SpecialEvents::HelicopterController& Heli() {
        return *Engine::FindFirstObjectByType<SpecialEvents::HelicopterController>();
    }
    static Orvanta::UI::HelicopterMarker& HeliMarker() {
        return *Engine::FindFirstObjectByType<Orvanta::UI::HelicopterMarker>();
    }

    Tests::ScriptedDevice _device;
    Tests::ScriptedLocationService* location = nullptr;
    Tests::RecordingAndroidBridge* bridge = nullptr;

private:
    void BuildTree(const SceneSetup& setup) {
        _definition = Core::SkillTreeDefinition{};
        _nodes.clear();
        int n = 0;
        for (const auto& [effect, value] : setup.perks) {
            auto node = std::make_unique<Core::SkillTreeNodeData>();
            node->NodeId = "perk_" + std::to_string(n++);
            node->Branch = Core::SkillBranch::Vault;
            node->Tier = MissionTier::QuickJob;
            node->GoldCost = 10;
            node->EffectType = effect;
            node->EffectValue = value;
            node->SpineTierOnly = true;
            _nodes.push_back(std::move(node));
            _definition.AllNodes.push_back(_nodes.back().get());
        }
        _definition.OnValidate();
    }

    std::filesystem::path _folder;
    SceneSetup _setup;
    Core::SkillTreeDefinition _definition;
    std::vector<std::unique_ptr<Core::SkillTreeNodeData>> _nodes;
    std::unique_ptr<Engine::HeadlessRunner> _runner;
};

}  // namespace PursuitTest
