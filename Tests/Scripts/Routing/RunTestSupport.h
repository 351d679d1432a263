#pragma once
// A Game-scene slice for the run tests: a hub, a GPS service fed by the scripted location
// backend, routes laid out in metres around a base point, and fixes raised through the GPS
// service's own event.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"
#include "Tests/Support/GameManagerTestAccess.h"

namespace RunTest {

using Orvanta::Core::GameManager;
using Orvanta::Core::GameManagerTestAccess;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Core::RunSession;
using Orvanta::Location::GpsLocationService;

inline constexpr double BaseLat = 0.01;
inline constexpr double BaseLon = 0.02;

// The point `north` and `east` metres from the base point (along the great circle).
inline GpsCoordinate At(double north, double east) {
    using Orvanta::Routing::RoutePolyline;
    GpsCoordinate p = RoutePolyline::Destination(BaseLat, BaseLon, 0.0, north);
    return RoutePolyline::Destination(p.Latitude, p.Longitude, 90.0, east);
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto scripted = std::make_unique<Tests::ScriptedLocationService>();
        location = scripted.get();
        Engine::LocationService::SetCurrent(std::move(scripted));
        Engine::AndroidBridge::SetCurrent(std::make_unique<Tests::RecordingAndroidBridge>());
        Engine::Permission::ResetScripts();

        hub = &Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        SetDeviceFix(5.0f);
        gps = &Engine::GameObject::Create("GpsLocationService").AddComponent<GpsLocationService>();
        gps->rejectThresholdMeters = 1000.0f;  // so that poor-accuracy fixes reach Accuracy()
        runner.RunFrames(2);
        ASSERT_TRUE(gps->IsReady());
    }
    void TearDown() override { Engine::ResetForTests(); }

    // What the device reports: always the base point, with this accuracy.
    void SetDeviceFix(float accuracy) {
        Engine::LocationInfo fix;
        fix.latitude = static_cast<float>(BaseLat);
        fix.longitude = static_cast<float>(BaseLon);
        fix.horizontalAccuracy = accuracy;
        location->SetLastData(fix);
    }

    // A run on `route` in its Approach, state InRun.
    std::shared_ptr<RunSession> Run(std::vector<GpsCoordinate> route, int vaultIndex = 1) {
        auto session = GameManagerTestAccess::GiveSession(*hub, Orvanta::Core::MissionTier::QuickJob,
                                                          Orvanta::Core::RunMode::Standard, 1000.0f);
        session->RouteWaypoints = std::move(route);
        session->RouteLengthMeters = Orvanta::Routing::RoutePolyline::RouteLengthMeters(session->RouteWaypoints);
        session->VaultWaypointIndex = vaultIndex;
        hub->StartRun();
        return session;
    }

    void Fix(double north, double east) {
        const GpsCoordinate p = At(north, east);
        gps->OnLocationUpdated.Invoke(p.Latitude, p.Longitude);
    }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    Tests::ScriptedLocationService* location = nullptr;
    GameManager* hub = nullptr;
    GpsLocationService* gps = nullptr;
};

}  // namespace RunTest
