/*
 * Listens to game services and to two scene components, and answers their events by asking
 * HapticService for a vibration pattern. Start and LateUpdate drive two repeatable steps:
 * TrySubscribe handles the services that have a static instance, BindSceneSources looks up the
 * helicopter search and the off-route monitor. Both skip what is already connected, so they can
 * run again whenever a source appears or is replaced. Most handlers map an event straight to a
 * pattern; the countdown and jam handlers also remember the last state, because their events
 * repeat. OnDisable drops all subscriptions and bindings.
 */
#include "Scripts/Feedback/HapticFeedbackController.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/GameObject.h"
#include "Scripts/Core/DailyJobService.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Feedback/HapticService.h"
#include "Scripts/Routing/OffRouteMonitor.h"
#include "Scripts/SpecialEvents/IHelicopterSearch.h"
#include "Scripts/SpecialEvents/SpecialEventDirector.h"

namespace Orvanta::Feedback {

using Core::DailyJobService;
using Core::GameManager;
using Core::PolicePresenceService;
using Core::SkillTreeService;
using Routing::OffRouteMonitor;
using SpecialEvents::IHelicopterSearch;
using SpecialEvents::SpecialEventDirector;
using Self = HapticFeedbackController;

namespace {
// Compared with strcmp, so it must equal the label the director sends byte for byte; any other
// text counts as an ordinary countdown and sounds the Alert.
constexpr const char* JammedLabel = "Signal jammed";
// Null and the empty string both mean that no countdown is shown; the test also keeps a null label
// away from strcmp.
bool IsEmptyLabel(const char* label) { return label == nullptr || *label == '\0'; }
}  // namespace

void HapticFeedbackController::Start() {
    TrySubscribe();
    BindSceneSources();
}

// NOTE: both steps only act when a source came or went; a frame in which the scene's set of
// components, every service's instance and what is bound stayed as they were has nothing to do.
void HapticFeedbackController::LateUpdate() {
    const SourcesSeen seen = SeeSources();
    // Before the first pass, and after OnDisable, there is no snapshot, so the two steps run
    // whatever the sources look like.
    if (_sourcesSeen && seen == *_sourcesSeen) return;
    TrySubscribe();
    BindSceneSources();
    // Taken again after binding, not copied from the earlier look: a monitor bound just now turns
    // offRouteBound from false to true, and storing the old value would make the next frame count
    // as changed.
    _sourcesSeen = SeeSources();
}

// The services are compared by address only. The two bound flags turn false when a bound component
// is destroyed, which makes the snapshot differ and lets LateUpdate look for a replacement.
HapticFeedbackController::SourcesSeen HapticFeedbackController::SeeSources() const {
    return {Engine::ComponentSetVersion(),    GameManager::Instance(),      PolicePresenceService::Instance(),
            SpecialEventDirector::Instance(), SkillTreeService::Instance(), DailyJobService::Instance(),
            BoundHelicopter() != nullptr,     _offRoute.Get() != nullptr};
}

// Each service has one subscription that stands for its whole group: if it is live, the group is
// taken as subscribed. A handler added to a group must therefore be subscribed in the same block
// and reset in OnDisable, or it could be subscribed without its group or stay behind after it.
void HapticFeedbackController::TrySubscribe() {
    if (GameManager* game = GameManager::Instance(); game && !_gameStateChanged)
        _gameStateChanged = game->OnStateChanged.Subscribe(this, &Self::HandleStateChanged);
    if (PolicePresenceService* police = PolicePresenceService::Instance(); police && !_policeCaught) {
        _policeCaught = police->OnCaught.Subscribe(this, &Self::HandleCaught);
        _policeRunForcedEnd = police->OnRunForcedEnd.Subscribe(this, &Self::HandleRunForcedEnd);
        _policeEncounterThresholdCrossed =
            police->OnEncounterThresholdCrossed.Subscribe(this, &Self::HandleEncounterThresholdCrossed);
        _policeSegmentChanged = police->OnSegmentChanged.Subscribe(this, &Self::HandleSegmentChanged);
    }
    if (SpecialEventDirector* director = SpecialEventDirector::Instance(); director && !_directorCountdownTick) {
        _directorCountdownVisibilityChanged =
            director->OnCountdownVisibilityChanged.Subscribe(this, &Self::HandleCountdownVisibilityChanged);
        _directorCountdownTick = director->OnCountdownTick.Subscribe(this, &Self::HandleCountdownTick);
    }
    if (SkillTreeService* skills = SkillTreeService::Instance(); skills && !_skillNodeUnlocked)
        _skillNodeUnlocked = skills->OnNodeUnlocked.Subscribe(this, &Self::HandleNodeUnlocked);
    if (DailyJobService* daily = DailyJobService::Instance(); daily && !_dailyJobClaimed) {
        _dailyJobBecameClaimable = daily->OnJobBecameClaimable.Subscribe(this, &Self::HandleJobBecameClaimable);
        _dailyJobClaimed = daily->OnJobClaimed.Subscribe(this, &Self::HandleJobClaimed);
    }
}

// NOTE: a full scene search while either is missing, but only in a frame after the scene's set of
// components changed: the search costs as much as the scene is large.
void HapticFeedbackController::BindSceneSources() {
    if (BoundHelicopter() && _offRoute) return;
    const uint64_t version = Engine::ComponentSetVersion();
    // A search that found nothing is not repeated until the version moves on. The version is
    // stored before searching, so it covers both lookups below, whichever of them succeeds.
    if (version == _searchedVersion) return;
    _searchedVersion = version;
    // The two sources are bound independently: a monitor already found stays bound while the
    // helicopter search is still being looked for.
    if (!BoundHelicopter()) {
        if (IHelicopterSearch* search = Engine::FindFirstObjectByType<IHelicopterSearch>()) {
            // The interface pointer alone cannot tell when its object is destroyed. The cast
            // yields the component for the Ref that can, and a search that is not a component is
            // left unbound.
            if (auto* component = dynamic_cast<Engine::Component*>(search)) {
                _helicopter = component;
                _helicopterSearch = search;
                _helicopterResolved = search->OnResolved.Subscribe(this, &Self::HandleHelicopterResolved);
                _helicopterJammerStateChanged =
                    search->OnJammerStateChanged.Subscribe(this, &Self::HandleJammerStateChanged);
            }
        }
    }
    if (!_offRoute) {
        if (OffRouteMonitor* monitor = Engine::FindFirstObjectByType<OffRouteMonitor>()) {
            _offRoute = monitor;
            _offRouteWarning = monitor->OnOffRouteWarning.Subscribe(this, &Self::HandleOffRouteWarning);
            _offRouteConfirmed = monitor->OnOffRouteConfirmed.Subscribe(this, &Self::HandleOffRouteConfirmed);
        }
    }
}

// The raw interface pointer keeps its old value after the component is destroyed, so it is handed
// out only while the Ref still reads as present. Code in this class should go through here instead
// of reading _helicopterSearch directly.
IHelicopterSearch* HapticFeedbackController::BoundHelicopter() const {
    return _helicopter ? _helicopterSearch : nullptr;
}

OffRouteMonitor* HapticFeedbackController::BoundOffRouteMonitor() const { return _offRoute.Get(); }

void HapticFeedbackController::OnDisable() {
    // Forgetting the snapshot makes the first LateUpdate after enabling run both steps even if no
    // source has changed.
    _sourcesSeen.reset();
    // The whole list is reset together because TrySubscribe tests a single member per group; a
    // member reset while its group's tested one stayed live would not be subscribed again.
    for (Engine::Subscription* group :
         {&_gameStateChanged, &_policeCaught, &_policeRunForcedEnd, &_policeEncounterThresholdCrossed,
          &_policeSegmentChanged, &_directorCountdownVisibilityChanged, &_directorCountdownTick, &_skillNodeUnlocked,
          &_dailyJobBecameClaimable, &_dailyJobClaimed})
        group->Reset();
    _helicopterResolved.Reset();
    _helicopterJammerStateChanged.Reset();
    _helicopter.Reset();
    _helicopterSearch = nullptr;
    // With the binding gone the remembered jam is void; the first event from a search bound later
    // that reports a jam counts as a new start.
    _heliJamActive = false;
    _offRouteWarning.Reset();
    _offRouteConfirmed.Reset();
    _offRoute.Reset();
}

// --- the mapping ---------------------------------------------------------------

void HapticFeedbackController::HandleStateChanged(Core::GameState state) {
    // Other states pass silently.
    if (state == Core::GameState::VaultEvent || state == Core::GameState::RunFinished)
        HapticService::Play(HapticPattern::Success);
}

void HapticFeedbackController::HandleCaught() { HapticService::Play(HapticPattern::Heavy); }

void HapticFeedbackController::HandleRunForcedEnd() { HapticService::Play(HapticPattern::Bust); }

void HapticFeedbackController::HandleEncounterThresholdCrossed() { HapticService::Play(HapticPattern::Alert); }

void HapticFeedbackController::HandleSegmentChanged(const Intervals::IntervalSegment& segment) {
    // Segments of any other intensity give no tick.
    if (segment.Intensity == Intervals::IntervalIntensity::Work ||
        segment.Intensity == Intervals::IntervalIntensity::Recovery)
        HapticService::Play(HapticPattern::Light);
}

// A failed search raises the same event and stays silent here.
void HapticFeedbackController::HandleHelicopterResolved(bool success) {
    if (success) HapticService::Play(HapticPattern::Success);
}

// Only the start of a jam buzzes: quota resets, jam ends, resolutions and cancellations raise the
// same event and must not.
void HapticFeedbackController::HandleJammerStateChanged() {
    // The event carries no state, so the current one is read from the search and compared with the
    // last. Readings of jammed, jammed, clear, jammed buzz twice: on the first and on the last.
    const IHelicopterSearch* search = BoundHelicopter();
    const bool jammed = search && search->IsJammed();
    if (jammed && !_heliJamActive) HapticService::Play(HapticPattern::Light);
    _heliJamActive = jammed;
}

void HapticFeedbackController::HandleOffRouteWarning(float) { HapticService::Play(HapticPattern::Warning); }

void HapticFeedbackController::HandleOffRouteConfirmed(int) { HapticService::Play(HapticPattern::Medium); }

// The director raises this on every change and again every frame while a countdown shows: the
// alarm sounds once when a countdown comes up, not while it stays, and not when it comes up
// already jammed.
void HapticFeedbackController::HandleCountdownVisibilityChanged(const char* label) {
    const bool shown = !IsEmptyLabel(label);
    if (!shown) {
        // Forgetting the last second lets the next countdown buzz again at 3, 2 and 1, even if
        // this one ended on the same number.
        _lastCountdownHapticSecond = -1;
    } else if (!_countdownVisible && std::strcmp(label, JammedLabel) != 0) {
        HapticService::Play(HapticPattern::Alert);
    }
    // Set for a jammed label too, so a countdown that comes up jammed and then changes to another
    // label gives no Alert: it already counts as shown.
    _countdownVisible = shown;
}

// Each of the last three whole seconds buzzes once per countdown.
void HapticFeedbackController::HandleCountdownTick(float remainingSeconds) {
    if (!_countdownVisible) return;
    // Rounding up gives the second a player would read: 2.4 and 2.1 both become 3 and buzz once,
    // 2.0 becomes 2 and buzzes again. 3.2 becomes 4 and 0 stays 0, both outside the range.
    const float ceiling = std::ceil(remainingSeconds);
    // Written as a negated range so that NaN, for which both comparisons are false, returns before
    // the conversion to int.
    if (!(ceiling >= 1.0f && ceiling <= 3.0f)) return;
    const int second = static_cast<int>(ceiling);
    if (second == _lastCountdownHapticSecond) return;
    _lastCountdownHapticSecond = second;
    HapticService::Play(HapticPattern::Warning);
}

void HapticFeedbackController::HandleNodeUnlocked(const Core::SkillTreeNodeData&) {
    HapticService::Play(HapticPattern::Medium);
}

// The job's id is not looked at: two jobs becoming claimable together request Light twice, and the
// service's cooldown decides about the second.
void HapticFeedbackController::HandleJobBecameClaimable(const std::string&) {
    HapticService::Play(HapticPattern::Light);
}

void HapticFeedbackController::HandleJobClaimed(const std::string&, int) {
    HapticService::Play(HapticPattern::Success);
}

}  // namespace Orvanta::Feedback
