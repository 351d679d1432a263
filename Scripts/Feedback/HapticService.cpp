/*
 * Turns a requested pattern into a phone vibration. Play checks the switch and the platform, then
 * the cooldown, and only then hands over to TryPlayAndroid, which picks a waveform or a legacy
 * on/off pattern by API level. A false from there makes Play fall back to the default vibration.
 * The cooldown time, the Light flag and the cached switch are static, so all callers share them.
 */
#include "Scripts/Feedback/HapticService.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/Application.h"
#include "Engine/IO/PlayerPrefs.h"

namespace Orvanta::Feedback {

namespace {
constexpr int WaveformApiLevel = 26;
// Android takes an index into the timings to loop from; -1 plays the pattern once.
constexpr int NoRepeat = -1;

// The patterns that tell an outcome or a danger: a success, a run lost (Bust) and an alert.
bool TellsAnOutcome(HapticPattern pattern) {
    return pattern == HapticPattern::Success || pattern == HapticPattern::Bust || pattern == HapticPattern::Alert;
}
}  // namespace

const char* ToString(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Light:
            return "Light";
        case HapticPattern::Medium:
            return "Medium";
        case HapticPattern::Heavy:
            return "Heavy";
        case HapticPattern::Success:
            return "Success";
        case HapticPattern::Warning:
            return "Warning";
        case HapticPattern::Alert:
            return "Alert";
        case HapticPattern::Bust:
            return "Bust";
    }
    // Reached only by a value cast from outside the enumeration.
    return "Unknown";
}

void HapticService::Play(HapticPattern pattern) {
    if (!Enabled() || !Engine::Application::isMobilePlatform()) return;
    const float t = Engine::Time::realtimeSinceStartup();
    // A Light's cooldown holds back everything but an outcome: a segment's or a job's tick just
    // before a finish or an escape must not swallow it.
    const bool cooling = t - s_lastPlayTime < CooldownSeconds;
    // An outcome passes only once per Light, because accepting it clears the flag: after a Light
    // at 10.00 s, a Success at 10.10 s plays, but a Bust at 10.25 s is dropped, being 0.15 s after
    // the Success.
    if (cooling && !(s_lastWasLight && TellsAnOutcome(pattern))) return;  // dropped; the cooldown is not restarted
    // Recorded before the attempt, so a pattern that ends in the default vibration starts the
    // cooldown too.
    s_lastPlayTime = t;
    s_lastWasLight = pattern == HapticPattern::Light;
    if (!TryPlayAndroid(pattern)) Engine::AndroidBridge::Current().VibrateDefault();
}

bool HapticService::TryPlayAndroid(HapticPattern pattern) {
    Engine::AndroidBridge& bridge = Engine::AndroidBridge::Current();
    try {
        // Each JavaRef gives its reference back when it goes out of scope, on every path.
        Engine::JavaRef activity = bridge.CurrentActivity();
        if (!activity) return false;
        Engine::JavaRef vibrator = bridge.GetSystemService(activity, "vibrator");
        if (!vibrator || !bridge.HasVibrator(vibrator)) return false;
        if (bridge.ApiLevel() >= WaveformApiLevel) {
            Wave wave = GetAndroidWave(pattern);
            Engine::JavaRef effect = bridge.CreateWaveform(wave.timings, wave.amplitudes, NoRepeat);
            bridge.Vibrate(vibrator, effect);
        } else {
            bridge.Vibrate(vibrator, GetLegacyWave(pattern), NoRepeat);
        }
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Warning(std::string("[HapticService] Android vibrate failed: ") + error.what());
        return false;
    }
}

// Timings and amplitudes pair up by index and must stay equally long, or Android rejects the
// waveform. Heavy starts at once, runs 65 ms at 220, pauses 55 ms and runs 65 ms again, 185 ms in
// all.
HapticService::Wave HapticService::GetAndroidWave(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Light:
            return {{0, 18}, {0, 90}};
        case HapticPattern::Medium:
            return {{0, 40}, {0, 160}};
        case HapticPattern::Heavy:
            return {{0, 65, 55, 65}, {0, 220, 0, 220}};
        case HapticPattern::Success:
            return {{0, 22, 48, 28}, {0, 140, 0, 190}};
        case HapticPattern::Warning:
            return {{0, 32, 88, 32}, {0, 170, 0, 170}};
        case HapticPattern::Bust:
            return {{0, 80, 70, 90}, {0, 255, 0, 255}};
        case HapticPattern::Alert:
        default:
            return {{0, 52}, {0, 230}};
    }
}

// Without amplitudes, patterns differ only in their timings; each pulse here is slightly longer
// than its waveform counterpart, such as 20 ms against 18 for Light.
std::vector<int64_t> HapticService::GetLegacyWave(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Light:
            return {0, 20};
        case HapticPattern::Medium:
            return {0, 45};
        case HapticPattern::Heavy:
            return {0, 70, 60, 70};
        case HapticPattern::Success:
            return {0, 25, 50, 30};
        case HapticPattern::Warning:
            return {0, 35, 90, 35};
        case HapticPattern::Bust:
            return {0, 90, 80, 100};
        case HapticPattern::Alert:
        default:
            return {0, 55};
    }
}

bool HapticService::Enabled() {
    // Tests whether a value is cached, not whether it is true; a cached false is returned without
    // reading the settings.
    if (s_enabled) return *s_enabled;
    return Engine::PlayerPrefs::GetInt(PrefKey, 1) == 1;
}

void HapticService::SetEnabled(bool value) {
    s_enabled = value;
    Engine::PlayerPrefs::SetInt(PrefKey, value ? 1 : 0);
    (void)Engine::PlayerPrefs::Save();  // a failed save is logged by the settings themselves
}

void HapticService::ResetForTests() {
    // Far enough back that the first pattern passes the cooldown even at time 0.
    s_lastPlayTime = -999.0f;
    s_lastWasLight = false;
    s_enabled.reset();
}

}  // namespace Orvanta::Feedback
