// The desktop bridge's vibrator: present only while its rumble sink can shake, and fed the
// waveform or the older pattern the game asks for.
#include <gtest/gtest.h>

#include "Engine/Device/DesktopAndroidBridge.h"

namespace {

// One call to the sink's play function. The vectors are copies, because the sink receives its
// arguments by reference.
struct Played {
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;
};

TEST(DesktopBridgeRumble, WithoutASinkThatCanShakeThereIsNoVibrator) {
    Engine::DesktopAndroidBridge bridge;
    Engine::JavaRef activity = bridge.CurrentActivity();
    Engine::JavaRef vibrator = bridge.GetSystemService(activity, "vibrator");
    EXPECT_FALSE(bridge.HasVibrator(vibrator));

    // Both variables are captured by reference, so changing `connected` later acts like plugging
    // in a controller without installing a new sink.
    bool connected = false;
    int plays = 0;
    bridge.SetRumbleSink({.available = [&] { return connected; }, .play = [&](auto&, auto&) { ++plays; }});
    EXPECT_FALSE(bridge.HasVibrator(vibrator));
    bridge.Vibrate(vibrator, {0, 50}, -1);
    EXPECT_EQ(plays, 0);  // unplugged: nothing is sent
    connected = true;
    // The vibrator reference dates from before the sink was set. Availability is asked on each
    // call, so the old reference sees the change.
    EXPECT_TRUE(bridge.HasVibrator(vibrator));
}

TEST(DesktopBridgeRumble, WaveformsAndPatternsReachTheSink) {
    Engine::DesktopAndroidBridge bridge;
    std::vector<Played> played;
    bridge.SetRumbleSink({.available = [] { return true; },
                          .play =
                              [&](const std::vector<int64_t>& t, const std::vector<int>& a) {
                                  played.push_back({t, a});
                              }});
    Engine::JavaRef activity = bridge.CurrentActivity();
    Engine::JavaRef vibrator = bridge.GetSystemService(activity, "vibrator");
    {
        // The effect is released at the end of this scope, before the checks, so they rely on what
        // the sink copied.
        Engine::JavaRef effect = bridge.CreateWaveform({0, 65, 55, 65}, {0, 220, 0, 220}, -1);
        bridge.Vibrate(vibrator, effect);
    }
    // A pattern alternates pauses and pulses in milliseconds: wait 0, then shake for 40.
    bridge.Vibrate(vibrator, {0, 40}, -1);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].timings, (std::vector<int64_t>{0, 65, 55, 65}));
    EXPECT_EQ(played[0].amplitudes, (std::vector<int>{0, 220, 0, 220}));
    EXPECT_EQ(played[1].timings, (std::vector<int64_t>{0, 40}));
    // A pattern has no strengths. The empty list is how the sink can tell it from a waveform,
    // which brings one amplitude per timing.
    EXPECT_TRUE(played[1].amplitudes.empty());
}

}  // namespace
