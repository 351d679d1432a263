// The vibration service: the cooldown on real time, the switch, the two API paths with their
// pattern tables, and the fallbacks to the default vibration.
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Tests/Scripts/Feedback/FeedbackFixture.h"

namespace Orvanta::Feedback::Testing {
namespace {

using CallKind = Tests::RecordingAndroidBridge::CallKind;

class VibrationServiceTest : public FeedbackTest {
protected:
    // Moves the real clock to `seconds` since start (the game clock stays, as when paused).
    static void RealTimeIs(double seconds) {
        // Advance takes steps, not absolute times, so the target is turned into a difference: from
        // 1.0 to 1.1 the real clock moves 0.1 s and the game clock 0. Within a case the times must
        // rise; going back to an earlier time needs a Time::Reset first.
        Engine::Time::Advance(0.0f, static_cast<float>(seconds - Engine::Time::realtimeSinceStartupAsDouble()));
    }
    // Signed, so that counts taken before and after a play can be subtracted and compared with
    // plain integers.
    int Played() const { return static_cast<int>(PlayedWaveforms().size()); }
};

TEST_F(VibrationServiceTest, TheCooldownDropsPatternsLessThanTwoTenthsOfASecondApart) {
    struct Case {
        const char* name;
        std::vector<double> times;  // real seconds of each Play
        std::vector<bool> accepted;
    };
    // The gap is measured from the last accepted play. In {1.0, 1.1, 1.25} the third is 0.15 s
    // after the dropped one but 0.25 s after the accepted one, so it plays. In {1.0, 1.25, 1.35,
    // 1.5} the third is 0.1 s after an accepted one and is dropped, while the fourth is 0.25 s
    // after it and plays.
    const Case cases[] = {
        {"the first after start always plays", {0.0}, {true}},
        {"0.1 s apart: only the first", {1.0, 1.1}, {true, false}},
        // 1.2f - 1.0f is 0.2f or a hair above in float seconds; the rule drops only what is below it.
        {"exactly 0.2 s apart: both", {1.0, 1.2}, {true, true}},
        {"a dropped one does not restart it", {1.0, 1.1, 1.25}, {true, false, true}},
        {"just under 0.2 s", {1.0, 1.19}, {true, false}},
        {"each accepted one restarts it", {1.0, 1.25, 1.35, 1.5}, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The service keeps its last play time between cases, and a case may start earlier than
        // the one before it ended (1.1, then 1.0). Service, clock and recorded calls therefore all
        // start over.
        HapticService::ResetForTests();
        Engine::Time::Reset();
        bridge->ClearCalls();
        for (size_t i = 0; i < c.times.size(); ++i) {
            RealTimeIs(c.times[i]);
            const int before = Played();
            HapticService::Play(HapticPattern::Light);
            EXPECT_EQ(Played() - before, c.accepted[i] ? 1 : 0) << "play " << i << " at " << c.times[i];
        }
    }
}

TEST_F(VibrationServiceTest, ASuccessABustOrAnAlertIsNeverLostToALightsCooldown) {
    struct Case {
        HapticPattern first, second;  // 0.05 s apart
        bool secondPlays;
    };
    using P = HapticPattern;
    // The exemption depends on both patterns: the first must be a Light and the second a Success,
    // Bust or Alert. A Success after a Medium or an Alert after a Success is still dropped.
    const Case cases[] = {
        {P::Light, P::Success, true},  {P::Light, P::Bust, true},      {P::Light, P::Alert, true},
        {P::Light, P::Light, false},   {P::Light, P::Medium, false},   {P::Light, P::Heavy, false},
        {P::Light, P::Warning, false}, {P::Medium, P::Success, false}, {P::Success, P::Alert, false},
        {P::Alert, P::Light, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.first)) + " then " + ToString(c.second));
        HapticService::ResetForTests();
        Engine::Time::Reset();
        bridge->ClearCalls();
        RealTimeIs(1.0);
        HapticService::Play(c.first);
        RealTimeIs(1.05);
        HapticService::Play(c.second);
        // Whole waveforms are compared, so the test shows which pattern played and not just how
        // many did.
        std::vector<std::vector<int64_t>> expected{Timings(c.first)};
        if (c.secondPlays) expected.push_back(Timings(c.second));
        EXPECT_EQ(PlayedWaveforms(), expected);
        if (!c.secondPlays) continue;
        // The outcome starts the cooldown anew: what follows it closely is dropped, a Light included.
        RealTimeIs(1.2);
        // 1.2 is a full 0.2 s after the first play at 1.0 but only 0.15 s after the outcome at
        // 1.05. The Light would play here if the outcome had not restarted the cooldown.
        HapticService::Play(P::Light);
        EXPECT_EQ(PlayedWaveforms().size(), 2u);
        EXPECT_FLOAT_EQ(HapticService::LastPlayTime(), 1.05f);
    }
}

TEST_F(VibrationServiceTest, TheCooldownRunsOnRealTimeWhileTheGameClockStands) {
    RealTimeIs(5.0);
    HapticService::Play(HapticPattern::Medium);
    EXPECT_FLOAT_EQ(HapticService::LastPlayTime(), 5.0f);
    const float gameTime = Engine::Time::time();
    RealTimeIs(5.3);
    // Confirms that only real time moved, so the second play below can be accepted on real time
    // alone.
    EXPECT_EQ(Engine::Time::time(), gameTime);
    HapticService::Play(HapticPattern::Medium);
    EXPECT_EQ(Played(), 2);
}

TEST_F(VibrationServiceTest, SwitchedOffOrOffAPhoneNothingPlaysAndTheCooldownStays) {
    RealTimeIs(3.0);
    Engine::PlayerPrefs::SetInt(HapticService::PrefKey, 0);
    HapticService::Play(HapticPattern::Bust);
    EXPECT_TRUE(bridge->Calls().empty());
    // -999 is the value before any play. It lies so far back that a play at real time 0 is already
    // past the cooldown, and an ignored play must leave it untouched.
    EXPECT_EQ(HapticService::LastPlayTime(), -999.0f);

    // The switch goes back on first, so the platform check is the only thing left that can stop
    // the second play.
    Engine::PlayerPrefs::SetInt(HapticService::PrefKey, 1);
    Engine::Application::SetEmulateMobile(false);
    HapticService::Play(HapticPattern::Bust);
    EXPECT_TRUE(bridge->Calls().empty()) << "the desktop is not a mobile platform";
    EXPECT_EQ(HapticService::LastPlayTime(), -999.0f);
}

TEST_F(VibrationServiceTest, TheSwitchReadsTheStoredIntegerUntilAValueIsWritten) {
    EXPECT_TRUE(HapticService::Enabled()) << "on when nothing is stored";
    // Only a stored 1 means on; other integers, 2 and -1 among them, count as off.
    for (int stored : {0, 2, -1}) {
        Engine::PlayerPrefs::SetInt(HapticService::PrefKey, stored);
        EXPECT_FALSE(HapticService::Enabled()) << stored;
    }
    Engine::PlayerPrefs::SetInt(HapticService::PrefKey, 1);
    EXPECT_TRUE(HapticService::Enabled());

    HapticService::SetEnabled(false);
    // Changes the stored value behind the service's back. The service keeps answering from the
    // value it was last given.
    Engine::PlayerPrefs::SetInt(HapticService::PrefKey, 1);
    EXPECT_FALSE(HapticService::Enabled()) << "a written value is cached";
    // The reload discards what was set but not saved, here the 1 written just above. The 0 from
    // SetEnabled comes back because it was saved; the fallback -5 would show that nothing was.
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(HapticService::PrefKey, -5), 0) << "written and saved at once";
}

TEST_F(VibrationServiceTest, EveryPatternOnBothApiPaths) {
    // Timings alternate pause and pulse in milliseconds, starting with a pause of 0 so that the
    // pulse begins at once. Each amplitude belongs to the timing at the same index and is 0 for
    // pauses. The legacy row has no amplitudes and its own, slightly longer times.
    struct Case {
        HapticPattern pattern;
        std::vector<int64_t> timings;
        std::vector<int> amplitudes;
        std::vector<int64_t> legacy;
    };
    const Case cases[] = {
        {HapticPattern::Light, {0, 18}, {0, 90}, {0, 20}},
        {HapticPattern::Medium, {0, 40}, {0, 160}, {0, 45}},
        {HapticPattern::Heavy, {0, 65, 55, 65}, {0, 220, 0, 220}, {0, 70, 60, 70}},
        {HapticPattern::Success, {0, 22, 48, 28}, {0, 140, 0, 190}, {0, 25, 50, 30}},
        {HapticPattern::Warning, {0, 32, 88, 32}, {0, 170, 0, 170}, {0, 35, 90, 35}},
        {HapticPattern::Alert, {0, 52}, {0, 230}, {0, 55}},
        {HapticPattern::Bust, {0, 80, 70, 90}, {0, 255, 0, 255}, {0, 90, 80, 100}},
        {static_cast<HapticPattern>(7), {0, 52}, {0, 230}, {0, 55}},   // outside the enumeration: Alert
        {static_cast<HapticPattern>(-3), {0, 52}, {0, 230}, {0, 55}},  // outside the enumeration: Alert
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pattern));
        // 26 and 25 lie on either side of the switch between the two paths; 33 and 21 check that
        // it holds further away.
        for (int api : {33, 26, 25, 21}) {
            SCOPED_TRACE(api);
            bridge->apiLevel = api;
            bridge->ClearCalls();
            ASSERT_TRUE(HapticService::TryPlayAndroid(c.pattern));
            // The list fixes the order as well: the vibrator is found and asked whether it exists
            // before the API level picks a path.
            std::vector<Tests::RecordingAndroidBridge::Call> expected{
                {CallKind::CurrentActivity},
                {CallKind::GetSystemService, {}, {}, -1, "vibrator"},
                {CallKind::HasVibrator},
                {CallKind::ApiLevel},
            };
            // Android has vibration effects with amplitudes from API 26 on. Below that only a
            // plain pattern can be passed. The closing -1 is the repeat index, which on Android
            // means play once.
            if (api >= 26) {
                expected.push_back({CallKind::CreateWaveform, c.timings, c.amplitudes, -1});
                expected.push_back({CallKind::VibrateEffect, c.timings});
            } else {
                expected.push_back({CallKind::VibratePattern, c.legacy, {}, -1});
            }
            EXPECT_EQ(bridge->Calls(), expected);
            EXPECT_EQ(bridge->ReferencesHeld(), 0) << "every reference is given back";
        }
    }
}

TEST_F(VibrationServiceTest, WhatCannotVibrateFallsBackToTheDefaultVibration) {
    struct Case {
        const char* name;
        void (*script)(Tests::RecordingAndroidBridge&);
        bool warns;
    };
    // A missing activity, service or vibrator falls back silently, while a Java exception is also
    // logged as a warning.
    const Case cases[] = {
        {"no activity", [](Tests::RecordingAndroidBridge& b) { b.hasActivity = false; }, false},
        {"no vibrator service", [](Tests::RecordingAndroidBridge& b) { b.hasVibratorService = false; }, false},
        {"no vibrator", [](Tests::RecordingAndroidBridge& b) { b.hasVibrator = false; }, false},
        {"the effect cannot be made", [](Tests::RecordingAndroidBridge& b) { b.throwOn = CallKind::CreateWaveform; },
         true},
        {"vibrate throws", [](Tests::RecordingAndroidBridge& b) { b.throwOn = CallKind::VibrateEffect; }, true},
        {"the legacy vibrate throws",
         [](Tests::RecordingAndroidBridge& b) {
             // Level 24 selects the legacy path; on the newer one VibratePattern is not called and
             // the scripted throw would not happen.
             b.apiLevel = 24;
             b.throwOn = CallKind::VibratePattern;
         },
         true},
        {"the service lookup throws", [](Tests::RecordingAndroidBridge& b) { b.throwOn = CallKind::GetSystemService; },
         true},
    };
    double now = 10.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_unique<Tests::RecordingAndroidBridge>();
        // The raw pointer is taken before ownership moves to AndroidBridge below, so the test can
        // still script and inspect the bridge. Each pass installs a new one and points this at it.
        bridge = fresh.get();
        c.script(*bridge);
        bridge->javaError = "java.lang.SecurityException: Requires VIBRATE permission";
        Engine::AndroidBridge::SetCurrent(std::move(fresh));
        Engine::LogCapture log;
        // The service is not reset between cases, so each play comes a full second after the last,
        // well past the 0.2 s cooldown.
        RealTimeIs(now += 1.0);
        HapticService::Play(HapticPattern::Heavy);
        ASSERT_FALSE(bridge->Calls().empty());
        // The default vibration has to be the last call, made after the failed attempt.
        EXPECT_EQ(bridge->Calls().back().kind, CallKind::VibrateDefault);
        EXPECT_EQ(bridge->ReferencesHeld(), 0) << "every reference is given back on the way out too";
        if (c.warns) {
            EXPECT_TRUE(log.ContainsExact(
                "[HapticService] Android vibrate failed: java.lang.SecurityException: Requires VIBRATE permission"))
                << log.Joined();
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Joined();
        }
        EXPECT_FLOAT_EQ(HapticService::LastPlayTime(), static_cast<float>(now))
            << "the attempt counts for the cooldown";
    }
}

TEST_F(VibrationServiceTest, BelowApi26HeavyIsTwoPulsesOf70MsSixtyApart) {
    bridge->apiLevel = 25;
    HapticService::Play(HapticPattern::Heavy);
    ASSERT_EQ(bridge->VibratorCalls().size(), 4u);
    // Read as wait 0, pulse 70, pause 60, pulse 70: 200 ms in all.
    EXPECT_EQ(bridge->VibratorCalls().back().timingsMs, (std::vector<int64_t>{0, 70, 60, 70}));
}

}  // namespace
}  // namespace Orvanta::Feedback::Testing
