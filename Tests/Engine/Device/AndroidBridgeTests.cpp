/*
 * The tests cover the bridge to Android services in its desktop form and in a recording double
 * that logs calls and answers from settable fields. Callers obtain an activity reference, use it
 * to get the vibrator service, then pass that reference to the vibration calls. One bridge is
 * current for the whole process, so the fixture resets the devices around each test. References
 * are counted by the double, which lets a test prove that they are all given back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/Log.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/DesktopAndroidBridge.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Tests/Engine/Device/DeviceTestSupport.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"

namespace {

using Engine::AndroidBridge;
using Tests::RecordingAndroidBridge;
using CallKind = RecordingAndroidBridge::CallKind;

class AndroidBridgeTest : public ::testing::Test {
protected:
    // Reset on both sides of a test: before, so it doesn't depend on what ran earlier, and after,
    // so an installed bridge or simulated speed doesn't leak into the next one.
    void SetUp() override { Tests::ResetDevices(); }
    void TearDown() override { Tests::ResetDevices(); }
};

TEST_F(AndroidBridgeTest, DesktopHasNoVibratorNoApiLevelAndNoSpeed) {
    AndroidBridge& bridge = AndroidBridge::Current();
    EXPECT_EQ(bridge.ApiLevel(), 0);
    Engine::JavaRef activity = bridge.CurrentActivity();
    ASSERT_TRUE(activity);
    Engine::JavaRef vibrator = bridge.GetSystemService(activity, "vibrator");
    ASSERT_TRUE(vibrator);
    // The service reference is valid even without hardware, so code must ask HasVibrator and not
    // take a non-empty reference as proof of a vibrator.
    EXPECT_FALSE(bridge.HasVibrator(vibrator));
    EXPECT_FALSE(bridge.GetSystemService(activity, "sensor"));
    EXPECT_FALSE(bridge.HasSpeed());
    EXPECT_EQ(bridge.Speed(), 0.0f);
    EXPECT_EQ(bridge.VersionCode(), 0);
    EXPECT_FALSE(bridge.WindowVisibleDisplayFrame().has_value());
    // Timings and amplitudes pair up by index: wait 0 ms at strength 0, then 18 ms at strength 90.
    // A repeat index of -1 plays it once.
    Engine::JavaRef effect = bridge.CreateWaveform({0, 18}, {0, 90}, -1);
    EXPECT_NO_THROW(bridge.Vibrate(vibrator, effect)) << "nothing to shake, nothing thrown";
    EXPECT_NO_THROW(bridge.Vibrate(vibrator, {0, 20}, -1));

    Engine::LogCapture log;
    bridge.VibrateDefault();
    EXPECT_TRUE(log.Contains("[AndroidBridge] Default vibration"));
}

TEST_F(AndroidBridgeTest, DesktopSettingsGiveVersionCodeAndVisibleFrame) {
    Engine::DesktopAndroidBridge bridge({.versionCode = 12, .visibleFrame = Engine::WindowRect{0, 24, 1080, 1500}});
    EXPECT_EQ(bridge.VersionCode(), 12);
    ASSERT_TRUE(bridge.WindowVisibleDisplayFrame().has_value());
    // The rectangle holds edges and not a size: left 0, top 24, right 1080, bottom 1500. Height is
    // therefore 1500 - 24 = 1476, and width 1080 - 0 = 1080.
    EXPECT_EQ(bridge.WindowVisibleDisplayFrame()->Height(), 1476);
    EXPECT_EQ(bridge.WindowVisibleDisplayFrame()->Width(), 1080);
}

TEST_F(AndroidBridgeTest, SimulatedRunnerFeedsTheDesktopSpeed) {
    Engine::SimulatedRunnerLocation::Settings settings;
    settings.path = {{52.0, 13.0}, {52.01, 13.0}};
    settings.speedMetersPerSecond = 3.25f;
    Engine::SimulatedRunnerLocation runner(settings);
    EXPECT_FALSE(AndroidBridge::Current().HasSpeed());
    runner.Start(10.0f, 3.0f);
    // No frame is stepped in between: Start itself hands the speed to the current bridge.
    EXPECT_TRUE(AndroidBridge::Current().HasSpeed());
    EXPECT_EQ(AndroidBridge::Current().Speed(), 3.25f);
}

TEST_F(AndroidBridgeTest, RecordingBridgeLogsVibratorCallsInOrderAndCountsReferences) {
    auto owned = std::make_unique<RecordingAndroidBridge>();
    // Taken before ownership moves away. Moving the unique_ptr leaves the object where it is, so
    // this reference stays usable for the double's own counters while the bridge is installed.
    RecordingAndroidBridge& bridge = *owned;
    AndroidBridge::SetCurrent(std::move(owned));
    AndroidBridge& current = AndroidBridge::Current();
    ASSERT_EQ(&current, &bridge);

    {
        // The inner scope matters: its end releases the vibrator and effect references before the
        // final check that none are held.
        Engine::JavaRef activity = current.CurrentActivity();
        Engine::JavaRef vibrator = current.GetSystemService(activity, "vibrator");
        EXPECT_TRUE(current.HasVibrator(vibrator));
        EXPECT_EQ(current.ApiLevel(), 33);
        Engine::JavaRef effect = current.CreateWaveform({0, 65, 55, 65}, {0, 220, 0, 220}, -1);
        current.Vibrate(vibrator, effect);
        current.Vibrate(vibrator, {0, 70, 60, 70}, -1);
        // Activity, vibrator and effect make three. The two Vibrate calls and HasVibrator borrow
        // references without adding to the count.
        EXPECT_EQ(bridge.ReferencesHeld(), 3);
        activity.Reset();
        EXPECT_EQ(bridge.ReferencesHeld(), 2) << "a reset reference is given back at once";
    }
    current.VibrateDefault();

    // Each entry gives the kind, timings, amplitudes, repeat index and service name, with trailing
    // fields left at their defaults. The VibrateEffect entry carries the timings of the waveform
    // behind the effect, but not its amplitudes.
    const std::vector<RecordingAndroidBridge::Call> expected{
        {CallKind::CurrentActivity},
        {CallKind::GetSystemService, {}, {}, -1, "vibrator"},
        {CallKind::HasVibrator},
        {CallKind::ApiLevel},
        {CallKind::CreateWaveform, {0, 65, 55, 65}, {0, 220, 0, 220}, -1},
        {CallKind::VibrateEffect, {0, 65, 55, 65}},
        {CallKind::VibratePattern, {0, 70, 60, 70}, {}, -1},
        {CallKind::VibrateDefault},
    };
    EXPECT_EQ(bridge.Calls(), expected);
    // Eight calls are logged in total; ApiLevel is the one that doesn't count as a vibrator call,
    // which leaves seven.
    EXPECT_EQ(bridge.VibratorCalls().size(), expected.size() - 1) << "without the API-level read";
    EXPECT_STREQ(ToString(bridge.Calls()[4].kind), "CreateWaveform");
    // The total handed out does not fall when references are released, unlike the number held.
    EXPECT_EQ(bridge.ReferencesHandedOut(), 3);
    EXPECT_EQ(bridge.ReferencesHeld(), 0) << "every reference was given back";
}

TEST_F(AndroidBridgeTest, RecordingBridgeAnswersAsScripted) {
    // Declared before the references it hands out, so it is destroyed after them and is still
    // alive when they are given back.
    RecordingAndroidBridge bridge;
    bridge.apiLevel = 25;
    bridge.hasVibrator = false;
    bridge.hasActivity = false;
    bridge.gpsSpeed = 2.5f;
    bridge.versionCode = 42;
    bridge.visibleFrame = Engine::WindowRect{0, 0, 720, 900};
    EXPECT_EQ(bridge.ApiLevel(), 25);
    EXPECT_FALSE(bridge.CurrentActivity()) << "no activity";
    bridge.hasActivity = true;
    Engine::JavaRef activity = bridge.CurrentActivity();
    Engine::JavaRef vibrator = bridge.GetSystemService(activity, "vibrator");
    EXPECT_FALSE(bridge.HasVibrator(vibrator));
    // The switches are read at the time of each call, so this affects the next lookup only. The
    // `vibrator` obtained earlier is still passed to Vibrate below.
    bridge.hasVibratorService = false;
    EXPECT_FALSE(bridge.GetSystemService(activity, "vibrator")) << "no vibrator service";
    EXPECT_TRUE(bridge.HasSpeed());
    EXPECT_EQ(bridge.Speed(), 2.5f);
    EXPECT_EQ(bridge.VersionCode(), 42);
    EXPECT_EQ(bridge.WindowVisibleDisplayFrame(), (Engine::WindowRect{0, 0, 720, 900}));

    // The earlier calls must go first, or the count of one below could not show that the throwing
    // call was recorded.
    bridge.ClearCalls();
    bridge.throwOn = CallKind::VibratePattern;
    bridge.javaError = "java.lang.SecurityException: no VIBRATE permission";
    try {
        bridge.Vibrate(vibrator, {0, 20}, -1);
        // Reached only when Vibrate returns normally, which would otherwise let the test pass
        // without an exception.
        ADD_FAILURE() << "the scripted Java error is thrown";
    } catch (const Engine::JavaException& error) {
        EXPECT_STREQ(error.what(), "java.lang.SecurityException: no VIBRATE permission");
    }
    EXPECT_EQ(bridge.Calls().size(), 1u) << "a failing call is still recorded";

    bridge.acceptSimulatedSpeed = false;
    bridge.SetSimulatedGpsSpeed(9.0f);
    EXPECT_EQ(bridge.Speed(), 2.5f) << "a device ignores simulated speeds";
    // The report is counted although its value was ignored, so a test can tell a rejected speed
    // from one that was not sent.
    EXPECT_EQ(bridge.SimulatedSpeedReports(), 1);
    bridge.acceptSimulatedSpeed = true;
    // An empty optional withdraws the speed altogether: HasSpeed turns false, which differs from
    // reporting a speed of 0.
    bridge.SetSimulatedGpsSpeed(std::nullopt);
    EXPECT_FALSE(bridge.HasSpeed());
}

}  // namespace
