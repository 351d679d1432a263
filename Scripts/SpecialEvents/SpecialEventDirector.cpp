/*
 * Schedules special events during the Escape phase and runs at most one at a time. Entering the
 * phase rolls a target count; each Work segment then may start an event until that many have
 * resolved. StartEvent subscribes to the chosen controller and activates it, Update ticks it and
 * passes its countdown on to listeners. An event leaves through HandleResolved, which counts it
 * and forces a catch on failure, or through CancelActive, which does neither. _active is the
 * shared gate: while it holds a living controller, no segment starts another event.
 */
#include "Scripts/SpecialEvents/SpecialEventDirector.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/Application.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/DemoRouteDefinition.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/SpecialEvents/HelicopterController.h"
#include "Scripts/SpecialEvents/RoadblockController.h"

namespace Orvanta::SpecialEvents {

using Core::GameManager;
using Core::GameState;
using Core::MissionTier;
using Core::RunSession;
using Intervals::IntervalIntensity;
using Intervals::IntervalSegment;

namespace {

RunSession* CurrentRun() {
    GameManager* hub = GameManager::Instance();
    return hub ? hub->CurrentSession().get() : nullptr;
}

bool IsDemoRun(const RunSession* session) { return session && session->Tier == MissionTier::DemoRun; }

// A null argument gives null, so callers can pass ActiveController() without testing it first.
HelicopterController* AsHelicopter(ISpecialEventController* controller) {
    return dynamic_cast<HelicopterController*>(controller);
}
const HelicopterController* AsHelicopter(const ISpecialEventController* controller) {
    return dynamic_cast<const HelicopterController*>(controller);
}
bool IsHelicopter(const ISpecialEventController* controller) { return AsHelicopter(controller) != nullptr; }
bool HasDemoRoute(const RunSession* session) { return IsDemoRun(session) && session->DemoRoute != nullptr; }

// The component's type name without its namespaces, for log lines.
std::string TypeNameOf(const Engine::Component& component) {
    // With a null buffer argument, __cxa_demangle allocates its result with malloc, so the text is
    // copied into a std::string before std::free. On failure the raw name is used, and freeing
    // null does nothing.
    const char* mangled = typeid(component).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Cuts after the last "::", so "Orvanta::SpecialEvents::RoadblockController" becomes
    // "RoadblockController".
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------

void SpecialEventDirector::Awake() {
    // A duplicate that loses the claim registers nothing; Start makes the same test so that it
    // does not subscribe either.
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
    RegisterControllers();
}

void SpecialEventDirector::RegisterControllers() {
    _controllers.clear();
    if (Engine::GameObject* host = controllersHost.Get()) {
        for (const auto& owned : host->components()) {
            Engine::Component* component = owned.get();
            if (component->IsDestroyRequested()) continue;
            // Component and controller are separate bases, so both pointers are kept: the Ref
            // follows the component's lifetime, and the interface pointer is called only after
            // IsAlive() has confirmed it.
            if (auto* controller = dynamic_cast<ISpecialEventController*>(component))
                _controllers.push_back({Engine::Ref<Engine::Component>(component), controller});
        }
    }
    // Entries are not compared with those found on the host: a controller present in both places
    // is registered twice and has two chances in the random draw. Empty slots are passed over.
    for (const auto& entry : additionalControllers) {
        Engine::Component* component = entry.Get();
        if (!component) continue;
        if (auto* controller = dynamic_cast<ISpecialEventController*>(component)) {
            _controllers.push_back({Engine::Ref<Engine::Component>(component), controller});
        } else {
            Engine::Log::Error("[SpecialEventDirector] " + TypeNameOf(*component) + " on " +
                               component->gameObject().name() + " does not implement ISpecialEventController.");
        }
    }
    if (_controllers.empty()) {
        Engine::Log::Warning(
            "[SpecialEventDirector] No special-event controllers registered. Set controllersHost to the object that "
            "holds HelicopterController and RoadblockController.");
    }
}

void SpecialEventDirector::Start() {
    if (!s_instance.IsLive(this)) return;
    // A missing hub or police service only costs its own notifications; the tokens kept here are
    // what OnDestroy resets to end the subscriptions.
    if (GameManager* hub = GameManager::Instance()) {
        _hubPhaseChanged = hub->OnPhaseChanged.Subscribe(this, &SpecialEventDirector::HandlePhaseChanged);
        _hubStateChanged = hub->OnStateChanged.Subscribe(this, &SpecialEventDirector::HandleStateChanged);
    } else {
        Engine::Log::Warning("[SpecialEventDirector] GameManager not found.");
    }
    if (auto* police = Core::PolicePresenceService::Instance()) {
        _policeSegmentChanged = police->OnSegmentChanged.Subscribe(this, &SpecialEventDirector::HandleSegmentChanged);
    } else {
        Engine::Log::Warning("[SpecialEventDirector] PolicePresenceService not found.");
    }
}

void SpecialEventDirector::OnDestroy() {
    _hubPhaseChanged.Reset();
    _hubStateChanged.Reset();
    _policeSegmentChanged.Reset();
    // ActiveController() is null once the component itself is gone, so handlers are never removed
    // from a dead controller.
    if (ISpecialEventController* active = ActiveController()) Unsubscribe(active);
    _active = {};
    s_instance.Release(this);
}

ISpecialEventController* SpecialEventDirector::ActiveController() const {
    return _active.IsAlive() ? _active.controller : nullptr;
}

// --- properties ------------------------------------------------------------------

bool SpecialEventDirector::HasHelicopterJammerPerk() const {
    // Matches the zero quota that a helicopter gets in a demo run, even when the player owns the
    // perk.
    if (IsDemoRun(CurrentRun())) return false;
    const Core::PerkService* perks = Core::PerkService::Instance();
    return perks && perks->HasHelicopterJammer();
}

bool SpecialEventDirector::IsActiveHelicopterEvent() const {
    const HelicopterController* helicopter = AsHelicopter(ActiveController());
    return helicopter && helicopter->IsEventActive();
}

bool SpecialEventDirector::CanJamHelicopter() const {
    const HelicopterController* helicopter = AsHelicopter(ActiveController());
    return helicopter && helicopter->CanUseJammer();
}

bool SpecialEventDirector::TryJamHelicopter() {
    HelicopterController* helicopter = AsHelicopter(ActiveController());
    if (!helicopter || !helicopter->TryJam()) return false;
    RefreshCountdown();
    // The helicopter's own jammer event leads only to a countdown refresh, so availability has to
    // be announced separately.
    OnJammerAvailabilityChanged.Invoke();
    return true;
}

// --- phase and state -------------------------------------------------------------

void SpecialEventDirector::HandlePhaseChanged(Core::RunPhase phase) {
    // Leaving the escape also drops what is left of the hacker window, so it cannot leak into a
    // later phase.
    if (phase != Core::RunPhase::Escape) {
        CancelActive();
        _helicopterBlockedSeconds = 0.0f;
        return;
    }
    // Quotas are refilled per escape and not per activation: with two jams, a helicopter that used
    // one in its first search has one left for its second.
    for (const Registered& entry : _controllers) {
        if (HelicopterController* helicopter = entry.IsAlive() ? AsHelicopter(entry.controller) : nullptr)
            helicopter->ResetJammerForNewEscape();
    }
    OnJammerAvailabilityChanged.Invoke();
    RollSchedule();
    OpenHackerWindow();
}

void SpecialEventDirector::HandleStateChanged(GameState state) {
    switch (state) {
        case GameState::MainMenu:
        case GameState::RunFinished:
        case GameState::RunAborted:
        // A pause ends the event for good instead of suspending it. As a cancelled event is not
        // counted, a later Work segment may start another in its place.
        case GameState::Paused:
            CancelActive();
            break;
        default:
            break;
    }
}

void SpecialEventDirector::RollSchedule() {
    const RunSession* session = CurrentRun();
    // The demo count is fixed by its route, with no draw and no mode bonus.
    if (HasDemoRoute(session)) {
        _targetCount = session->DemoRoute->ForceHelicopterCount();
        _resolvedCount = 0;
        _firstWorkSkipped = false;
        Engine::Log::Info(
            Engine::Format("[SpecialEventDirector] Demo run — forced helicopter count: {0}.", _targetCount));
        return;
    }
    float remaining = 0.0f;
    MissionTier tier = MissionTier::QuickJob;
    Core::RunMode mode = Core::RunMode::Standard;
    if (session) {
        // The target distance stands in until a route length is known. Only the part still ahead
        // counts: 5000 m with 1800 m covered leaves 3200 m. Without a session it stays zero.
        const float length =
            session->RouteLengthMeters > 0.0f ? session->RouteLengthMeters : session->TargetDistanceMeters;
        remaining = std::max(0.0f, length - session->DistanceCoveredMeters);
        tier = session->Tier;
        mode = session->Mode;
    }
    const bool isLong = remaining >= longRunThresholdMeters;
    // The bounds follow the remaining distance, and exactly the threshold already counts as long.
    // With bounds 1 and 2 the draw is Range(1, 3), giving 1 or 2, and the mode's bonus comes on
    // top, so the total may exceed the upper bound.
    const int low = isLong ? minSpecialsLongRun : minSpecialsShortRun;
    const int high = isLong ? maxSpecialsLongRun : maxSpecialsShortRun;
    // Both ends included; the int draw excludes its maximum.
    _targetCount = Engine::Random::Shared().Range(low, high + 1) + Core::RunModeRules::BonusSpecialEventCount(mode);
    _resolvedCount = 0;
    _firstWorkSkipped = false;
    Engine::Log::Info(
        Engine::Format("[SpecialEventDirector] Escape started — tier {0}, mode {1}, ", ToString(tier), ToString(mode)) +
        Engine::Format("escape ~{0:F0}m ({1}), target specials: {2}.", remaining, isLong ? "long" : "short",
                       _targetCount));
}

void SpecialEventDirector::OpenHackerWindow() {
    const Core::PerkService* perks = Core::PerkService::Instance();
    // A perk with a zero duration counts as no window. The value is in seconds of play: Update
    // lowers it only while the state is InRun.
    if (perks && perks->HasHackerPostVaultWindow() && perks->HackerWindowDurationSeconds() > 0.0f) {
        _helicopterBlockedSeconds = perks->HackerWindowDurationSeconds();
        Engine::Log::Info("[SpecialEventDirector] Hacker perk — no helicopter for " +
                          Engine::Format("{0:F0}s after vault.", _helicopterBlockedSeconds));
    } else {
        _helicopterBlockedSeconds = 0.0f;
    }
}

// --- scheduling ------------------------------------------------------------------

void SpecialEventDirector::HandleSegmentChanged(const IntervalSegment& segment) {
    // A Work segment that arrives while an event is active passes unused; it is not queued for
    // later. The count compares resolved events, so cancelled ones leave their place open.
    if (segment.Intensity != IntervalIntensity::Work || ActiveController() || _resolvedCount >= _targetCount) return;
    const RunSession* session = CurrentRun();
    const bool skip = HasDemoRoute(session) ? session->DemoRoute->SkipFirstWorkSegment() : skipFirstWorkSegment;
    // Skips one Work segment per escape, as RollSchedule clears the flag. With a target of 1, the
    // first Work segment passes and the second one tries to start the event.
    if (skip && !_firstWorkSkipped) {
        _firstWorkSkipped = true;
        return;
    }
    TryStartEvent(segment);
}

void SpecialEventDirector::TryStartEvent(const IntervalSegment& segment) {
    const RunSession* session = CurrentRun();
    const MissionTier tier = session ? session->Tier : MissionTier::QuickJob;
    std::vector<const Registered*> eligible;
    for (const Registered& entry : _controllers) {
        if (!entry.IsAlive() || !entry.controller->IsAvailableForTier(tier)) continue;
        // Only helicopters are held back by the window; another available controller could still
        // be drawn. A segment lost this way costs nothing from the target, so the next Work
        // segment tries again.
        if (_helicopterBlockedSeconds > 0.0f && IsHelicopter(entry.controller)) continue;
        eligible.push_back(&entry);
    }
    if (eligible.empty()) {
        // While the window is open an empty list is an expected result, so the warning is kept for
        // the other cases.
        if (_helicopterBlockedSeconds <= 0.0f)
            Engine::Log::Warning("[SpecialEventDirector] No eligible special-event controller for this tier.");
        return;
    }
    const Registered* chosen = nullptr;
    if (tier == MissionTier::DemoRun) {
        // The first registered helicopter is taken instead of a random draw, which keeps demo runs
        // repeatable.
        for (const Registered* entry : eligible) {
            if (IsHelicopter(entry->controller)) {
                chosen = entry;
                break;
            }
        }
        if (!chosen) {
            Engine::Log::Warning("[SpecialEventDirector] Demo run requires HelicopterController.");
            return;
        }
    } else {
        // The draw excludes its upper bound, so three eligible entries give index 0, 1 or 2. The
        // list is known not to be empty here.
        chosen = eligible[static_cast<size_t>(Engine::Random::Shared().Range(0, static_cast<int>(eligible.size())))];
    }
    StartEvent(*chosen, segment);
}

void SpecialEventDirector::StartEvent(const Registered& chosen, const IntervalSegment& segment) {
    // NOTE: the active controller and the subscriptions are in place before Activate, which may
    // resolve the event synchronously.
    _active = chosen;
    ISpecialEventController* controller = chosen.controller;
    // Added anew for each event and removed by Unsubscribe when it ends, so a controller that runs
    // several times in one escape does not call the handler twice.
    controller->OnResolved.Add(this, &SpecialEventDirector::HandleResolved);
    if (HelicopterController* helicopter = AsHelicopter(controller))
        helicopter->OnJammerStateChanged.Add(this, &SpecialEventDirector::HandleJammerStateChanged);
    // On return the event may already be over, with HandleResolved run and _active empty; code
    // after this call must not assume that it is still running.
    controller->Activate(segment);
    OnJammerAvailabilityChanged.Invoke();
}

void SpecialEventDirector::Unsubscribe(ISpecialEventController* controller) {
    controller->OnResolved.Remove(this, &SpecialEventDirector::HandleResolved);
    if (HelicopterController* helicopter = AsHelicopter(controller))
        helicopter->OnJammerStateChanged.Remove(this, &SpecialEventDirector::HandleJammerStateChanged);
}

// --- frame step ------------------------------------------------------------------

void SpecialEventDirector::Update() {
    const GameManager* hub = GameManager::Instance();
    const bool inRun = hub && hub->CurrentState() == GameState::InRun;
    const float dt = Engine::Time::deltaTime();
    // The window stands still outside InRun, and max stops it at exactly zero, the value the
    // scheduling tests take as open.
    if (_helicopterBlockedSeconds > 0.0f && inRun)
        _helicopterBlockedSeconds = std::max(0.0f, _helicopterBlockedSeconds - dt);
    if (!inRun) return;
    if (ISpecialEventController* active = ActiveController()) {
        active->Tick(dt);
        // Looks the active controller up again instead of reusing the pointer, since a Tick that
        // resolved its event would have cleared _active.
        RefreshCountdown();
    }
}

void SpecialEventDirector::RefreshCountdown() {
    ISpecialEventController* active = ActiveController();
    if (!active) return;
    const char* label = active->CountdownLabel();
    const bool shown = label && label[0] != '\0';
    // The helicopter has no label during the entry flight, so nothing is sent then. The first
    // refresh after its arrival finds a label, reports the countdown as visible and sends the
    // seconds after the text. A label that turns null sends one null, and no further ticks follow.
    if (shown != _countdownShown) {
        _countdownShown = shown;
        OnCountdownVisibilityChanged.Invoke(shown ? label : nullptr);
    } else if (shown) {
        // Listeners always hold the current text; it changes when a jam starts or ends.
        OnCountdownVisibilityChanged.Invoke(label);
    }
    if (shown) OnCountdownTick.Invoke(active->RemainingSeconds());
}

void SpecialEventDirector::HideCountdown() {
    // The guard keeps listeners from hearing a second hide when a refresh has already sent one.
    if (!_countdownShown) return;
    _countdownShown = false;
    OnCountdownVisibilityChanged.Invoke(nullptr);
}

// When a helicopter search resolves, it raises this event with its phase already Idle. The label
// is then null, so the countdown is hidden here and the HideCountdown in HandleResolved finds
// nothing left to do.
void SpecialEventDirector::HandleJammerStateChanged() { RefreshCountdown(); }

// --- end of an event -------------------------------------------------------------

void SpecialEventDirector::HandleResolved(bool success) {
    ISpecialEventController* active = ActiveController();
    if (!active) return;
    // The event is detached and _active cleared before listeners or the police are called. If the
    // forced catch changes the phase or state, CancelActive then finds nothing active and returns.
    Unsubscribe(active);
    _active = {};
    // Counts successes, failures and events that could not start alike, so a failed start is not
    // made up for by an extra event.
    ++_resolvedCount;
    HideCountdown();
    OnJammerAvailabilityChanged.Invoke();
    if (!success) {
        if (auto* police = Core::PolicePresenceService::Instance()) police->ForceCatch();
    }
}

void SpecialEventDirector::CancelActive() {
    ISpecialEventController* active = ActiveController();
    if (!active) return;
    // Unsubscribe first, so the controller's own change notifications during Cancel are not heard.
    Unsubscribe(active);
    active->Cancel();
    _active = {};
    // Needed because the handlers are already removed: the controller's notification during Cancel
    // no longer reaches RefreshCountdown.
    HideCountdown();
    OnJammerAvailabilityChanged.Invoke();
}

// --- debug triggers --------------------------------------------------------------

bool SpecialEventDirector::DebugTriggerAllowed() const {
    if (!Engine::Application::isPlaying()) {
        Engine::Log::Warning("[SpecialEventDirector] Debug triggers only work in Play Mode.");
        return false;
    }
    const GameManager* hub = GameManager::Instance();
    const RunSession* session = CurrentRun();
    // The session is tested before its phase is read, as a hub can exist without one.
    if (!hub || hub->CurrentState() != GameState::InRun || !session ||
        session->CurrentPhase != Core::RunPhase::Escape) {
        Engine::Log::Warning("[SpecialEventDirector] Debug trigger requires an active Escape-phase run.");
        return false;
    }
    return true;
}

void SpecialEventDirector::DebugTriggerHelicopter() { DebugTrigger<HelicopterController>("HelicopterController"); }

void SpecialEventDirector::DebugTriggerRoadblock() { DebugTrigger<RoadblockController>("RoadblockController"); }

// Starts the first living controller of type T, passing over the tier test, the hacker window and
// the target count. The event still ends through HandleResolved, so it adds to _resolvedCount and
// uses up one of the scheduled events.
template <class T>
void SpecialEventDirector::DebugTrigger(const char* typeName) {
    if (!DebugTriggerAllowed()) return;
    const Registered* found = nullptr;
    for (const Registered& entry : _controllers) {
        if (entry.IsAlive() && dynamic_cast<T*>(entry.component.Get())) {
            found = &entry;
            break;
        }
    }
    if (!found) {
        Engine::Log::Error(std::string("[SpecialEventDirector] No ") + typeName + " registered on controllersHost.");
        return;
    }
    // Cancelled only once a replacement is found, so a failed lookup leaves the running event
    // alone. StartEvent would otherwise overwrite _active with the old handlers still attached.
    CancelActive();
    const Registered chosen = *found;
    // No real segment is behind this event. For a helicopter, the duration given here takes the
    // segment's place in sizing the circle and the countdown.
    StartEvent(chosen, IntervalSegment(IntervalIntensity::Work, 0.0f, debugWorkSegmentSeconds, DebugWorkSegmentIndex));
    Engine::Log::Info(std::string("[SpecialEventDirector] Debug triggered ") + typeName + ".");
}

}  // namespace Orvanta::SpecialEvents
