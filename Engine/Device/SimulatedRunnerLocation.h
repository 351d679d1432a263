#pragma once
// SimulatedRunnerLocation: a location backend that pretends to be a runner carrying a
// phone along a given path — the desktop's and the headless run's GPS.
//
// The runner starts moving with the first Start and keeps moving while the service is
// stopped (a GPS restart does not stop the runner). Each frame's poll moves it by the
// speed times the game's frame time; a callback may set the speed for every frame. While
// the status is Running a fix is issued at once and then every second of game time: the
// true position plus Gaussian noise (per axis, in metres) from a seeded generator, so the
// same seed and the same frames give the same fixes. Each fix also reports the runner's
// speed to the Android bridge as the last known GPS speed.
//
// The hints given to Start are kept but do not change the fix rate.

#include <cstdint>
#include <functional>
#include <vector>

#include "Engine/Core/GeoMath.h"
#include "Engine/Device/LocationService.h"

namespace Engine {

class SimulatedRunnerLocation final : public LocationService {
public:
    enum class PathEnd { Stop, Loop };             // at the last point: stand there, or go on from the first
    using SpeedCallback = std::function<float()>;  // m/s for the current frame

    struct Settings {
        std::vector<GeoPoint> path;
        float speedMetersPerSecond = 2.8f;  // until a speed callback says otherwise
        double noiseSigmaMeters = 3.0;      // standard deviation, north and east each
        // 0: every fix's error is drawn anew. Above 0: the error wanders as a real receiver's does
        // (first-order Gauss-Markov with this time constant), keeping the same standard deviation.
        double noiseCorrelationSeconds = 0.0;
        float reportedAccuracyMeters = 5.0f;
        uint64_t seed = 1;
        PathEnd atPathEnd = PathEnd::Stop;
        int startDelayFrames = 0;        // polls after Start spent Initializing ...
        double startDelaySeconds = 0.0;  // ... and game seconds; both must have passed
        bool enabledByUser = true;
        double timestampOrigin = 0.0;  // a fix's timestamp is this plus the game time
        bool reportSpeedToBridge = true;
    };

    explicit SimulatedRunnerLocation(Settings settings);
    ~SimulatedRunnerLocation() override;

    bool IsEnabledByUser() const override { return _settings.enabledByUser; }
    void Start(float desiredAccuracyMeters, float updateDistanceMeters) override;
    void Stop() override;
    LocationServiceStatus Status() const override { return _status; }
    LocationInfo LastData() const override { return _lastData; }

    void SetSpeedCallback(SpeedCallback callback) { _speedCallback = std::move(callback); }
    void SetSpeed(float metersPerSecond);      // the speed while no callback is set
    void SetPath(std::vector<GeoPoint> path);  // the runner starts again at its first point

    // For tests: the truth behind the fixes.
    GeoPoint TruePosition() const;
    double DistanceTravelledMeters() const { return _distanceTravelled; }
    float CurrentSpeed() const;  // m/s; 0 while standing at the end of the path
    bool IsAtPathEnd() const { return _atEnd; }
    int FixCount() const { return _fixCount; }
    float LastDesiredAccuracyMeters() const { return _desiredAccuracy; }
    float LastUpdateDistanceMeters() const { return _updateDistance; }

private:
    void Poll();
    void Move(double meters);
    void IssueFix();
    double NextGaussian();
    size_t SegmentCount() const { return _segmentLengths.size(); }

    Settings _settings;
    int _hookKey;
    SpeedCallback _speedCallback;
    float _speed;
    bool _warnedBadSpeed = false;

    std::vector<double> _segmentLengths;  // segment i runs from point i to point i + 1 (wrapping when looping)
    double _pathLength = 0.0;
    size_t _segment = 0;
    double _offsetInSegment = 0.0;
    bool _atEnd = false;
    double _distanceTravelled = 0.0;

    bool _moving = false;
    LocationServiceStatus _status = LocationServiceStatus::Stopped;
    int _framesSinceStart = 0;
    double _startTime = 0.0;
    double _nextFixTime = 0.0;
    LocationInfo _lastData;
    int _fixCount = 0;
    float _desiredAccuracy = 0.0f;
    float _updateDistance = 0.0f;
    uint64_t _rngState;
    bool _noisePrimed = false;
    double _noiseNorth = 0.0;
    double _noiseEast = 0.0;
};

}  // namespace Engine
