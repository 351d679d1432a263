/*
 * Runs the police chase during the escape phase of a run as a gap between two distances measured
 * from the start of the escape. The phase event starts a pursuit, which fixes speeds and an
 * interval timeline for that run; the frame step then picks the current segment, moves the police
 * at its speed, turns the gap into a 0 to 1 distance and tests for a catch. Game state changes
 * freeze, resume or stop the chase, while special events hold the interval clock but let the
 * police drive on. A first catch costs gold and reopens the gap, and a second one aborts the run.
 */
#include "Scripts/Core/PolicePresenceService.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/DemoRouteDefinition.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/GoldMath.h"
#include "Scripts/Core/IntervalProtocolDatabase.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/RunCalibrationService.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Intervals/IntervalTimeline.h"
#include "Scripts/Intervals/PoliceSpeedTargets.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/Routing/RouteProgressTracker.h"

namespace Orvanta::Core {

using Intervals::IntervalIntensity;
using Intervals::IntervalSegment;
using Intervals::IntervalTimeline;

namespace {

// Used only while no calibration service exists; otherwise its pace is taken as it is.
constexpr float DefaultEasyPaceMs = 2.0f;
constexpr float EscapeWithoutRunMeters = 1000.0f;
// Keeps the estimate above zero when the player has already covered the planned length or more.
constexpr float MinEscapeMeters = 50.0f;
// Seconds, used in place of the division when the pace is zero or negative.
constexpr float EscapeSecondsWithoutPace = 600.0f;

// Null without a hub or a session. The pointer is borrowed and looked up again on each use, so
// callers must check it and not store it across frames.
RunSession* CurrentRun() {
    GameManager* hub = GameManager::Instance();
    return hub ? hub->CurrentSession().get() : nullptr;
}

// Also demands a DemoRoute, which is why callers read session->DemoRoute without a null check once
// this is true.
bool IsDemoRun(const RunSession* session) {
    return session && session->Tier == MissionTier::DemoRun && session->DemoRoute != nullptr;
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------

void PolicePresenceService::Awake() {
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
}

void PolicePresenceService::Start() {
    // An instance that did not win the slot must not subscribe, or it would run a second pursuit
    // on the same events.
    if (!s_instance.IsLive(this)) return;
    GameManager* hub = GameManager::Instance();
    if (!hub) {
        Engine::Log::Warning("[PolicePresenceService] GameManager not found.");
        return;
    }
    // The handles are kept as members because OnDestroy resets them; the hub must not call into a
    // destroyed service.
    _hubPhaseChanged = hub->OnPhaseChanged.Subscribe(this, &PolicePresenceService::HandlePhaseChanged);
    _hubStateChanged = hub->OnStateChanged.Subscribe(this, &PolicePresenceService::HandleStateChanged);
}

void PolicePresenceService::OnDestroy() {
    _hubPhaseChanged.Reset();
    _hubStateChanged.Reset();
    s_instance.Release(this);
}

// --- game events -----------------------------------------------------------------

void PolicePresenceService::HandlePhaseChanged(RunPhase phase) {
    if (phase == RunPhase::Escape) TryStartPursuit();
}

void PolicePresenceService::HandleStateChanged(GameState state) {
    // InRun only lifts the freeze and never starts a pursuit. VaultEvent and Paused keep gap,
    // timeline and catch count for the resume, whereas a state that falls to the default ends the
    // pursuit for good.
    switch (state) {
        case GameState::InRun:
            _pausedForEvent = false;
            break;
        case GameState::VaultEvent:
        case GameState::Paused:
            _pausedForEvent = true;
            break;
        default:
            StopInternal();
            break;
    }
}

void PolicePresenceService::StopPursuit() { StopInternal(); }

void PolicePresenceService::StopInternal() {
    _isActive = false;
    ClearDemoLateWork();
}

// --- start of a pursuit ----------------------------------------------------------

void PolicePresenceService::TryStartPursuit() {
    // The mode is checked here and not in StartPursuit, so a direct call to StartPursuit runs
    // whatever the mode. Without a session the pursuit starts on the defaults.
    const RunSession* session = CurrentRun();
    if (session && !RunModeRules::PoliceEnabled(session->Mode)) {
        Engine::Log::Info("[PolicePresenceService] Pursuit skipped — Ghost Protocol run.");
        return;
    }
    StartPursuit();
}

void PolicePresenceService::StartPursuit() {
    // The order matters: config, pace and estimate come first because the timeline is built from
    // them, then the per-run state is cleared, and the start distance is stored before the first
    // gap is computed. Events go out last, when listeners can read a complete state.
    GameManager* hub = GameManager::Instance();
    const RunSession* session = CurrentRun();
    const MissionTier tier = session ? session->Tier : MissionTier::QuickJob;
    _mode = session ? session->Mode : RunMode::Standard;

    const Intervals::IntervalCycleConfig protocol = IntervalProtocolDatabase::For(tier);
    // Only the recovery time is scaled by the mode; for example, 60 s with a multiplier of 0.5
    // gives 30 s. Work, cruise and set counts stay those of the tier.
    _cfg = Intervals::IntervalCycleConfig(protocol.WorkSeconds,
                                          protocol.RecoverySeconds * RunModeRules::RecoveryDurationMultiplier(_mode),
                                          protocol.SetsBeforeCruise, protocol.CruiseSeconds, protocol.MaxHardFraction);

    const RunCalibrationService* calibration = RunCalibrationService::Instance();
    const float pace = calibration ? calibration->EasyPaceMs() : DefaultEasyPaceMs;

    const Intervals::PoliceSpeedTargets targets = IntervalProtocolDatabase::PoliceSpeeds(tier).ScaledTo(pace);
    _recoverySpeedMs = targets.RecoveryMs;
    _cruiseSpeedMs = targets.CruiseMs;
    const float work = targets.WorkMs * RunModeRules::WorkTargetMultiplier(_mode);
    // The floor applies after the mode multiplier and to work speed alone, so a slow calibrated
    // pace still gives a noticeable work segment.
    _workSpeedMs = work > workSpeedFloorMs ? work : workSpeedFloorMs;

    // With 2000 m left at 2 m/s this gives 1000 s. The value is fixed for the whole pursuit, so
    // the segments do not shift as the player speeds up or slows down.
    _estimatedEscapeSeconds = pace > 0.0f ? EstimateEscapeMeters(session) / pace : EscapeSecondsWithoutPace;

    _catchCount = 0;
    _freeEscapeUsed = false;
    _encounterThresholdActive = false;
    _escapeElapsed = 0.0f;
    _gapClosedSeconds = 0.0f;
    // The escape phase can begin while the game is in another state, such as the vault event; the
    // pursuit then stands ready but frozen until InRun arrives.
    _pausedForEvent = hub && hub->CurrentState() != GameState::InRun;
    _timelineSegmentKnown = false;  // a new timeline
    _segment = TimelineSegmentAt(0.0f);
    ClearDemoLateWork();

    const float escapeStart = EscapeStartDistance(session);
    _isActive = true;
    // Zero is the start of the escape, so a negative value places the police behind it. With a
    // start gap of 80 m they begin at -80.
    _policeRouteDistMeters = -startGapMeters;
    _escapeStartDistanceMeters = escapeStart;

    _distance = ComputeDistanceFromGap();
    OnDistanceChanged.Invoke(_distance);
    OnSegmentChanged.Invoke(_segment);

    Engine::Log::Info(
        Engine::Format("[PolicePresenceService] Pursuit started — tier {0}, mode {1}, ", ToString(tier),
                       ToString(_mode)) +
        Engine::Format("easy pace {0:F2} m/s → work {1:F2}, cruise {2:F2}, ", pace, _workSpeedMs, _cruiseSpeedMs) +
        Engine::Format("recovery {0:F2} m/s, est. escape {1:F0}s, ", _recoverySpeedMs, _estimatedEscapeSeconds) +
        Engine::Format("first segment {0}.", Intervals::ToString(_segment.Intensity)));
}

float PolicePresenceService::EstimateEscapeMeters(const RunSession* session) const {
    if (!session) return EscapeWithoutRunMeters;
    // The route length wins when it is known, and the target distance stands in for it. A 5000 m
    // route with 4980 m covered leaves 20 m, which is raised to 50.
    const float length = session->RouteLengthMeters > 0.0f ? session->RouteLengthMeters : session->TargetDistanceMeters;
    return std::max(MinEscapeMeters, length - session->DistanceCoveredMeters);
}

float PolicePresenceService::EscapeStartDistance(const RunSession* session) const {
    // NOTE: on purpose the escape starts at the vault waypoint's route distance, while the player's
    // side of the gap counts the pedometer distance covered; the two need not agree.
    const float covered = session ? session->DistanceCoveredMeters : 0.0f;
    // A negative vault distance is treated as unknown. The covered distance then serves as the
    // start, which puts the player at exactly zero when the pursuit begins.
    const Routing::RouteProgressTracker* tracker = Routing::RouteProgressTracker::Instance();
    if (tracker && tracker->VaultRouteDistanceMeters() >= 0.0f) return tracker->VaultRouteDistanceMeters();
    return covered;
}

// --- frame step ------------------------------------------------------------------

void PolicePresenceService::Update() {
    if (!_isActive || _pausedForEvent) return;
    // Capping the step keeps one long frame from moving the police far ahead or using up the catch
    // grace at once. Time above the cap is dropped, not made up later.
    const float dt = std::min(Engine::Time::deltaTime(), maxFrameDeltaSeconds);
    const RunSession* session = CurrentRun();

    if (!_specialEventHoldInterval) {
        // The escape clock also runs during the demo's late work beat. If the beat starts at 100 s
        // and lasts 30 s, the timeline is next asked about 130 s, so the beat covers planned
        // segments and does not delay them.
        _escapeElapsed += dt;
        TryTriggerDemoLateWork(session);
        bool consultTimeline = true;
        if (_demoLateWorkActive) {
            _demoLateWorkRemaining -= dt;
            if (_demoLateWorkRemaining > 0.0f) {
                consultTimeline = false;
            } else {
                _demoLateWorkActive = false;
                _demoLateWorkRemaining = 0.0f;
            }
        }
        if (consultTimeline) SetSegment(TimelineSegmentAt(_escapeElapsed));
    }

    // A special event overrides the segment's speed, so the police hold cruise speed even if the
    // held segment is work or recovery.
    if (_specialEventPoliceCruise) {
        _policeRouteDistMeters += dt * _cruiseSpeedMs;
        if (!_specialEventCatchUpPaused) _specialEventElapsedSeconds += dt;
    } else {
        float speed = _recoverySpeedMs;
        if (_demoLateWorkActive || _segment.Intensity == IntervalIntensity::Work) {
            speed = _workSpeedMs;
        } else if (_segment.Intensity == IntervalIntensity::Cruise) {
            speed = _cruiseSpeedMs;
        }
        _policeRouteDistMeters += dt * speed;
    }

    // The distance must be refreshed after the police move and before the two tests below, since
    // both read it.
    _distance = ComputeDistanceFromGap();
    OnDistanceChanged.Invoke(_distance);
    UpdateEncounterThreshold();
    CatchTest(dt);
}

// The timeline's segments never overlap and do not depend on the moment asked, so while the
// moment stays inside the segment the timeline gave last, the timeline would give it again.
const IntervalSegment& PolicePresenceService::TimelineSegmentAt(float elapsedSeconds) {
    // The cached segment belongs to one estimate and config. Code that changes either must clear
    // the known flag, or an old segment would be returned while the moment still lies inside it.
    if (!_timelineSegmentKnown || !_timelineSegment.Contains(std::max(elapsedSeconds, 0.0f))) {
        _timelineSegment = IntervalTimeline::SegmentAt(elapsedSeconds, _estimatedEscapeSeconds, _cfg);
        _timelineSegmentKnown = true;
    }
    return _timelineSegment;
}

void PolicePresenceService::SetSegment(const IntervalSegment& segment) {
    // Called on most frames with the same segment; only a new index or intensity is stored and
    // announced, so listeners hear of changes and not of frames.
    if (segment.Index == _segment.Index && segment.Intensity == _segment.Intensity) return;
    _segment = segment;
    OnSegmentChanged.Invoke(_segment);
}

// Metres the player has covered beyond the stored escape start, on the same zero as the police
// position. It can be negative while the covered distance is below that start.
float PolicePresenceService::PlayerRelativeDistanceMeters() const {
    const RunSession* session = CurrentRun();
    const float covered = session ? session->DistanceCoveredMeters : 0.0f;
    return covered - _escapeStartDistanceMeters;
}

float PolicePresenceService::ComputeDistanceFromGap() const {
    // Avoids dividing by zero; the gap then reads as closed. Otherwise a player at 150 m, police
    // at 50 m and a full gap of 200 m give 0.5, and larger gaps stay at 1.
    if (heatZeroGapMeters <= 0.0f) return 0.0f;
    const float normalised = (PlayerRelativeDistanceMeters() - _policeRouteDistMeters) / heatZeroGapMeters;
    return std::clamp(normalised, 0.0f, 1.0f);
}

void PolicePresenceService::UpdateEncounterThreshold() {
    // Heat is the reverse of distance: 0.25 means 75 percent. The event fires on entry only and is
    // armed again once heat falls below the limit.
    const bool inside = (1.0f - _distance) * 100.0f >= EncounterHeatPercent;
    if (inside && !_encounterThresholdActive) OnEncounterThresholdCrossed.Invoke();
    _encounterThresholdActive = inside;
}

// --- catches ---------------------------------------------------------------------

bool PolicePresenceService::CatchTest(float dt) {
    // The gap must stay closed without a break for the whole grace time; a single frame with an
    // open gap starts the count again.
    if (_distance > 0.0f) {
        _gapClosedSeconds = 0.0f;
        return false;
    }
    _gapClosedSeconds += dt;
    // The position check runs only after the grace time. When it fails the count is kept, so the
    // catch lands on the first later frame in which the police are near enough.
    if (_gapClosedSeconds >= catchGraceSeconds && IsPoliceSpatiallyClose()) {
        HandleCaught();
        return true;
    }
    return false;
}

bool PolicePresenceService::IsPoliceSpatiallyClose() {
    const Location::GpsLocationService* gps = Location::GpsLocationService::Instance();
    const RunSession* session = CurrentRun();
    // With no position or no usable route there is nothing to compare, so the closed gap alone
    // decides the catch.
    if (!gps || !session || session->RouteWaypoints.size() < 2) return true;
    // The cumulative distances are rebuilt only when the waypoints differ by value, which also
    // covers a new run or a changed route.
    if (_spatialCumDist.empty() || _spatialWaypoints != session->RouteWaypoints) {
        _spatialWaypoints = session->RouteWaypoints;
        _spatialCumDist = Routing::RoutePolyline::BuildCumulativeDistances(_spatialWaypoints);
    }
    const GpsCoordinate police =
        Routing::RoutePolyline::GpsAtDistance(_spatialWaypoints, _spatialCumDist, PoliceRouteDistanceMeters());
    const auto meters = static_cast<float>(
        Routing::RoutePolyline::HaversineMeters(gps->Latitude(), gps->Longitude(), police.Latitude, police.Longitude));
    return meters <= catchSpatialToleranceMeters;
}

void PolicePresenceService::ForceCatch() {
    if (_isActive) HandleCaught();
}

void PolicePresenceService::HandleCaught() {
    const PerkService* perks = PerkService::Instance();
    // A free escape works once per pursuit and returns before the catch is counted, so it costs no
    // gold and does not raise OnCaught.
    if (perks && perks->HasFreeEscape() && !_freeEscapeUsed) {
        _freeEscapeUsed = true;
        ResetGapTo(perks->FreeEscapeResetsHeat() ? heatZeroGapMeters : resetGapMeters);
        Engine::Log::Info("[PolicePresenceService] Free escape — catch forgiven.");
        return;
    }
    ++_catchCount;
    Engine::Log::Info(Engine::Format("[PolicePresenceService] Caught! Count: {0}", _catchCount));
    if (_catchCount >= 2) {
        // Cleared before the event and the abort, so that code reached from them already sees the
        // pursuit as over and ForceCatch does nothing. This path takes no gold penalty and does
        // not raise OnCaught.
        _isActive = false;
        OnRunForcedEnd.Invoke();
        if (GameManager* hub = GameManager::Instance()) hub->AbortRun();
        return;
    }
    ApplyGoldPenalty();
    ResetGapTo(resetGapMeters);
    OnCaught.Invoke();
}

void PolicePresenceService::ApplyGoldPenalty() {
    RunSession* session = CurrentRun();
    if (!session) return;
    const PerkService* perks = PerkService::Instance();
    int penalty = 0;
    if (perks && perks->UsesFlatTax()) {
        // A flat tax of 40 with 25 gold earned takes 25, so the run's gold ends at zero and not
        // below.
        penalty = std::min(perks->FlatTaxAmount(), session->GoldEarned);
    } else {
        // The clamp keeps a bad setting from adding gold or taking more than was earned. A
        // fraction of 0.25 on 200 gold takes 50 and leaves 150.
        const float fraction = std::clamp(perks ? perks->GoldLossOnCatchFraction() : goldPenaltyFraction, 0.0f, 1.0f);
        const float product = fraction * static_cast<float>(session->GoldEarned);
        penalty = GoldMath::RoundHalfToEven(static_cast<double>(product));
    }
    session->GoldEarned = std::max(0, session->GoldEarned - penalty);
    Engine::Log::Info(Engine::Format("[PolicePresenceService] Gold penalty: -{0} → {1}", penalty, session->GoldEarned));
}

void PolicePresenceService::ResetGapTo(float gapMeters) {
    // The police are never put behind the escape start, so the gap can be smaller than asked: a
    // player at 100 m with a 60 m gap puts them at 40, but a player at 30 m puts them at 0, only
    // 30 m behind.
    _policeRouteDistMeters = std::max(0.0f, PlayerRelativeDistanceMeters() - gapMeters);
    _distance = ComputeDistanceFromGap();
    // Without this the grace time would still be used up, and a gap that is still closed would
    // count as another catch on the next frame.
    _gapClosedSeconds = 0.0f;
    OnDistanceChanged.Invoke(_distance);
}

// --- special events --------------------------------------------------------------

void PolicePresenceService::EnterSpecialEventMode() {
    _specialEventElapsedSeconds = 0.0f;
    // Holding stops the escape clock, the late work countdown and segment changes. The police
    // still move and catches are still tested, because the frame step itself goes on.
    _specialEventHoldInterval = true;
    _specialEventPoliceCruise = true;
    _specialEventCatchUpPaused = true;
}

void PolicePresenceService::SetSpecialEventPause(bool paused) {
    if (paused) {
        EnterSpecialEventMode();
    } else {
        ExitSpecialEventMode();
    }
}

void PolicePresenceService::ExitSpecialEventMode() {
    const RunSession* session = CurrentRun();
    const bool demo = IsDemoRun(session);

    if (specialEventPoliceCatchUp && _specialEventPoliceCruise && _specialEventElapsedSeconds > 0.0f) {
        const float catchUp = _specialEventElapsedSeconds * (_workSpeedMs - _cruiseSpeedMs);
        if (catchUp > 0.0f) {
            _policeRouteDistMeters += catchUp;
            if (!demo) {
                const float limit = PlayerRelativeDistanceMeters() - std::max(1.0f, minGapAfterSpecialEventMeters);
                if (_policeRouteDistMeters > limit) _policeRouteDistMeters = std::max(0.0f, limit);
            }
            _distance = ComputeDistanceFromGap();
            OnDistanceChanged.Invoke(_distance);
        }
    }

    if (demo) {
        SkipHeldWorkSegmentAfterSpecialEvent();
        // The demo route sets the gap itself, replacing whatever police position the event left,
        // so the scripted run goes on from a known gap.
        _policeRouteDistMeters =
            std::max(0.0f, PlayerRelativeDistanceMeters() - session->DemoRoute->PostHelicopterGapMeters());
        _distance = ComputeDistanceFromGap();
        OnDistanceChanged.Invoke(_distance);
    }

    _specialEventHoldInterval = false;
    _specialEventPoliceCruise = false;
    _specialEventElapsedSeconds = 0.0f;
    _specialEventCatchUpPaused = false;
}

void PolicePresenceService::SkipHeldWorkSegmentAfterSpecialEvent() {
    const IntervalSegment held = IntervalTimeline::SegmentAt(_escapeElapsed, _estimatedEscapeSeconds, _cfg);
    // The clock stood still during the event, so a work segment would resume where it was held.
    // For one running from 60 to 90 s and held at 70, the clock jumps to 90 and the segment after
    // it begins.
    if (held.Intensity == IntervalIntensity::Work) _escapeElapsed = held.EndSeconds();
    SetSegment(IntervalTimeline::SegmentAt(_escapeElapsed, _estimatedEscapeSeconds, _cfg));
}

// --- demo run --------------------------------------------------------------------

void PolicePresenceService::TryTriggerDemoLateWork(const RunSession* session) {
    // Fires at most once per pursuit; stopping or restarting clears the flag. A trigger distance
    // of zero or less turns the beat off.
    if (_demoLateWorkTriggered || !IsDemoRun(session)) return;
    const float at = session->DemoRoute->LateWorkAtMeters();
    if (at <= 0.0f || session->DistanceCoveredMeters < at) return;
    _demoLateWorkTriggered = true;
    _demoLateWorkActive = true;
    _demoLateWorkRemaining = _cfg.WorkSeconds;
    // Written directly and not through SetSegment, so the beat is announced even if its index and
    // intensity match the current segment. Its own index marks it as not coming from the timeline.
    _segment = IntervalSegment(IntervalIntensity::Work, _escapeElapsed, _cfg.WorkSeconds, DemoLateWorkSegmentIndex);
    OnSegmentChanged.Invoke(_segment);
    Engine::Log::Info(
        Engine::Format("[PolicePresenceService] Demo late Work beat at {0:F0} m ", session->DistanceCoveredMeters) +
        Engine::Format("(target {0:F0} m, {1:F0}s).", at, _cfg.WorkSeconds));
}

void PolicePresenceService::ClearDemoLateWork() {
    _demoLateWorkTriggered = false;
    _demoLateWorkActive = false;
    _demoLateWorkRemaining = 0.0f;
}

}  // namespace Orvanta::Core
