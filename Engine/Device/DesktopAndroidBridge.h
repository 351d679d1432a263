#pragma once
// DesktopAndroidBridge: the Android bridge on a desktop — no vibrator, API level 0, a GPS
// speed only when a simulated location backend reports one.
//
// The activity and its "vibrator" service exist, but the vibrator has nothing to shake
// (`HasVibrator` is false and vibrating does nothing). The default vibration writes an
// information line instead:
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

    JavaRef CurrentActivity() override { return JavaRef(this, ActivityId); }
    JavaRef GetSystemService(const JavaRef& context, std::string_view name) override;
    bool HasVibrator(const JavaRef&) override { return false; }
    JavaRef CreateWaveform(const std::vector<int64_t>&, const std::vector<int>&, int) override {
        return JavaRef(this, EffectId);
    }
    void Vibrate(const JavaRef&, const JavaRef&) override {}
    void Vibrate(const JavaRef&, const std::vector<int64_t>&, int) override {}
    void VibrateDefault() override;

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
};

}  // namespace Engine
