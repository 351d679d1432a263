/*
 * Simulates a location backend: Start takes the scripted outcome at once or stays Initializing
 * while Poll, a frame hook held from construction to destruction, counts down. Stop and SetStatus
 * end the countdown, so a late outcome cannot replace their status.
 */
#include "Tests/Support/Doubles/ScriptedLocationService.h"

#include "Engine/Core/FrameHooks.h"

namespace Tests {

ScriptedLocationService::ScriptedLocationService()
    : _hookKey(Engine::FrameHooks::Add(Engine::FramePhase::Poll, [this] { Poll(); })) {}

ScriptedLocationService::~ScriptedLocationService() { Engine::FrameHooks::Remove(_hookKey); }

void ScriptedLocationService::Start(float desiredAccuracyMeters, float updateDistanceMeters) {
    _startCalls.push_back({desiredAccuracyMeters, updateDistanceMeters});
    if (_initializingFrames <= 0) {
        _status = _startOutcome;
        _pendingFrames = -1;
        return;
    }
    _status = Engine::LocationServiceStatus::Initializing;
    _pendingFrames = _initializingFrames;
}

void ScriptedLocationService::Stop() {
    ++_stopCount;
    _status = Engine::LocationServiceStatus::Stopped;
    _pendingFrames = -1;
}

void ScriptedLocationService::SetStatus(Engine::LocationServiceStatus status) {
    _status = status;
    _pendingFrames = -1;
}

void ScriptedLocationService::SetStartScript(int initializingFrames, Engine::LocationServiceStatus outcome) {
    _initializingFrames = initializingFrames;
    _startOutcome = outcome;
}

void ScriptedLocationService::Poll() {
    if (_pendingFrames < 0) return;
    // With two frames scripted, the first poll leaves 1 and returns; the second reaches 0 and
    // applies the outcome as it is set at that moment.
    if (--_pendingFrames > 0) return;
    _pendingFrames = -1;
    _status = _startOutcome;
}

}  // namespace Tests
