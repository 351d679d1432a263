#pragma once
// ScriptedLocationService: a location backend that a test drives by hand.
//
// The test sets the enabled flag, the status and the fixes between frames and reads back
// every Start (with its hints) and Stop the game made. By default Start goes straight to
// Running; `SetStartScript` makes it stay Initializing for some frames first and then end
// in a chosen status (Running, Failed, or Initializing for good to test a time-out).

#include <vector>

#include "Engine/Device/LocationService.h"

namespace Tests {

class ScriptedLocationService final : public Engine::LocationService {
public:
    struct StartCall {
        float desiredAccuracyMeters;
        float updateDistanceMeters;
    };

    ScriptedLocationService();
    ~ScriptedLocationService() override;

    bool IsEnabledByUser() const override { return _enabledByUser; }
    void Start(float desiredAccuracyMeters, float updateDistanceMeters) override;
    void Stop() override;
    Engine::LocationServiceStatus Status() const override { return _status; }
    Engine::LocationInfo LastData() const override { return _lastData; }

    // What the device reports.
    void SetEnabledByUser(bool enabled) { _enabledByUser = enabled; }
    void SetStatus(Engine::LocationServiceStatus status);  // also cancels a pending start script
    void SetLastData(const Engine::LocationInfo& fix) { _lastData = fix; }
    // Start stays Initializing for `initializingFrames` polls, then takes `outcome`.
    void SetStartScript(int initializingFrames, Engine::LocationServiceStatus outcome);

    // What the game asked for.
    const std::vector<StartCall>& StartCalls() const { return _startCalls; }
    int StopCount() const { return _stopCount; }

private:
    void Poll();

    int _hookKey;
    bool _enabledByUser = true;
    Engine::LocationServiceStatus _status = Engine::LocationServiceStatus::Stopped;
    Engine::LocationInfo _lastData;
    int _initializingFrames = 0;
    Engine::LocationServiceStatus _startOutcome = Engine::LocationServiceStatus::Running;
    int _pendingFrames = -1;  // -1: no start in progress
    std::vector<StartCall> _startCalls;
    int _stopCount = 0;
};

}  // namespace Tests
