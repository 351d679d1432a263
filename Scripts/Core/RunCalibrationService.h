#pragma once
// RunCalibrationService: learns the player's easy pace across runs.
//
// During a run it averages the GPS speed over the stretches that count as easy running — the
// whole approach, and the police's Recovery segments in the escape — and, when the run ends, feeds
// that average into a PaceBaseline and stores the resulting pace with the sample count in the
// player profile. Until enough runs have contributed, the pace in use is the persisted one.
//
// NOTE: the moving average of the runs before calibration lives in memory only; a restart of the
// application starts it again from the persisted pace and only the count survives. That is the
// baseline's rule and kept on purpose.
//
// A service component of the Game scene with a static `Instance`; a second instance removes only
// its own component. Readers without an instance use 2.0 m/s.

#include <optional>

#include "Engine/Core/Component.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Intervals/PaceBaseline.h"

namespace Orvanta::Core {

class RunSession;

class RunCalibrationService : public Engine::Component {
public:
    static RunCalibrationService* Instance() { return s_instance.Get(); }

    // Editor-set fields.
    float defaultEasyPaceMs = 2.0f;  // without a profile service, and without a baseline
    int calibrationRuns = 5;         // contributing runs after which the baseline is calibrated
    float updateAlpha = 0.1f;        // 0.01..0.5, weight of one run's average in the moving average
    float minSampleSeconds = 30.0f;  // seconds of samples a run needs before it contributes
    float minMovingSpeedMs = 0.3f;   // speeds at or below this are not sampled

    float EasyPaceMs() const { return _baseline ? _baseline->EasyPaceMs() : defaultEasyPaceMs; }
    bool IsCalibrated() const { return _baseline && _baseline->IsCalibrated(); }
    // The GPS speed as a multiple of the easy pace; 0 without a baseline.
    float RelativeEffort() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void LoadFromProfile();
    void Subscribe();
    void Unsubscribe();
    void HandleRunStarted(RunSession& session);
    void HandleRunFinished(RunSession& session);
    void HandleStateChanged(GameState state);
    void CommitRunSample();

    Engine::Subscription _hubRunStarted;
    Engine::Subscription _hubRunFinished;
    Engine::Subscription _hubStateChanged;
    std::optional<Intervals::PaceBaseline> _baseline;
    float _sampleSpeedSecondsSum = 0.0f;  // metres: speed x frame time over the samples
    float _sampleSeconds = 0.0f;

    static inline Engine::InstanceSlot<RunCalibrationService> s_instance;
};

}  // namespace Orvanta::Core
