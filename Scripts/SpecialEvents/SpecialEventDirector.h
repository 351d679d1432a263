#pragma once
// SpecialEventDirector: schedules the special events of each escape on the pursuit's Work
// segments, drives the active one every frame, relays its countdown, and turns a failed event
// into a police catch.
//
// At the start of each escape it rolls how many events the run gets (by escape length and mode),
// then starts one on each eligible Work segment — never on the first one after the vault, a
// breather — until that many have been resolved. At most one event is active at a time. Pausing
// or ending the run cancels the active event without a catch and without counting it.
//
// NOTE: ordering. On the change to Escape this director must hear GameManager::OnPhaseChanged
// before the pursuit does, so the schedule is ready when the pursuit announces its first segment
// from inside that same notification. Both subscribe at Start, so the scene creates the director
// before the pursuit.
//
// A component of the Game scene with a static `Instance`; a second director removes its whole
// object.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/RunPhase.h"
#include "Scripts/Intervals/IntervalSegment.h"
#include "Scripts/SpecialEvents/ISpecialEventController.h"

namespace Orvanta::SpecialEvents {

class SpecialEventDirector : public Engine::Component {
public:
    // Index of the Work segment given to a debug-triggered event; no timeline reaches it.
    static constexpr int DebugWorkSegmentIndex = 9999;

    static SpecialEventDirector* Instance() { return s_instance.Get(); }

    // Editor-set fields.
    Engine::Ref<Engine::GameObject> controllersHost;  // every controller component on it is registered
    std::vector<Engine::Ref<Engine::Component>> additionalControllers;  // further controllers elsewhere
    int minSpecialsShortRun = 0;
    int maxSpecialsShortRun = 1;
    int minSpecialsLongRun = 1;
    int maxSpecialsLongRun = 2;
    float longRunThresholdMeters = 5000.0f;  // escape length from which an escape counts as long
    bool skipFirstWorkSegment = true;        // no event on the first Work segment of an escape
    float debugWorkSegmentSeconds = 60.0f;

    // false during a demo run; else the perk service's jammer perk.
    bool HasHelicopterJammerPerk() const;
    bool IsActiveHelicopterEvent() const;
    bool CanJamHelicopter() const;
    bool TryJamHelicopter();
    float HelicopterBlockedSecondsRemaining() const { return _helicopterBlockedSeconds; }

    int TargetSpecialCount() const { return _targetCount; }
    int ResolvedSpecialCount() const { return _resolvedCount; }
    bool HasActiveEvent() const { return ActiveController() != nullptr; }

    // The active event's label while a countdown is shown, null when it is hidden.
    Engine::Event<const char*> OnCountdownVisibilityChanged;
    Engine::Event<float> OnCountdownTick;  // remaining seconds, every frame a countdown is shown
    Engine::Event<> OnJammerAvailabilityChanged;

    // Developer operations bound to debug controls; nothing in the game calls them.
    void DebugTriggerHelicopter();
    void DebugTriggerRoadblock();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Registered {
        Engine::Ref<Engine::Component> component;
        ISpecialEventController* controller = nullptr;
        bool IsAlive() const { return static_cast<bool>(component); }
    };

    void RegisterControllers();
    void HandlePhaseChanged(Core::RunPhase phase);
    void HandleStateChanged(Core::GameState state);
    void HandleSegmentChanged(const Intervals::IntervalSegment& segment);
    void HandleResolved(bool success);
    void HandleJammerStateChanged();
    void RollSchedule();
    void OpenHackerWindow();
    void TryStartEvent(const Intervals::IntervalSegment& segment);
    void StartEvent(const Registered& chosen, const Intervals::IntervalSegment& segment);
    void CancelActive();
    void RefreshCountdown();
    void HideCountdown();
    void Unsubscribe(ISpecialEventController* controller);
    ISpecialEventController* ActiveController() const;
    template <class T>
    void DebugTrigger(const char* typeName);
    bool DebugTriggerAllowed() const;  // logs why not

    std::vector<Registered> _controllers;
    int _targetCount = 0;
    int _resolvedCount = 0;
    bool _firstWorkSkipped = false;
    Registered _active;
    bool _countdownShown = false;
    float _helicopterBlockedSeconds = 0.0f;  // the hacker window
    Engine::Subscription _hubPhaseChanged;
    Engine::Subscription _hubStateChanged;
    Engine::Subscription _policeSegmentChanged;

    static inline Engine::InstanceSlot<SpecialEventDirector> s_instance;
};

}  // namespace Orvanta::SpecialEvents
