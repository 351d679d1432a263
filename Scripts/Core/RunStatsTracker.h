#pragma once
// RunStatsTracker: gathers one run's statistics — peak heat, police encounters, whether the
// player was caught, sprint distances, time in three training-intensity zones while the police
// are active, Work intervals, the vault gold and the top speed — and turns them into the
// RunCompletionSummary that the daily jobs and the lifetime statistics are scored on.
//
// GameManager adds it to its own object when missing and asks it for the summary right before
// the run's final state change. Everything lives in memory for one run; the values stay after
// the summary until the next run starts. Recording pauses during the vault sequence; zone time
// also stands still while the run is paused, since no training happens then.
//
// A component with a static `Instance`; a second tracker removes only its own component. Sensor
// subscriptions (GPS, pursuit) are retried at every run start, so services that appear later are
// picked up.

#include "Engine/Core/Component.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/RunCompletionSummary.h"
#include "Scripts/Intervals/IntervalSegment.h"

namespace Orvanta::Core {

class RunSession;

class RunStatsTracker : public Engine::Component {
public:
    static constexpr float EncounterHeatThresholdPercent = 80.0f;

    static RunStatsTracker* Instance() { return s_instance.Get(); }

    // The vault gold of this run, as the hub assigns it.
    void RecordVaultGold(int gold) { _vaultGoldCollected = gold; }
    // The summary of the run so far; runFinished false for an abort (no run gold).
    RunCompletionSummary BuildSummary(const RunSession& run, bool runFinished);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SubscribeToGameManager();
    void UnsubscribeFromGameManager();
    void UnsubscribeFromPolice();
    void EnsureSensorSubscriptions();
    void HandleRunStarted(RunSession& session);
    void HandleStateChanged(GameState state);
    void HandleLocationUpdated(double latitude, double longitude);
    void HandlePoliceDistanceChanged(float distance);
    void HandleEncounterThresholdCrossed();
    void HandlePoliceCaught();
    void HandleSegmentChanged(const Intervals::IntervalSegment& segment);
    void FinalizeEncounterSprint();
    void ResetStatistics();

    bool _tracking = false;
    bool _pausedForVault = false;
    bool _hasLastPosition = false;
    double _lastLat = 0.0;
    double _lastLon = 0.0;
    int _vaultGoldCollected = 0;
    bool _wasCaught = false;
    float _maxHeatPercent = 0.0f;
    int _policeEncounterCount = 0;
    float _sprintMetersEscape = 0.0f;
    float _sprintMetersTotal = 0.0f;
    float _currentEncounterSprintMeters = 0.0f;
    float _maxEncounterSprintMeters = 0.0f;
    bool _inEncounter = false;
    Engine::Subscription _hubRunStarted;
    Engine::Subscription _hubStateChanged;
    Engine::Subscription _gpsLocationUpdated;
    Engine::Subscription _policeDistanceChanged;
    Engine::Subscription _policeEncounterThresholdCrossed;
    Engine::Subscription _policeSegmentChanged;
    Engine::Subscription _policeCaught;
    float _zone1Seconds = 0.0f;
    float _zone3Seconds = 0.0f;
    float _zone2Seconds = 0.0f;
    int _workIntervals = 0;

    static inline Engine::InstanceSlot<RunStatsTracker> s_instance;
};

}  // namespace Orvanta::Core
