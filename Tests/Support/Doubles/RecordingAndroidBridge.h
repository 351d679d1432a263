#pragma once
// RecordingAndroidBridge: an Android bridge for tests. Every answer is a field the test
// sets (API level, vibrator, speed, version code, visible frame, a vibrate failure), and
// every vibrator call is recorded in order.

#include <string>

#include "Engine/Device/AndroidBridge.h"

namespace Tests {

class RecordingAndroidBridge final : public Engine::AndroidBridge {
public:
    enum class CallKind { VibrateWaveform, Vibrate, Cancel, VibrateDefault };

    struct Call {
        CallKind kind;
        std::vector<int64_t> timingsMs;  // waveform timings, or the legacy pattern
        std::vector<int> amplitudes;     // waveform only
        int repeat = -1;
        bool operator==(const Call&) const = default;
    };

    // The device the test pretends to be.
    int apiLevel = 33;
    bool hasVibrator = true;
    std::optional<float> gpsSpeed;  // empty: no last known location with a speed
    int versionCode = 1;
    std::optional<Engine::WindowRect> visibleFrame;
    std::string vibrateError;          // non-empty: both vibrate calls fail with this message
    bool acceptSimulatedSpeed = true;  // false: behave like a device and ignore simulated speeds

    int ApiLevel() const override { return apiLevel; }
    bool HasSpeed() const override { return gpsSpeed.has_value(); }
    float Speed() const override { return gpsSpeed.value_or(0.0f); }
    void SetSimulatedGpsSpeed(std::optional<float> metersPerSecond) override;

    bool HasVibrator() const override { return hasVibrator; }
    Engine::Status VibrateWaveform(const std::vector<int64_t>& timingsMs, const std::vector<int>& amplitudes,
                                   int repeat) override;
    Engine::Status Vibrate(const std::vector<int64_t>& patternMs, int repeat) override;
    void Cancel() override;
    void VibrateDefault() override;

    int VersionCode() const override { return versionCode; }
    std::optional<Engine::WindowRect> WindowVisibleDisplayFrame() const override { return visibleFrame; }

    const std::vector<Call>& Calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }
    int SimulatedSpeedReports() const { return _simulatedSpeedReports; }

private:
    std::vector<Call> _calls;
    int _simulatedSpeedReports = 0;
};

const char* ToString(RecordingAndroidBridge::CallKind kind);

}  // namespace Tests
