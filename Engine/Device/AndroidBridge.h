#pragma once
// AndroidBridge: the few Android framework facilities the game reaches past the engine
// for — the OS API level, the Doppler speed of the last known GPS location, the vibrator,
// the package's version code and the window's visible frame.
//
// One implementation is current at a time (`Current()`); without one installed it is the
// desktop stand-in (no vibrator, API level 0). Tests install the recording one. Calls are
// made on the main thread only. Failures that the game reports (a vibrate call that the
// framework refuses) come back as a `Status` with the framework's message; reads that the
// game treats as "not available" come back empty.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Engine/Core/Result.h"

namespace Engine {

// A window rectangle in pixels, right and bottom exclusive (as android.graphics.Rect).
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    AndroidBridge(const AndroidBridge&) = delete;
    AndroidBridge& operator=(const AndroidBridge&) = delete;

    virtual int ApiLevel() const = 0;  // Build.VERSION.SDK_INT; 0 off Android

    // The location manager's last known "gps" location: whether it carries a speed, and
    // that speed in m/s. No location at all reads as no speed.
    virtual bool HasSpeed() const = 0;
    virtual float Speed() const = 0;  // 0 when HasSpeed() is false
    // Desktop stand-ins have no GPS chip: the simulated location backends report the speed
    // of each fix they issue here (empty: no speed). A real device ignores it.
    virtual void SetSimulatedGpsSpeed(std::optional<float> metersPerSecond) { (void)metersPerSecond; }

    // The "vibrator" system service.
    virtual bool HasVibrator() const = 0;
    // A waveform effect (API level 26 on): timings in ms alternate off and on segments,
    // each with the amplitude at the same position (0 off .. 255 strongest); repeat is the
    // index to repeat from, -1 for none.
    virtual Status VibrateWaveform(const std::vector<int64_t>& timingsMs, const std::vector<int>& amplitudes,
                                   int repeat) = 0;
    // The legacy on/off pattern (below API level 26): delay, vibrate, delay, ... in ms.
    virtual Status Vibrate(const std::vector<int64_t>& patternMs, int repeat) = 0;
    virtual void Cancel() = 0;
    // The platform's default vibration, one standard buzz; used when the above fail.
    virtual void VibrateDefault() = 0;

    virtual int VersionCode() const = 0;  // the package's versionCode; 0 when unknown

    // The decor view's visible display frame (the window minus system bars and on-screen
    // keyboard); empty when it cannot be read.
    virtual std::optional<WindowRect> WindowVisibleDisplayFrame() const = 0;

    // The installed bridge. Installing replaces (and destroys) the previous one; an empty
    // pointer installs the desktop stand-in.
    static AndroidBridge& Current();
    static void SetCurrent(std::unique_ptr<AndroidBridge> bridge);

protected:
    AndroidBridge() = default;
};

}  // namespace Engine
