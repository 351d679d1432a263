/*
 * Answers the vibration path of the Android bridge from the test's fields and logs each call
 * through Record, which throws for the chosen kind only after logging. References come from
 * NewReference with rising ids and stay in a held set until ReleaseReference takes them out.
 * Waveform timings are kept under the effect's id so that playing the effect can log them again.
 */
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"

#include <cassert>

namespace Tests {

const char* ToString(RecordingAndroidBridge::CallKind kind) {
    using Kind = RecordingAndroidBridge::CallKind;
    switch (kind) {
        case Kind::ApiLevel:
            return "ApiLevel";
        case Kind::CurrentActivity:
            return "CurrentActivity";
        case Kind::GetSystemService:
            return "GetSystemService";
        case Kind::HasVibrator:
            return "HasVibrator";
        case Kind::CreateWaveform:
            return "CreateWaveform";
        case Kind::VibrateEffect:
            return "VibrateEffect";
        case Kind::VibratePattern:
            return "VibratePattern";
        case Kind::VibrateDefault:
            return "VibrateDefault";
    }
    return "Unknown";
}

void RecordingAndroidBridge::Record(Call call) const {
    const CallKind kind = call.kind;
    _calls.push_back(std::move(call));
    // An empty throwOn equals no kind. The throw leaves the calling method before it makes a
    // reference, so a failed call hands none out.
    if (throwOn == kind) throw Engine::JavaException(javaError);
}

Engine::JavaRef RecordingAndroidBridge::NewReference() {
    const int id = _nextId++;
    _held.insert(id);
    return Engine::JavaRef(this, id);
}

void RecordingAndroidBridge::ReleaseReference(int id) {
    // The erase stands outside the assert so that it still runs in builds where NDEBUG removes the
    // check.
    [[maybe_unused]] const size_t erased = _held.erase(id);
    assert(erased == 1 && "a reference given back twice, or one this bridge never handed out");
}

int RecordingAndroidBridge::ApiLevel() const {
    Record({CallKind::ApiLevel});
    return apiLevel;
}

void RecordingAndroidBridge::SetSimulatedGpsSpeed(std::optional<float> metersPerSecond) {
    // Counted even when the speed is ignored, so a test can tell a refused report from none.
    ++_simulatedSpeedReports;
    if (acceptSimulatedSpeed) gpsSpeed = metersPerSecond;
}

Engine::JavaRef RecordingAndroidBridge::CurrentActivity() {
    Record({CallKind::CurrentActivity});
    return hasActivity ? NewReference() : Engine::JavaRef();
}

Engine::JavaRef RecordingAndroidBridge::GetSystemService(const Engine::JavaRef& context, std::string_view name) {
    Record({CallKind::GetSystemService, {}, {}, -1, std::string(name)});
    if (!context || !hasVibratorService || name != "vibrator") return {};
    return NewReference();
}

bool RecordingAndroidBridge::HasVibrator(const Engine::JavaRef& vibrator) {
    Record({CallKind::HasVibrator});
    return vibrator && hasVibrator;
}

Engine::JavaRef RecordingAndroidBridge::CreateWaveform(const std::vector<int64_t>& timingsMs,
                                                       const std::vector<int>& amplitudes, int repeat) {
    Record({CallKind::CreateWaveform, timingsMs, amplitudes, repeat});
    Engine::JavaRef effect = NewReference();
    // Ids are shared by all references, so the list is padded up to this one. With activity 1,
    // service 2 and effect 3 it grows to three entries, two of them empty, and the timings go in
    // the last.
    _effectTimings.resize(static_cast<size_t>(effect.id()));
    _effectTimings.back() = timingsMs;
    return effect;
}

void RecordingAndroidBridge::Vibrate(const Engine::JavaRef& vibrator, const Engine::JavaRef& effect) {
    (void)vibrator;
    std::vector<int64_t> timings;
    // A reference that is not a waveform is logged with empty timings.
    if (effect && static_cast<size_t>(effect.id()) <= _effectTimings.size())
        timings = _effectTimings[static_cast<size_t>(effect.id()) - 1];
    Record({CallKind::VibrateEffect, std::move(timings)});
}

void RecordingAndroidBridge::Vibrate(const Engine::JavaRef& vibrator, const std::vector<int64_t>& patternMs,
                                     int repeat) {
    (void)vibrator;
    Record({CallKind::VibratePattern, patternMs, {}, repeat});
}

void RecordingAndroidBridge::VibrateDefault() { Record({CallKind::VibrateDefault}); }

std::vector<RecordingAndroidBridge::Call> RecordingAndroidBridge::VibratorCalls() const {
    std::vector<Call> calls;
    for (const Call& call : _calls)
        if (call.kind != CallKind::ApiLevel) calls.push_back(call);
    return calls;
}

}  // namespace Tests
