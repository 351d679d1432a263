/*
 * Gives out references with fixed ids for the vibrator and the effect, and the vibrate calls check
 * those ids before they hand timings to the rumble sink. The waveform itself is kept in the
 * bridge, not in the effect reference, so an effect plays whatever CreateWaveform stored last.
 */
#include "Engine/Device/DesktopAndroidBridge.h"

#include "Engine/Core/Log.h"

namespace Engine {

JavaRef DesktopAndroidBridge::GetSystemService(const JavaRef& context, std::string_view name) {
    if (!context || name != "vibrator") return {};
    return JavaRef(this, VibratorId);
}

JavaRef DesktopAndroidBridge::CreateWaveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes,
                                             int) {
    _waveTimings = timings;
    _waveAmplitudes = amplitudes;
    return JavaRef(this, EffectId);
}

void DesktopAndroidBridge::Vibrate(const JavaRef& vibrator, const JavaRef& effect) {
    if (vibrator.id() == VibratorId && effect.id() == EffectId && HasVibrator(vibrator))
        _rumble.play(_waveTimings, _waveAmplitudes);
}

void DesktopAndroidBridge::Vibrate(const JavaRef& vibrator, const std::vector<int64_t>& pattern, int) {
    if (vibrator.id() == VibratorId && HasVibrator(vibrator)) _rumble.play(pattern, {});
}

void DesktopAndroidBridge::VibrateDefault() { Log::Info("[AndroidBridge] Default vibration (no vibrator on desktop)"); }

}  // namespace Engine
