#pragma once
// HapticService: plays one of the seven vibration patterns on the phone.
//
// From Android API level 26 on a pattern is a waveform with per-segment amplitudes, below that
// a plain on/off pattern; when neither can be played (no activity, no vibrator, a framework
// error) the platform's default vibration is played instead. A global cooldown drops a pattern
// that comes less than 0.2 s of real time after the last accepted one (a dropped pattern does
// not restart it) — except that a Success, Bust or Alert is never lost to a Light's cooldown:
// it plays, and starts the cooldown anew. Nothing happens off a mobile platform or while the persistent switch
// `haptics_enabled` (an integer, 1 = on; on when nothing is stored) is off.
//
// A static service; main thread only, so the cooldown needs no lock.

#include <cstdint>
#include <optional>
#include <vector>

#include "Scripts/Feedback/HapticPattern.h"

namespace Orvanta::Feedback {

class HapticService {
public:
    static constexpr const char* PrefKey = "haptics_enabled";
    static constexpr float CooldownSeconds = 0.2f;

    struct Wave {
        std::vector<int64_t> timings;  // ms, alternating off and on, starting with off
        std::vector<int> amplitudes;   // 0 off .. 255 strongest, one per timing
        bool operator==(const Wave&) const = default;
    };

    static void Play(HapticPattern pattern);

    // The switch: the value written last, else the stored integer equals 1 (default 1).
    static bool Enabled();
    // Caches the value, stores 1 or 0 and saves the settings at once.
    static void SetEnabled(bool value);

    // The steps of Play, public for tests. A value outside the enumeration plays as Alert;
    // every call builds fresh arrays.
    static bool TryPlayAndroid(HapticPattern pattern);
    static Wave GetAndroidWave(HapticPattern pattern);
    static std::vector<int64_t> GetLegacyWave(HapticPattern pattern);

    // Real time of the last accepted pattern (-999 at start).
    static float LastPlayTime() { return s_lastPlayTime; }
    // Back to the start state: no pattern played yet, no cached switch. For tests.
    static void ResetForTests();

private:
    static inline float s_lastPlayTime = -999.0f;
    static inline bool s_lastWasLight = false;  // the last accepted pattern was a Light
    static inline std::optional<bool> s_enabled;
};

}  // namespace Orvanta::Feedback
