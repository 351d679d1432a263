#pragma once
// LocationService: the device's location service as the game sees it — whether the user
// has location switched on, start with an accuracy and an update-distance hint, a status,
// the last fix, stop.
//
// One backend is current at a time (`Current()`). Without one installed it is a device
// with location switched off, so the game takes its fallback path. The App installs a
// simulated runner or a GPX replay for desktop and headless runs; tests install a
// scripted source. Backends advance in the frame's poll phase, so every component of a
// frame sees the same fix.

#include <memory>

namespace Engine {

enum class LocationServiceStatus { Stopped, Initializing, Running, Failed };
const char* ToString(LocationServiceStatus status);  // "Stopped", "Initializing", ...

// One fix. Latitude and longitude are single precision, as the device reports them.
struct LocationInfo {
    float latitude = 0.0f;            // degrees
    float longitude = 0.0f;           // degrees
    float horizontalAccuracy = 0.0f;  // metres
    double timestamp = 0.0;           // seconds
};

class LocationService {
public:
    virtual ~LocationService() = default;
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;

    virtual bool IsEnabledByUser() const = 0;
    virtual void Start(float desiredAccuracyMeters, float updateDistanceMeters) = 0;
    virtual void Stop() = 0;
    virtual LocationServiceStatus Status() const = 0;
    virtual LocationInfo LastData() const = 0;  // the last fix; zeros before the first

    // The installed backend. Installing replaces (and destroys) the previous one; an empty
    // pointer installs the default, a device with location switched off.
    // NOTE: never replace the backend from inside its own poll or a call into it.
    static LocationService& Current();
    static void SetCurrent(std::unique_ptr<LocationService> backend);

protected:
    LocationService() = default;
};

}  // namespace Engine
