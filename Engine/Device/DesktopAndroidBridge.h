#pragma once
// DesktopAndroidBridge: the Android bridge on a desktop — API level 0, a GPS speed only when a
// simulated location backend reports one, and a vibrator only where something can shake.
//
// The activity and its "vibrator" service exist. Without a rumble sink (or while it has nothing
// to shake) `HasVibrator` is false and vibrating does nothing; the default vibration writes an
// information line instead, so that with the development switch that emulates a phone haptics
// can be followed in the log. With a sink that can shake (the window's game controller), the
// waveforms and patterns go to it.

#include <functional>
#include <vector>

#include "Engine/Device/AndroidBridge.h"

namespace Engine {

class DesktopAndroidBridge final : public AndroidBridge {
public:
    struct Settings {
        int versionCode = 0;
        std::optional<WindowRect> visibleFrame;  // the desktop window, when there is one
    };
    // What shakes on this desktop: timings in milliseconds and amplitudes 0..255 (empty: the
    // older call's off/on pattern at full strength).
    struct RumbleSink {
        std::function<bool()> available;
        std::function<void(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes)> play;
    };

    DesktopAndroidBridge() = default;
    explicit DesktopAndroidBridge(Settings settings) : _settings(settings) {}

    int ApiLevel() const override { return 0; }
    bool HasSpeed() const override { return _speed.has_value(); }
    float Speed() const override { return _speed.value_or(0.0f); }
    void SetSimulatedGpsSpeed(std::optional<float> metersPerSecond) override { _speed = metersPerSecond; }

    JavaRef CurrentActivity() override { return JavaRef(this, ActivityId); }
    JavaRef GetSystemService(const JavaRef& context, std::string_view name) override;
    bool HasVibrator(const JavaRef&) override { return _rumble.available && _rumble.play && _rumble.available(); }
    JavaRef CreateWaveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes, int) override;
    void Vibrate(const JavaRef& vibrator, const JavaRef& effect) override;
    void Vibrate(const JavaRef& vibrator, const std::vector<int64_t>& pattern, int) override;
    void VibrateDefault() override;
    void SetRumbleSink(RumbleSink sink) { _rumble = std::move(sink); }

    int VersionCode() const override { return _settings.versionCode; }
    std::optional<WindowRect> WindowVisibleDisplayFrame() const override { return _settings.visibleFrame; }
    void SetVisibleFrame(std::optional<WindowRect> frame) { _settings.visibleFrame = frame; }

protected:
    void ReleaseReference(int) override {}

private:
    static constexpr int ActivityId = 1;
    static constexpr int VibratorId = 2;
    static constexpr int EffectId = 3;

    Settings _settings;
    std::optional<float> _speed;
    RumbleSink _rumble;
    std::vector<int64_t> _waveTimings;  // the last waveform made; one effect is played at a time
    std::vector<int> _waveAmplitudes;
};

}  // namespace Engine
