/*
 * Sums speed times frame time over easy stretches and turns the sum into one mean when the run
 * ends, which moves the baseline and is written back to the profile. Awake restores the baseline
 * from the profile, and Start attaches to the hub's events, which frame the sampling: a run start
 * empties the two sums, Update adds to them, and a finished run or the return to the main menu
 * commits them. RelativeEffort reads the same baseline to rate the current speed.
 */
#include "Scripts/Core/RunCalibrationService.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Location/GpsLocationService.h"

namespace Orvanta::Core {

namespace {
constexpr float MinAlpha = 0.01f;
constexpr float MaxAlpha = 0.5f;
}  // namespace

void RunCalibrationService::Awake() {
    // A duplicate stops here without loading a baseline; the IsLive checks in Start and OnDestroy
    // keep it away from the hub's events too.
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::Component)) return;
    LoadFromProfile();
}

void RunCalibrationService::Start() {
    if (!s_instance.IsLive(this)) return;
    if (!_baseline) LoadFromProfile();
    Subscribe();
}

void RunCalibrationService::OnDestroy() {
    if (s_instance.IsLive(this)) Unsubscribe();
    s_instance.Release(this);
}

void RunCalibrationService::LoadFromProfile() {
    const PlayerProfileService* profile = PlayerProfileService::Instance();
    const float pace = profile ? profile->EasyPaceMs() : defaultEasyPaceMs;
    const int count = profile ? profile->EasyPaceSampleCount() : 0;
    // The editor value is clamped before use: an updateAlpha of 0.8 becomes 0.5, and 0 becomes
    // 0.01, so a run's weight is never zero.
    _baseline =
        Intervals::PaceBaseline::Restore(pace, count, calibrationRuns, std::clamp(updateAlpha, MinAlpha, MaxAlpha));
}

void RunCalibrationService::Subscribe() {
    GameManager* hub = GameManager::Instance();
    if (!hub) return;
    // Dropping the old handles first leaves one subscription per event if this is called again.
    Unsubscribe();
    _hubRunStarted = hub->OnRunStarted.Subscribe(this, &RunCalibrationService::HandleRunStarted);
    _hubRunFinished = hub->OnRunFinished.Subscribe(this, &RunCalibrationService::HandleRunFinished);
    _hubStateChanged = hub->OnStateChanged.Subscribe(this, &RunCalibrationService::HandleStateChanged);
}

void RunCalibrationService::Unsubscribe() {
    _hubRunStarted.Reset();
    _hubRunFinished.Reset();
    _hubStateChanged.Reset();
}

float RunCalibrationService::RelativeEffort() const {
    if (!_baseline) return 0.0f;
    const Location::GpsLocationService* gps = Location::GpsLocationService::Instance();
    return _baseline->RelativeEffort(gps ? gps->SpeedMetersPerSecond() : 0.0f);
}

void RunCalibrationService::Update() {
    const GameManager* hub = GameManager::Instance();
    const Location::GpsLocationService* gps = Location::GpsLocationService::Instance();
    // Time in any other state, such as a pause or the vault sequence, is not sampled.
    if (!hub || !gps || hub->CurrentState() != GameState::InRun) return;
    const RunSession* session = hub->CurrentSession().get();
    if (!session) return;

    bool easyStretch = session->CurrentPhase == RunPhase::Approach;
    // In the escape only an active pursuit in a Recovery segment counts; without a police service
    // nothing is sampled.
    if (!easyStretch) {
        const PolicePresenceService* police = PolicePresenceService::Instance();
        easyStretch =
            police && police->IsActive() && police->CurrentIntensity() == Intervals::IntervalIntensity::Recovery;
    }
    if (!easyStretch) return;

    const float speed = gps->SpeedMetersPerSecond();
    // Standing still would pull the mean down, so those frames add neither distance nor time.
    if (speed <= minMovingSpeedMs) return;
    const float dt = Engine::Time::deltaTime();
    // Weighting by frame time makes the mean independent of the frame rate: 20 s at 3 m/s and 10 s
    // at 1.5 m/s give 75 m over 30 s, so 2.5 m/s.
    _sampleSpeedSecondsSum += speed * dt;
    _sampleSeconds += dt;
}

void RunCalibrationService::HandleRunStarted(RunSession& /*session*/) {
    _sampleSpeedSecondsSum = 0.0f;
    _sampleSeconds = 0.0f;
}

void RunCalibrationService::HandleRunFinished(RunSession& /*session*/) { CommitRunSample(); }

void RunCalibrationService::HandleStateChanged(GameState state) {
    // Covers runs that reach the menu without a finish event.
    if (state == GameState::MainMenu) CommitRunSample();
}

void RunCalibrationService::CommitRunSample() {
    // A run with too little data leaves both baseline and profile unchanged.
    if (_baseline && _sampleSeconds >= minSampleSeconds) {
        const float mean = _sampleSpeedSecondsSum / _sampleSeconds;
        _baseline->AddEasySample(mean);
        if (PlayerProfileService* profile = PlayerProfileService::Instance())
            profile->UpdateEasyPace(_baseline->EasyPaceMs(), _baseline->SampleCount());
        Engine::Log::Info(
            Engine::Format("[RunCalibrationService] Run contributed {0:F2} m/s avg ", mean) +
            Engine::Format("({0:F0}s of data) → baseline now {1:F2} m/s ", _sampleSeconds, _baseline->EasyPaceMs()) +
            Engine::Format("({0} runs, calibrated: {1}).", _baseline->SampleCount(),
                           _baseline->IsCalibrated() ? "True" : "False"));
    }
    // Cleared in every case, so the commit at the return to the menu after a finished run finds nothing.
    _sampleSpeedSecondsSum = 0.0f;
    _sampleSeconds = 0.0f;
}

}  // namespace Orvanta::Core
