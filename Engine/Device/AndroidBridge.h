#pragma once
// AndroidBridge: the few Android framework facilities the game reaches past the engine
// for — the OS API level, the Doppler speed of the last known GPS location, the vibrator,
// the package's version code and the window's visible frame.
//
// One implementation is current at a time (`Current()`); without one installed it is the
// desktop stand-in (no vibrator, API level 0). Tests install the recording one. Calls are
// made on the main thread only. Reads that the game treats as "not available" come back empty.
//
// The vibrator is reached as the framework offers it: the current activity, its "vibrator"
// system service, then calls on that object. Each framework object comes back as a local
// reference (`JavaRef`) that must be given back after use, as JNI requires; a JavaRef does that
// when it goes out of scope. A framework call that throws (a missing permission, a bad
// argument) throws a `JavaException` with the Java message, for the caller to catch.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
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

class AndroidBridge;

// A Java exception thrown by a framework call, carried to the caller.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A local reference to a framework object handed out by the bridge; empty is Java's null.
// Move-only; gives the reference back to its bridge when destroyed or reset.
class JavaRef {
public:
    JavaRef() = default;
    JavaRef(AndroidBridge* bridge, int id) : _bridge(bridge), _id(id) {}
    JavaRef(JavaRef&& other) noexcept : _bridge(other._bridge), _id(other._id) { other._bridge = nullptr; }
    JavaRef& operator=(JavaRef&& other) noexcept;
    JavaRef(const JavaRef&) = delete;
    JavaRef& operator=(const JavaRef&) = delete;
    ~JavaRef() { Reset(); }

    explicit operator bool() const { return _bridge != nullptr; }
    int id() const { return _bridge ? _id : 0; }
    void Reset();

private:
    AndroidBridge* _bridge = nullptr;
    int _id = 0;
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

    // --- The vibrator ---
    // The engine's current activity; empty when there is none.
    virtual JavaRef CurrentActivity() = 0;
    // context.getSystemService(name); empty when the service does not exist.
    virtual JavaRef GetSystemService(const JavaRef& context, std::string_view name) = 0;
    // Vibrator.hasVibrator().
    virtual bool HasVibrator(const JavaRef& vibrator) = 0;
    // VibrationEffect.createWaveform (API level 26 on): timings in ms alternate off and on
    // segments, each with the amplitude at the same position (0 off .. 255 strongest); repeat is
    // the index to repeat from, -1 for none.
    virtual JavaRef CreateWaveform(const std::vector<int64_t>& timingsMs, const std::vector<int>& amplitudes,
                                   int repeat) = 0;
    // Vibrator.vibrate(effect).
    virtual void Vibrate(const JavaRef& vibrator, const JavaRef& effect) = 0;
    // Vibrator.vibrate(pattern, repeat), the legacy on/off pattern (below API level 26):
    // delay, vibrate, delay, ... in ms.
    virtual void Vibrate(const JavaRef& vibrator, const std::vector<int64_t>& patternMs, int repeat) = 0;
    // The engine's default vibration, one standard buzz; used when the above fail.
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
    friend class JavaRef;
    // A reference handed out as `JavaRef{this, id}` comes back here exactly once.
    virtual void ReleaseReference(int id) = 0;
};

}  // namespace Engine
