/*
 * Builds one run's statistics from two sources: Update polls speed and training intensity each
 * frame, while event handlers collect sprint distance, heat, encounters and catches. A run start
 * clears the values and sets the tracking flag; a state other than InRun, Paused or VaultEvent
 * clears it again but leaves the values for BuildSummary. The location and heat handlers work
 * together through the encounter flag, which decides whether a sprinted leg also counts toward the
 * current encounter. The top speed is the exception, as it is written straight into the session.
 */
#include "Scripts/Core/RunStatsTracker.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunCalibrationService.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Intervals/TrainingLoad.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/RoutePolyline.h"

namespace Orvanta::Core {

using Intervals::IntervalIntensity;

namespace {
// Both bounds are multiples of the easy pace: at 2.0 m/s the moderate band runs from 1.6 up to,
// but not including, 2.8 m/s.
constexpr float ModerateEffortMin = 0.8f;
constexpr float ModerateEffortMax = 1.4f;  // excluded

// Null when either the hub or its session is absent, so callers check before use.
RunSession* CurrentRun() {
    GameManager* hub = GameManager::Instance();
    return hub ? hub->CurrentSession().get() : nullptr;
}
}  // namespace

// --- lifecycle -------------------------------------------------------------------

void RunStatsTracker::Awake() { s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::Component); }

void RunStatsTracker::Start() {
    if (!s_instance.IsLive(this)) return;
    SubscribeToGameManager();
    EnsureSensorSubscriptions();
}

void RunStatsTracker::OnDestroy() {
    // A duplicate leaves early: its Start returned before subscribing, and it must not release the
    // live tracker's slot.
    if (!s_instance.IsLive(this)) return;
    s_instance.Release(this);
    _gpsLocationUpdated.Reset();
    UnsubscribeFromPolice();
    UnsubscribeFromGameManager();
}

void RunStatsTracker::SubscribeToGameManager() {
    GameManager* hub = GameManager::Instance();
    if (!hub) return;
    // Clearing first keeps a repeated call from handling the same event twice.
    UnsubscribeFromGameManager();
    _hubRunStarted = hub->OnRunStarted.Subscribe(this, &RunStatsTracker::HandleRunStarted);
    _hubStateChanged = hub->OnStateChanged.Subscribe(this, &RunStatsTracker::HandleStateChanged);
}

void RunStatsTracker::UnsubscribeFromGameManager() {
    _hubRunStarted.Reset();
    _hubStateChanged.Reset();
}

void RunStatsTracker::UnsubscribeFromPolice() {
    _policeDistanceChanged.Reset();
    _policeEncounterThresholdCrossed.Reset();
    _policeSegmentChanged.Reset();
    _policeCaught.Reset();
}

void RunStatsTracker::EnsureSensorSubscriptions() {
    // An existing subscription is kept, so the call at each run start only fills in what is still
    // absent.
    if (!_gpsLocationUpdated) {
        if (auto* gps = Location::GpsLocationService::Instance())
            _gpsLocationUpdated = gps->OnLocationUpdated.Subscribe(this, &RunStatsTracker::HandleLocationUpdated);
    }
    // The four police handles are set and reset together, so the one assigned last stands for the
    // whole group.
    if (!_policeCaught) {
        if (auto* police = PolicePresenceService::Instance()) {
            UnsubscribeFromPolice();
            _policeDistanceChanged =
                police->OnDistanceChanged.Subscribe(this, &RunStatsTracker::HandlePoliceDistanceChanged);
            _policeEncounterThresholdCrossed =
                police->OnEncounterThresholdCrossed.Subscribe(this, &RunStatsTracker::HandleEncounterThresholdCrossed);
            _policeSegmentChanged = police->OnSegmentChanged.Subscribe(this, &RunStatsTracker::HandleSegmentChanged);
            _policeCaught = police->OnCaught.Subscribe(this, &RunStatsTracker::HandlePoliceCaught);
        }
    }
}

// --- game events -----------------------------------------------------------------

void RunStatsTracker::HandleRunStarted(RunSession& /*session*/) {
    EnsureSensorSubscriptions();
    ResetStatistics();
    _tracking = true;
    _pausedForVault = false;
}

void RunStatsTracker::ResetStatistics() {
    // Marks the stored coordinates as unusable, so the first fix of a new run is not measured from
    // the last fix of the previous one.
    _hasLastPosition = false;
    // Vault gold is cleared here as well, so RecordVaultGold has to come after the run start for
    // its value to reach the summary.
    _vaultGoldCollected = 0;
    _wasCaught = false;
    _maxHeatPercent = 0.0f;
    _policeEncounterCount = 0;
    _sprintMetersEscape = 0.0f;
    _sprintMetersTotal = 0.0f;
    _currentEncounterSprintMeters = 0.0f;
    _maxEncounterSprintMeters = 0.0f;
    _inEncounter = false;
    _zone1Seconds = 0.0f;
    _zone2Seconds = 0.0f;
    _zone3Seconds = 0.0f;
    _workIntervals = 0;
}

void RunStatsTracker::HandleStateChanged(GameState state) {
    switch (state) {
        case GameState::Paused:
            break;  // sprint and heat recording go on; zone time stands still (Update)
        case GameState::VaultEvent:
            // A pause during the vault sequence leaves this flag set; it takes InRun or a state
            // that ends tracking to clear it.
            _pausedForVault = true;
            break;
        case GameState::InRun:
            _pausedForVault = false;
            break;
        default:
            // Only the next run start turns tracking on again; a later InRun alone does not.
            _tracking = false;
            _pausedForVault = false;
            break;
    }
}

// --- per frame -------------------------------------------------------------------

void RunStatsTracker::Update() {
    if (!_tracking || _pausedForVault) return;
    RunSession* session = CurrentRun();
    const Location::GpsLocationService* gps = Location::GpsLocationService::Instance();
    // Stands before the police and pause checks, so the top speed is also recorded without a
    // pursuit and while the run is paused.
    if (gps && gps->IsReady() && session)
        session->MaxSpeedMetersPerSecond = std::max(session->MaxSpeedMetersPerSecond, gps->SpeedMetersPerSecond());

    const PolicePresenceService* police = PolicePresenceService::Instance();
    if (!police || !police->IsActive()) return;
    // A paused run is no training: the pursuit is frozen, so its zones must not fill up either.
    const GameManager* hub = GameManager::Instance();
    if (hub && hub->CurrentState() == GameState::Paused) return;

    const float dt = Engine::Time::deltaTime();
    // The pursuit's segment decides first: Work time goes to zone 3 whatever the player's speed,
    // and only Recovery and Cruise look at the measured effort.
    switch (police->CurrentIntensity()) {
        case IntervalIntensity::Work:
            _zone3Seconds += dt;
            break;
        case IntervalIntensity::Recovery:
        case IntervalIntensity::Cruise: {
            const RunCalibrationService* calibration = RunCalibrationService::Instance();
            // Without a calibration service the effort counts as 1.0, which lies in the moderate
            // band and fills zone 2.
            const float effort = calibration ? calibration->RelativeEffort() : 1.0f;
            if (effort >= ModerateEffortMin && effort < ModerateEffortMax) {
                _zone2Seconds += dt;
            } else {
                _zone1Seconds += dt;
            }
            break;
        }
        default:
            break;
    }
}

// --- sensor events ---------------------------------------------------------------

void RunStatsTracker::HandleLocationUpdated(double latitude, double longitude) {
    if (!_tracking || _pausedForVault) return;
    const RunSession* session = CurrentRun();
    if (!session) return;
    const Location::GpsLocationService* gps = Location::GpsLocationService::Instance();
    // The speed zone at the arrival of a fix decides for the whole leg since the previous one. The
    // first fix has no predecessor and only stores its position.
    if (gps && gps->CurrentZone() == Location::SpeedZone::Sprint && _hasLastPosition) {
        const auto d =
            static_cast<float>(Routing::RoutePolyline::HaversineMeters(_lastLat, _lastLon, latitude, longitude));
        if (d > 0.0f) {
            _sprintMetersTotal += d;
            if (session->CurrentPhase == RunPhase::Escape) _sprintMetersEscape += d;
            if (_inEncounter) {
                _currentEncounterSprintMeters += d;
                // Raised with each leg, so the maximum already includes an encounter that is still
                // going on.
                _maxEncounterSprintMeters = std::max(_maxEncounterSprintMeters, _currentEncounterSprintMeters);
            }
        }
    }
    // Stored for slower fixes too, so a sprint is measured from the fix just before it and not
    // from the end of the last sprint.
    _lastLat = latitude;
    _lastLon = longitude;
    _hasLastPosition = true;
}

void RunStatsTracker::HandlePoliceDistanceChanged(float distance) {
    if (!_tracking) return;
    // Distance is a fraction where 1 means no heat: 0.25 gives 75 percent, outside an encounter,
    // and 0.1 gives 90, inside.
    const float heat = (1.0f - distance) * 100.0f;
    _maxHeatPercent = std::max(_maxHeatPercent, heat);
    const bool inside = heat >= EncounterHeatThresholdPercent;
    // Only a crossing of the threshold goes further; updates that stay on one side just raise the
    // peak heat.
    if (inside == _inEncounter) return;
    if (!inside) FinalizeEncounterSprint();
    _inEncounter = inside;
}

void RunStatsTracker::HandleEncounterThresholdCrossed() {
    if (!_tracking) return;
    // Each encounter sums its sprint from zero. Nothing is lost, because the location handler has
    // already carried the old sum into the maximum.
    _currentEncounterSprintMeters = 0.0f;
    // The count follows the police service's own event, not the flag derived from heat.
    ++_policeEncounterCount;
}

// Remains set until the next run start resets it, so one catch marks the entire run.
void RunStatsTracker::HandlePoliceCaught() { _wasCaught = true; }

void RunStatsTracker::HandleSegmentChanged(const Intervals::IntervalSegment& segment) {
    if (segment.Intensity == IntervalIntensity::Work) ++_workIntervals;
}

// Closes the running sprint sum into the maximum. The sum is zero afterwards, so a second call
// without new distance changes nothing.
void RunStatsTracker::FinalizeEncounterSprint() {
    if (!_inEncounter && _currentEncounterSprintMeters <= 0.0f) return;
    _maxEncounterSprintMeters = std::max(_maxEncounterSprintMeters, _currentEncounterSprintMeters);
    _currentEncounterSprintMeters = 0.0f;
}

// --- summary ---------------------------------------------------------------------

RunCompletionSummary RunStatsTracker::BuildSummary(const RunSession& run, bool runFinished) {
    // An encounter may still be open when the run ends, so its sprint is closed before the maximum
    // is read.
    FinalizeEncounterSprint();
    RunCompletionSummary summary;
    summary.RunFinished = runFinished;
    summary.Tier = run.Tier;
    summary.DistanceMeters = run.DistanceCoveredMeters;
    summary.VaultGoldCollected = _vaultGoldCollected;
    // Penalties can leave the gold negative: -40 is reported as 0. An abort reports 0 here, while
    // VaultGoldCollected keeps the amount recorded at the vault.
    summary.RunGoldEarned = runFinished ? std::max(0, run.GoldEarned) : 0;
    summary.WasCaught = _wasCaught;
    summary.MaxHeatPercent = _maxHeatPercent;
    summary.PoliceEncounterCount = _policeEncounterCount;
    summary.SprintMetersEscape = _sprintMetersEscape;
    summary.SprintMetersDuringEncounter = _maxEncounterSprintMeters;
    summary.SprintMetersTotal = _sprintMetersTotal;
    summary.Zone1Seconds = _zone1Seconds;
    summary.Zone3Seconds = _zone3Seconds;
    summary.Zone2Seconds = _zone2Seconds;
    summary.PolarizationIndex = Intervals::TrainingLoad::PolarizationIndex(_zone1Seconds, _zone2Seconds, _zone3Seconds);
    summary.WorkIntervalsCompleted = _workIntervals;
    return summary;
}

}  // namespace Orvanta::Core
