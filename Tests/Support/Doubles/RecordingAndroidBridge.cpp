#include "Tests/Support/Doubles/RecordingAndroidBridge.h"

namespace Tests {

const char* ToString(RecordingAndroidBridge::CallKind kind) {
    switch (kind) {
        case RecordingAndroidBridge::CallKind::VibrateWaveform:
            return "VibrateWaveform";
        case RecordingAndroidBridge::CallKind::Vibrate:
            return "Vibrate";
        case RecordingAndroidBridge::CallKind::Cancel:
            return "Cancel";
        case RecordingAndroidBridge::CallKind::VibrateDefault:
            return "VibrateDefault";
    }
    return "Unknown";
}

void RecordingAndroidBridge::SetSimulatedGpsSpeed(std::optional<float> metersPerSecond) {
    ++_simulatedSpeedReports;
    if (acceptSimulatedSpeed) gpsSpeed = metersPerSecond;
}

Engine::Status RecordingAndroidBridge::VibrateWaveform(const std::vector<int64_t>& timingsMs,
                                                       const std::vector<int>& amplitudes, int repeat) {
    _calls.push_back({CallKind::VibrateWaveform, timingsMs, amplitudes, repeat});
    return vibrateError.empty() ? Engine::Status::Success() : Engine::Status::Failure(vibrateError);
}

Engine::Status RecordingAndroidBridge::Vibrate(const std::vector<int64_t>& patternMs, int repeat) {
    _calls.push_back({CallKind::Vibrate, patternMs, {}, repeat});
    return vibrateError.empty() ? Engine::Status::Success() : Engine::Status::Failure(vibrateError);
}

void RecordingAndroidBridge::Cancel() { _calls.push_back({CallKind::Cancel, {}, {}, -1}); }

void RecordingAndroidBridge::VibrateDefault() { _calls.push_back({CallKind::VibrateDefault, {}, {}, -1}); }

}  // namespace Tests
