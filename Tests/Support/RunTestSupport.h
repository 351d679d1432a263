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
#include "Tests/Support/TestConstants.h"

namespace Tests {

// The point `north` and `east` metres from the base point (along the great circle).
inline Orvanta::Core::GpsCoordinate At(double north, double east) {
    using Orvanta::Routing::RoutePolyline;
    Orvanta::Core::GpsCoordinate p = RoutePolyline::Destination(BaseLatitude, BaseLongitude, 0.0, north);
    return RoutePolyline::Destination(p.Latitude, p.Longitude, 90.0, east);
}

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto scripted = std::make_unique<Tests::ScriptedLocationService>();
        location = scripted.get();
        Engine::LocationService::SetCurrent(std::move(scripted));
        Engine::AndroidBridge::SetCurrent(std::make_unique<Tests::RecordingAndroidBridge>());
        Engine::Permission::ResetScripts();

        hub = &Engine::GameObject::Create("Orvanta::Core::GameManager").AddComponent<Orvanta::Core::GameManager>();
        SetDeviceFix(5.0f);
        gps = &Engine::GameObject::Create("Orvanta::Location::GpsLocationService")
                   .AddComponent<Orvanta::Location::GpsLocationService>();
        gps->rejectThresholdMeters = 1000.0f;  // so that poor-accuracy fixes reach Accuracy()
        runner.RunFrames(2);
        ASSERT_TRUE(gps->IsReady());
    }
    void TearDown() override { Engine::ResetForTests(); }

    // What the device reports: always the base point, with this accuracy.
    void SetDeviceFix(float accuracy) {
        Engine::LocationInfo fix;
        fix.latitude = static_cast<float>(BaseLatitude);
        fix.longitude = static_cast<float>(BaseLongitude);
        fix.horizontalAccuracy = accuracy;
        location->SetLastData(fix);
    }

    // A run on `route` in its Approach, state InRun.
    std::shared_ptr<Orvanta::Core::RunSession> Run(std::vector<Orvanta::Core::GpsCoordinate> route,
                                                   int vaultIndex = 1) {
        auto session = Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, Orvanta::Core::MissionTier::QuickJob,
                                                                         Orvanta::Core::RunMode::Standard, 1000.0f);
        session->RouteWaypoints = std::move(route);
        session->RouteLengthMeters = Orvanta::Routing::RoutePolyline::RouteLengthMeters(session->RouteWaypoints);
        session->VaultWaypointIndex = vaultIndex;
        hub->StartRun();
        return session;
    }

    void Fix(double north, double east) {
        const Orvanta::Core::GpsCoordinate p = At(north, east);
        gps->OnLocationUpdated.Invoke(p.Latitude, p.Longitude);
    }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    Tests::ScriptedLocationService* location = nullptr;
    Orvanta::Core::GameManager* hub = nullptr;
    Orvanta::Location::GpsLocationService* gps = nullptr;
};

}  // namespace Tests
