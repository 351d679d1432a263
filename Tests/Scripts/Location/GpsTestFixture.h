#pragma once
// A GPS service in an empty world, fed by the scripted location backend and the recording
// Android bridge, with every event it raises recorded in order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"
#include "Tests/Support/ScriptedDevice.h"
#include "Tests/Support/TestConstants.h"

namespace GpsTest {

using Orvanta::Location::GpsLocationService;
using Orvanta::Location::SpeedZone;

inline constexpr double kMetersPerDegree = 111111.0;

class GpsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        _device.Install();
        location = _device.location;
        bridge = _device.bridge;
    }
    void TearDown() override {
        Engine::ShutdownWorld();  // the service stops its backend on destruction, so before the backend goes
        _device.Uninstall();
        Engine::ResetForTests();
    }

    GpsLocationService& AddService() {
        auto& go = Engine::GameObject::Create("GpsLocationService");
        auto& gps = go.AddComponent<GpsLocationService>();
        Listen(gps);
        return gps;
    }
    void Listen(GpsLocationService& gps) {
        gps.OnLocationReady.Add(this, [this] {
            ++readyCount;
            order.push_back("ready");
        });
        gps.OnLocationUpdated.Add(this, [this](double lat, double lon) {
            updates.emplace_back(lat, lon);
            order.push_back("updated");
        });
        gps.OnZoneChanged.Add(this, [this](SpeedZone zone) {
            zones.push_back(zone);
            order.push_back(std::string("zone:") + Orvanta::Location::ToString(zone));
        });
    }

    // A fix `north` and `east` metres from the base point, as the device reports it (floats).
    static Engine::LocationInfo FixAt(double northMeters, double eastMeters, float accuracy) {
        Engine::LocationInfo fix;
        fix.latitude = static_cast<float>(Tests::BaseLatitude + northMeters / kMetersPerDegree);
        fix.longitude = static_cast<float>(Tests::BaseLongitude + eastMeters / kMetersPerDegree);
        fix.horizontalAccuracy = accuracy;
        return fix;
    }
    void SetFix(double northMeters, double eastMeters, float accuracy) {
        location->SetLastData(FixAt(northMeters, eastMeters, accuracy));
    }
    // A service that has taken its first fix at the base point in frame 1.
    GpsLocationService& StartTracking(float accuracy = 5.0f) {
        SetFix(0.0, 0.0, accuracy);
        GpsLocationService& gps = AddService();
        runner.Step();
        EXPECT_TRUE(gps.IsReady());
        EXPECT_FALSE(gps.HasFailed());
        return gps;
    }

    Engine::HeadlessRunner runner{Tests::FrameStep};
    Tests::ScriptedDevice _device;
    Tests::ScriptedLocationService* location = nullptr;
    Tests::RecordingAndroidBridge* bridge = nullptr;
    int readyCount = 0;
    std::vector<std::pair<double, double>> updates;
    std::vector<SpeedZone> zones;
    std::vector<std::string> order;
};

}  // namespace GpsTest
