#pragma once
// RecordingAndroidBridge: an Android bridge for tests. Every answer is a field the test
// sets (API level, activity, vibrator service and hardware, speed, version code, visible
// frame, a framework call that throws), and every vibrator call is recorded in order, with the
// references it handed out and those given back.

#include <set>
#include <string>

#include "Engine/Device/AndroidBridge.h"

namespace Tests {

class RecordingAndroidBridge final : public Engine::AndroidBridge {
public:
    enum class CallKind {
        ApiLevel,
        CurrentActivity,
        GetSystemService,
        HasVibrator,
        CreateWaveform,
        VibrateEffect,
        VibratePattern,
        VibrateDefault,
    };

    struct Call {
        CallKind kind;
        std::vector<int64_t> timingsMs;  // waveform timings (also of the effect played), or the legacy pattern
        std::vector<int> amplitudes;     // waveform only
        int repeat = -1;
        std::string name;  // the system service asked for
        bool operator==(const Call&) const = default;
    };

    // The device the test pretends to be.
    int apiLevel = 33;
    bool hasActivity = true;
    bool hasVibratorService = true;
    bool hasVibrator = true;
    std::optional<float> gpsSpeed;  // empty: no last known location with a speed
    int versionCode = 1;
    std::optional<Engine::WindowRect> visibleFrame;
    // A call of this kind throws an Engine::JavaException with `javaError` (after being recorded).
    std::optional<CallKind> throwOn;
    std::string javaError = "java.lang.RuntimeException";
    bool acceptSimulatedSpeed = true;  // false: behave like a device and ignore simulated speeds

    int ApiLevel() const override;
    bool HasSpeed() const override { return gpsSpeed.has_value(); }
    float Speed() const override { return gpsSpeed.value_or(0.0f); }
    void SetSimulatedGpsSpeed(std::optional<float> metersPerSecond) override;

    Engine::JavaRef CurrentActivity() override;
    Engine::JavaRef GetSystemService(const Engine::JavaRef& context, std::string_view name) override;
    bool HasVibrator(const Engine::JavaRef& vibrator) override;
    Engine::JavaRef CreateWaveform(const std::vector<int64_t>& timingsMs, const std::vector<int>& amplitudes,
                                   int repeat) override;
    void Vibrate(const Engine::JavaRef& vibrator, const Engine::JavaRef& effect) override;
    void Vibrate(const Engine::JavaRef& vibrator, const std::vector<int64_t>& patternMs, int repeat) override;
    void VibrateDefault() override;

    int VersionCode() const override { return versionCode; }
    std::optional<Engine::WindowRect> WindowVisibleDisplayFrame() const override { return visibleFrame; }

    const std::vector<Call>& Calls() const { return _calls; }
    // The recorded calls of the vibrator path, without the API-level reads that other services make.
    std::vector<Call> VibratorCalls() const;
    void ClearCalls() { _calls.clear(); }
    int SimulatedSpeedReports() const { return _simulatedSpeedReports; }
    int ReferencesHandedOut() const { return _nextId - 1; }
    int ReferencesHeld() const { return static_cast<int>(_held.size()); }

protected:
    void ReleaseReference(int id) override;

private:
    void Record(Call call) const;
    Engine::JavaRef NewReference();

    mutable std::vector<Call> _calls;
    int _simulatedSpeedReports = 0;
    int _nextId = 1;
    std::set<int> _held;
    std::vector<std::vector<int64_t>> _effectTimings;  // by reference id - 1, for recording
};

const char* ToString(RecordingAndroidBridge::CallKind kind);

}  // namespace Tests
