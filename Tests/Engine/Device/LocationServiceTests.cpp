/*
 * Here the location service is tested through its default backend and through a scripted one whose
 * status, fixes and start-up delay are set by the test. Start moves the status to Running or
 * Failed, either at once or after a number of polls spent in Initializing. Those polls happen in
 * the frame loop's poll phase, so time passes only when a test steps frames. Stop, or a status set
 * by hand, cancels a start that is still pending.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Device/LocationService.h"
#include "Tests/Engine/Device/DeviceTestSupport.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"

namespace {

using Engine::LocationService;
using Engine::LocationServiceStatus;
using Tests::ScriptedLocationService;

class LocationServiceTest : public ::testing::Test {
protected:
    void SetUp() override { Tests::ResetDevices(); }
    void TearDown() override { Tests::ResetDevices(); }
};

TEST_F(LocationServiceTest, DefaultBackendIsADeviceWithLocationSwitchedOff) {
    LocationService& service = LocationService::Current();
    EXPECT_FALSE(service.IsEnabledByUser());
    EXPECT_EQ(service.Status(), LocationServiceStatus::Stopped);
    service.Start(10.0f, 3.0f);
    // Starting while location is switched off ends in Failed at once, without frames and without
    // an exception.
    EXPECT_EQ(service.Status(), LocationServiceStatus::Failed);
    EXPECT_STREQ(ToString(service.Status()), "Failed");
    EXPECT_STREQ(ToString(LocationServiceStatus::Initializing), "Initializing");
}

TEST_F(LocationServiceTest, InstalledBackendIsCurrentUntilReplaced) {
    auto owned = std::make_unique<ScriptedLocationService>();
    // Kept for comparing addresses only. The service owns the object from the next line on, and
    // replacing the backend ends that ownership.
    ScriptedLocationService* scripted = owned.get();
    LocationService::SetCurrent(std::move(owned));
    EXPECT_EQ(&LocationService::Current(), scripted);
    // Passing null brings back the default backend, so Current() still has a service to return.
    LocationService::SetCurrent(nullptr);
    EXPECT_NE(&LocationService::Current(), scripted);
    EXPECT_FALSE(LocationService::Current().IsEnabledByUser());
    Tests::StepFrames(2);  // the replaced backend's poll hook is gone with it
}

TEST_F(LocationServiceTest, ScriptedStartRecordsHintsAndFollowsTheStartScript) {
    // This one is not installed as current, yet StepFrames still moves it on, so a backend takes
    // part in polling by existing.
    ScriptedLocationService service;
    service.Start(10.0f, 3.0f);
    EXPECT_EQ(service.Status(), LocationServiceStatus::Running) << "by default Start runs at once";

    service.Stop();
    EXPECT_EQ(service.Status(), LocationServiceStatus::Stopped);
    service.SetStartScript(3, LocationServiceStatus::Running);
    service.Start(25.0f, 15.0f);
    // A script of three polls: the status is Initializing before the first, second and third, and
    // changes during the third. The loop covers two, and the lines after it the last.
    for (int poll = 0; poll < 2; ++poll) {
        EXPECT_EQ(service.Status(), LocationServiceStatus::Initializing);
        Tests::StepFrames(1);
    }
    EXPECT_EQ(service.Status(), LocationServiceStatus::Initializing);
    Tests::StepFrames(1);
    EXPECT_EQ(service.Status(), LocationServiceStatus::Running);

    service.SetStartScript(2, LocationServiceStatus::Failed);
    // Start is called while the service is Running, with no Stop in between, and the new script
    // still takes effect. That is why StopCount is 1 after three starts.
    service.Start(10.0f, 3.0f);
    Tests::StepFrames(2);
    EXPECT_EQ(service.Status(), LocationServiceStatus::Failed);

    ASSERT_EQ(service.StartCalls().size(), 3u);
    // Index 1 is the second start, the one with hints of 25 m and 15 m; each call keeps its own
    // pair.
    EXPECT_EQ(service.StartCalls()[1].desiredAccuracyMeters, 25.0f);
    EXPECT_EQ(service.StartCalls()[1].updateDistanceMeters, 15.0f);
    EXPECT_EQ(service.StopCount(), 1);
}

TEST_F(LocationServiceTest, ScriptedStopOrStatusCancelsAPendingStart) {
    ScriptedLocationService service;
    service.SetStartScript(5, LocationServiceStatus::Running);
    service.Start(10.0f, 3.0f);
    Tests::StepFrames(2);
    service.Stop();
    // Three of the five polls were left, so ten more would have reached Running had Stop not
    // cancelled the start.
    Tests::StepFrames(10);
    EXPECT_EQ(service.Status(), LocationServiceStatus::Stopped);

    service.Start(10.0f, 3.0f);
    // Setting the status must cancel the countdown too, even though the value is the one it
    // already shows; otherwise the fifth poll would end it.
    service.SetStatus(LocationServiceStatus::Initializing);  // stuck, as for a start-up time-out
    Tests::StepFrames(10);
    EXPECT_EQ(service.Status(), LocationServiceStatus::Initializing);
}

TEST_F(LocationServiceTest, ScriptedFixesAndEnabledFlagShowAsSet) {
    ScriptedLocationService service;
    EXPECT_TRUE(service.IsEnabledByUser());
    service.SetEnabledByUser(false);
    EXPECT_FALSE(service.IsEnabledByUser());
    EXPECT_EQ(service.LastData().latitude, 0.0f);
    // The fields are given in order: latitude, longitude, horizontal accuracy, timestamp.
    service.SetLastData({52.5f, 13.4f, 80.0f, 12.5});
    const Engine::LocationInfo fix = service.LastData();
    EXPECT_EQ(fix.latitude, 52.5f);
    EXPECT_EQ(fix.longitude, 13.4f);
    EXPECT_EQ(fix.horizontalAccuracy, 80.0f);
    EXPECT_EQ(fix.timestamp, 12.5);
}

}  // namespace
