#pragma once
// DesktopAndroidBridge: the Android bridge on a desktop — no vibrator, API level 0, a GPS
// speed only when a simulated location backend reports one.
//
// The default vibration has nothing to shake, so it writes an information line instead:
// with the development switch that emulates a phone, haptics can be followed in the log.

#include "Engine/Device/AndroidBridge.h"

namespace Engine {

class DesktopAndroidBridge final : public AndroidBridge {
public:
    struct Settings {
        int versionCode = 0;
        std::optional<WindowRect> visibleFrame;  // the desktop window, when there is one
    };

    DesktopAndroidBridge() = default;
    explicit DesktopAndroidBridge(Settings settings) : _settings(settings) {}

    int ApiLevel() const override { return 0; }
    bool HasSpeed() const override { return _speed.has_value(); }
    float Speed() const override { return _speed.value_or(0.0f); }
    void SetSimulatedGpsSpeed(std::optional<float> metersPerSecond) override { _speed = metersPerSecond; }

    bool HasVibrator() const override { return false; }
    Status VibrateWaveform(const std::vector<int64_t>& timingsMs, const std::vector<int>& amplitudes,
                           int repeat) override;
    Status Vibrate(const std::vector<int64_t>& patternMs, int repeat) override;
    void Cancel() override {}
    void VibrateDefault() override;

    int VersionCode() const override { return _settings.versionCode; }
    std::optional<WindowRect> WindowVisibleDisplayFrame() const override { return _settings.visibleFrame; }
    void SetVisibleFrame(std::optional<WindowRect> frame) { _settings.visibleFrame = frame; }

private:
    Settings _settings;
    std::optional<float> _speed;
};

}  // namespace Engine
