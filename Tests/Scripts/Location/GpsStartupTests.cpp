// Start-up of the GPS service: the permission wait, the device setting, the start time-out, the
// fallback coordinate, the events raised once, and the service instance's life.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Device/Permission.h"
#include "Tests/Scripts/Location/GpsTestFixture.h"

namespace GpsTest {
namespace {

using Engine::LocationServiceStatus;
using Engine::PermissionScript;

constexpr const char* kPermission = "android.permission.ACCESS_FINE_LOCATION";
constexpr int FramesPerSecond = 64;

TEST_F(GpsServiceTest, GrantedPermissionStartsTheServiceInTheFirstFrameWithTheActiveHints) {
    SetFix(12.0, -7.0, 80.0f);  // a first fix passes no accuracy gate
    GpsLocationService& gps = AddService();
    EXPECT_FALSE(gps.IsReady());
    runner.Step();

    EXPECT_TRUE(gps.IsReady());
    EXPECT_FALSE(gps.HasFailed());
    EXPECT_EQ(Engine::Permission::RequestCount(kPermission), 0);
    ASSERT_EQ(location->StartCalls().size(), 1u);
    EXPECT_EQ(location->StartCalls()[0].desiredAccuracyMeters, 10.0f);
    EXPECT_EQ(location->StartCalls()[0].updateDistanceMeters, 3.0f);

    const Engine::LocationInfo fix = FixAt(12.0, -7.0, 80.0f);
    EXPECT_EQ(gps.Latitude(), static_cast<double>(fix.latitude));
    EXPECT_EQ(gps.Longitude(), static_cast<double>(fix.longitude));
    EXPECT_EQ(gps.RawLatitude(), static_cast<double>(fix.latitude));
    EXPECT_EQ(gps.RawLongitude(), static_cast<double>(fix.longitude));
    EXPECT_EQ(gps.Accuracy(), 80.0f);
    EXPECT_EQ(gps.SpeedMetersPerSecond(), 0.0f);
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Stand);
    EXPECT_EQ(order, (std::vector<std::string>{"ready", "updated"}));
    EXPECT_EQ(updates[0], std::make_pair(gps.Latitude(), gps.Longitude()));

    // The reject gate applies from the next frame on: an 80 m fix elsewhere changes nothing.
    SetFix(40.0, 0.0, 80.0f);
    runner.RunFrames(3 * FramesPerSecond);
    EXPECT_EQ(gps.Latitude(), static_cast<double>(fix.latitude));
    EXPECT_EQ(readyCount, 1);
    EXPECT_EQ(updates.size(), 1u);
}

struct PermissionCase {
    const char* name;
    PermissionScript script;
    int framesBeforeReady;  // IsReady is still false after this many frames, true after one more
    bool failed;
};

class GpsPermission : public GpsServiceTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(GpsPermission, WaitsFifteenSecondsOfFrameTimeForTheAnswer) {
    const PermissionCase c = GetParam();
    Engine::Permission::Script(kPermission, c.script);
    SetFix(0.0, 0.0, 5.0f);
    Engine::LogCapture log;
    GpsLocationService& gps = AddService();

    runner.RunFrames(c.framesBeforeReady);
    EXPECT_FALSE(gps.IsReady());
    EXPECT_TRUE(location->StartCalls().empty());
    runner.Step();
    EXPECT_TRUE(gps.IsReady());
    EXPECT_EQ(gps.HasFailed(), c.failed);
    EXPECT_EQ(Engine::Permission::RequestCount(kPermission), 1);
    EXPECT_EQ(location->StartCalls().size(), c.failed ? 0u : 1u);
    EXPECT_EQ(log.ContainsExact("[GpsLocationService] Location permission denied by user. Falling back to editor "
                                "coordinates."),
              c.failed)
        << log.Joined();
    EXPECT_EQ(readyCount, 1);
}

// The request goes out in frame 1; the wait adds 1/64 s per frame from frame 2 on, so the
// 15 s are full after frame 961 and the give-up comes with the check of frame 962.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpsPermission,
    ::testing::Values(PermissionCase{"Denied", PermissionScript::Denied(), 961, true},
                      PermissionCase{"Ignored", PermissionScript{false, Engine::PermissionReply::Grant, 100000, 0}, 961,
                                     true},
                      PermissionCase{"GrantedAfterTenSeconds", PermissionScript::GrantedAfterFrames(640), 640, false},
                      PermissionCase{"GrantedAtTheLastCheck", PermissionScript::GrantedAfterFrames(961), 961, false},
                      PermissionCase{"GrantedTooLate", PermissionScript::GrantedAfterFrames(962), 961, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartFailureCase {
    const char* name;
    bool enabledByUser;
    int initializingFrames;
    LocationServiceStatus outcome;
    int framesBeforeReady;
    const char* reason;
};

class GpsStartFailure : public GpsServiceTest, public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(GpsStartFailure, FallsBackToTheEditorCoordinateWithTheReason) {
    const StartFailureCase c = GetParam();
    location->SetEnabledByUser(c.enabledByUser);
    location->SetStartScript(c.initializingFrames, c.outcome);
    SetFix(0.0, 0.0, 5.0f);
    Engine::LogCapture log;
    GpsLocationService& gps = AddService();

    runner.RunFrames(c.framesBeforeReady);
    EXPECT_FALSE(gps.IsReady());
    runner.Step();
    ASSERT_TRUE(gps.IsReady());
    EXPECT_TRUE(gps.HasFailed());
    EXPECT_TRUE(
        log.ContainsExact(std::string("[GpsLocationService] ") + c.reason + " Falling back to editor coordinates."))
        << log.Joined();
    EXPECT_EQ(gps.Latitude(), gps.editorLatitude);
    EXPECT_EQ(gps.Longitude(), gps.editorLongitude);
    EXPECT_EQ(gps.RawLatitude(), gps.editorLatitude);
    EXPECT_EQ(gps.RawLongitude(), gps.editorLongitude);
    EXPECT_EQ(gps.Accuracy(), 1.0f);
    EXPECT_EQ(gps.SpeedMetersPerSecond(), 0.0f);
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Stand);
    EXPECT_EQ(order, (std::vector<std::string>{"ready", "updated"}));
}

// A start that stays Initializing: the wait adds 1/64 s per frame from frame 1, reaching the
// 20 s time-out after frame 1280; frame 1281 gives up. A start in frame 1 scripted to fail after
// five polls fails in frame 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpsStartFailure,
    ::testing::Values(StartFailureCase{"LocationSwitchedOff", false, 0, LocationServiceStatus::Running, 0,
                                       "GPS is disabled on this device."},
                      StartFailureCase{"StillInitializing", true, 1000000, LocationServiceStatus::Running, 1280,
                                       "Location service failed to start (status: Initializing)."},
                      StartFailureCase{"FailedAfterAFewFrames", true, 5, LocationServiceStatus::Failed, 5,
                                       "Location service failed to start (status: Failed)."},
                      StartFailureCase{"FailedAtOnce", true, 0, LocationServiceStatus::Failed, 0,
                                       "Location service failed to start (status: Failed)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpsServiceTest, StartThatComesUpInTheFrameOfTheTimeOutIsTracked) {
    location->SetStartScript(1280, LocationServiceStatus::Running);
    SetFix(0.0, 0.0, 5.0f);
    GpsLocationService& gps = AddService();
    runner.RunFrames(1281);
    EXPECT_TRUE(gps.IsReady());
    EXPECT_FALSE(gps.HasFailed());
}

TEST_F(GpsServiceTest, FallbackAnnouncesItsCoordinateAtOnceAndThenEverySecond) {
    location->SetEnabledByUser(false);
    GpsLocationService& gps = AddService();
    runner.Step();
    ASSERT_TRUE(gps.HasFailed());
    EXPECT_EQ(updates.size(), 1u);

    runner.RunFrames(FramesPerSecond - 1);
    EXPECT_EQ(updates.size(), 1u);
    runner.Step();  // one second of game time after the fallback
    EXPECT_EQ(updates.size(), 2u);
    runner.RunFrames(3 * FramesPerSecond);
    EXPECT_EQ(updates.size(), 5u);
    for (const auto& update : updates) EXPECT_EQ(update, std::make_pair(gps.editorLatitude, gps.editorLongitude));
    EXPECT_EQ(readyCount, 1);
    EXPECT_EQ(gps.Accuracy(), 1.0f);
    EXPECT_EQ(gps.SpeedMetersPerSecond(), 0.0f);
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Stand);
}

TEST_F(GpsServiceTest, LateStartAfterTheTimeOutResetsTheFilterToItsFirstFix) {
    location->SetStartScript(1400, LocationServiceStatus::Running);
    SetFix(30.0, 40.0, 20.0f);
    GpsLocationService& gps = AddService();
    runner.RunFrames(1281);
    ASSERT_TRUE(gps.HasFailed());
    ASSERT_EQ(updates.size(), 1u);

    runner.RunUntil([&] { return location->Status() == LocationServiceStatus::Running; }, 200);
    runner.Step();
    // The first processed fix is taken as it is, not blended with the fallback coordinate.
    const Engine::LocationInfo fix = FixAt(30.0, 40.0, 20.0f);
    EXPECT_EQ(gps.Latitude(), static_cast<double>(fix.latitude));
    EXPECT_EQ(gps.Longitude(), static_cast<double>(fix.longitude));
    EXPECT_EQ(gps.Accuracy(), 20.0f);
    EXPECT_TRUE(gps.HasFailed());
    EXPECT_EQ(updates.back(), std::make_pair(gps.Latitude(), gps.Longitude()));
    EXPECT_EQ(readyCount, 1);
}

TEST_F(GpsServiceTest, SecondServiceRemovesItsWholeObjectAndLeavesTheFirstAlone) {
    GpsLocationService& first = StartTracking();
    auto& otherObject = Engine::GameObject::Create("AnotherGps");
    Engine::Ref<Engine::GameObject> other(otherObject);
    otherObject.AddComponent<GpsLocationService>();
    EXPECT_EQ(GpsLocationService::Instance(), &first);
    runner.Step();  // the removal happens at the end of the frame

    EXPECT_FALSE(other);
    EXPECT_EQ(GpsLocationService::Instance(), &first);
    EXPECT_EQ(location->StartCalls().size(), 1u);
    EXPECT_EQ(location->StopCount(), 0);  // the refused one never touched the GPS
    EXPECT_EQ(location->Status(), LocationServiceStatus::Running);
}

TEST_F(GpsServiceTest, DestroyedServiceStopsTheGpsAndClearsTheInstance) {
    GpsLocationService& gps = StartTracking();
    ASSERT_EQ(GpsLocationService::Instance(), &gps);
    Engine::Destroy(&gps.gameObject());
    runner.Step();
    EXPECT_EQ(GpsLocationService::Instance(), nullptr);
    EXPECT_EQ(location->StopCount(), 1);

    // A new service may take the place.
    GpsLocationService& next = AddService();
    EXPECT_EQ(GpsLocationService::Instance(), &next);
}

}  // namespace
}  // namespace GpsTest
