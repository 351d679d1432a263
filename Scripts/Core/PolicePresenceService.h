#pragma once
// PolicePresenceService: the police pursuit of a run's escape.
//
// The police are a point moving along the route behind the player at a speed that follows the
// tier's interval timeline, scaled to the player's calibrated easy pace. The gap between player
// and police, in metres along the route, gives the normalised `Distance` (1 = far, 0 = caught)
// and its complement, heat. A gap that stays closed for the grace time, with the player near the
// police point, is a catch: the free-escape perk forgives one per pursuit, the first counted
// catch costs gold, the second ends the run. A special event may hold the timeline and let the
// police cruise, then catch up when it is released.
//
// The pursuit starts inside GameManager::OnPhaseChanged (Escape), usually while the state is still
// VaultEvent, and stays frozen until the state returns to InRun; Paused freezes it again. Nothing
// moves, counts or fires while frozen. Its time step is the frame time capped at
// maxFrameDeltaSeconds, so a stall never lets the police leap forward.
//
// A service component of the Game scene with a static `Instance`; a second instance removes its
// whole object.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/RunMode.h"
#include "Scripts/Core/RunPhase.h"
#include "Scripts/Intervals/IntervalCycleConfig.h"
#include "Scripts/Intervals/IntervalIntensity.h"
#include "Scripts/Intervals/IntervalSegment.h"

namespace Orvanta::Core {

class RunSession;

class PolicePresenceService : public Engine::Component {
public:
    // Index of the demo run's scripted late Work segment; no timeline reaches it.
    static constexpr int DemoLateWorkSegmentIndex = 9001;
    // Heat, in percent, from which the police count as an encounter.
    static constexpr float EncounterHeatPercent = 80.0f;

    static PolicePresenceService* Instance() { return s_instance.Get(); }

    // Editor-set fields.
    float workSpeedFloorMs = 1.8f;              // lower bound of the police Work speed, for very low paces
    float startGapMeters = 50.0f;               // how far behind the player the police start
    float resetGapMeters = 45.0f;               // the gap after a catch
    float heatZeroGapMeters = 200.0f;           // gap at and beyond which heat is 0
    float goldPenaltyFraction = 0.2f;           // share of the run's gold a catch costs without a perk service
    float catchSpatialToleranceMeters = 30.0f;  // how near the player must be to the police point
    float maxFrameDeltaSeconds = 0.25f;         // largest time step of one frame
    float catchGraceSeconds = 1.2f;             // how long the gap must stay closed before a catch
    bool specialEventPoliceCatchUp = true;      // let the police make up a special event's cruise time
    float minGapAfterSpecialEventMeters = 45.0f;

    float Distance() const { return _distance; }  // normalised gap, 0..1; 1 in a new service
    bool IsActive() const { return _isActive; }
    float Heat() const { return 1.0f - _distance; }
    Intervals::IntervalIntensity CurrentIntensity() const { return _segment.Intensity; }
    bool IsSurging() const { return _segment.Intensity == Intervals::IntervalIntensity::Work; }
    // The police position measured from the route start (m).
    float PoliceRouteDistanceMeters() const { return _escapeStartDistanceMeters + _policeRouteDistMeters; }
    float WorkSpeedMs() const { return _workSpeedMs; }

    Engine::Event<float> OnDistanceChanged;       // Distance, every running frame and after each gap change
    Engine::Event<> OnEncounterThresholdCrossed;  // heat rose to 80 % or more from below
    Engine::Event<Intervals::IntervalSegment> OnSegmentChanged;
    Engine::Event<> OnCaught;        // a first, penalised catch, after the penalty and the gap reset
    Engine::Event<> OnRunForcedEnd;  // the second penalised catch, right before the run is aborted

    // Ends the pursuit as a stopping game state does.
    void StopPursuit();
    // A catch exactly as the catch test would make it; nothing while no pursuit runs.
    void ForceCatch();
    // Holds the timeline and lets the police cruise; catch-up accrual starts paused.
    void EnterSpecialEventMode();
    void SetSpecialEventCatchUpPaused(bool paused) { _specialEventCatchUpPaused = paused; }
    // Lets the police make up the accrued time (never closer than the minimum gap) and releases the hold.
    void ExitSpecialEventMode();
    // true: EnterSpecialEventMode; false: ExitSpecialEventMode.
    void SetSpecialEventPause(bool paused);
    // Whether a special event holds the timeline, and whether its catch-up accrual is paused.
    bool IsInSpecialEventMode() const { return _specialEventHoldInterval; }
    bool IsSpecialEventCatchUpPaused() const { return _specialEventCatchUpPaused; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandlePhaseChanged(RunPhase phase);
    void HandleStateChanged(GameState state);
    void TryStartPursuit();
    void StartPursuit();
    void StopInternal();
    float EstimateEscapeMeters(const RunSession* session) const;
    float EscapeStartDistance(const RunSession* session) const;
    float PlayerRelativeDistanceMeters() const;
    float ComputeDistanceFromGap() const;
    void UpdateEncounterThreshold();
    // Runs the catch test; true when a catch was handled this frame.
    bool CatchTest(float dt);
    bool IsPoliceSpatiallyClose();
    void HandleCaught();
    void ApplyGoldPenalty();
    void ResetGapTo(float gapMeters);
    void SkipHeldWorkSegmentAfterSpecialEvent();
    void TryTriggerDemoLateWork(const RunSession* session);
    void ClearDemoLateWork();
    void SetSegment(const Intervals::IntervalSegment& segment);
    // IntervalTimeline::SegmentAt on this pursuit's timeline.
    const Intervals::IntervalSegment& TimelineSegmentAt(float elapsedSeconds);

    float _distance = 1.0f;
    bool _isActive = false;
    int _catchCount = 0;
    bool _freeEscapeUsed = false;
    bool _encounterThresholdActive = false;
    Intervals::IntervalCycleConfig _cfg;
    float _estimatedEscapeSeconds = 0.0f;
    float _escapeElapsed = 0.0f;
    Intervals::IntervalSegment _segment;
    Intervals::IntervalSegment _timelineSegment;  // what the timeline gave last
    bool _timelineSegmentKnown = false;
    RunMode _mode = RunMode::Standard;
    float _workSpeedMs = 0.0f;
    float _cruiseSpeedMs = 0.0f;
    float _recoverySpeedMs = 0.0f;
    float _policeRouteDistMeters = 0.0f;  // relative to the escape start; negative = behind it
    float _escapeStartDistanceMeters = 0.0f;
    float _gapClosedSeconds = 0.0f;
    bool _pausedForEvent = false;
    bool _specialEventHoldInterval = false;
    bool _specialEventPoliceCruise = false;
    float _specialEventElapsedSeconds = 0.0f;
    bool _specialEventCatchUpPaused = false;
    bool _demoLateWorkTriggered = false;
    bool _demoLateWorkActive = false;
    float _demoLateWorkRemaining = 0.0f;
    // The route the spatial check last measured, and its cumulative distances.
    std::vector<GpsCoordinate> _spatialWaypoints;
    std::vector<float> _spatialCumDist;
    Engine::Subscription _hubPhaseChanged;
    Engine::Subscription _hubStateChanged;

    static inline Engine::InstanceSlot<PolicePresenceService> s_instance;
};

}  // namespace Orvanta::Core
