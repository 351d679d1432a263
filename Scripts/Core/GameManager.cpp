/*
 * Carries one run session from route generation through the vault to its payout or abort, and
 * announces the steps as events. The session is shared by pointer, and two flags beside it record
 * whether the vault loot has been rolled and whether the run has ended. Route generation installs
 * a session, StartRun begins it, the vault sequence fixes the loot tier and then the gold, and
 * FinishRun or AbortRun closes it. Perks, profile, daily jobs and run statistics are optional
 * services, and without them neutral values are used or the step is skipped. Handlers may call
 * back in, so the order of assignments and events matters.
 */
#include "Scripts/Core/GameManager.h"

#include <utility>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/DailyJobService.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/Core/RunStatsTracker.h"
#include "Scripts/Core/VaultLootRules.h"
#include "Scripts/Core/VaultReward.h"
#include "Scripts/Feedback/AudioFeedbackController.h"
#include "Scripts/Feedback/AudioService.h"
#include "Scripts/Feedback/HapticFeedbackController.h"
#include "Scripts/Location/GpsLocationService.h"

namespace Orvanta::Core {

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
}  // namespace

// --- lifecycle -----------------------------------------------------------------

void GameManager::Awake() {
    // A second hub removes its whole object and does nothing more; the first keeps running.
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
    // Reached by the instance that claimed the slot, so a duplicate hub adds no components before
    // it is removed.
    AddMissingRunComponents();
}

void GameManager::OnDestroy() { s_instance.Release(this); }

void GameManager::AddMissingRunComponents() {
    // Each only when missing, in this order.
    if (!GetComponent<RunStatsTracker>()) gameObject().AddComponent<RunStatsTracker>();
    if (!GetComponent<Feedback::AudioService>()) gameObject().AddComponent<Feedback::AudioService>();
    if (!GetComponent<Feedback::HapticFeedbackController>())
        gameObject().AddComponent<Feedback::HapticFeedbackController>();
    if (!GetComponent<Feedback::AudioFeedbackController>())
        gameObject().AddComponent<Feedback::AudioFeedbackController>();
}

// --- state machine -------------------------------------------------------------

void GameManager::SetState(GameState state) {
    // Setting the current state again raises no event: FinishVaultEvent after TransitionToEscape
    // announces InRun once, not twice.
    if (state == _currentState) return;
    // Stored before the event, so a handler that reads the state or calls SetState itself works
    // from the new value.
    _currentState = state;
    OnStateChanged.Invoke(state);
}

// The two flags describe the current session, so they are cleared together with the swap. A loot
// roll or an ended mark left over from the previous run would otherwise apply to the next one.
// Null drops the session.
void GameManager::ReplaceSession(std::shared_ptr<RunSession> session) {
    _currentSession = std::move(session);
    _vaultLootPrepared = false;
    _runEnded = false;
}

void GameManager::StartRun() {
    // This local reference keeps the session alive through both events below, even if a state
    // handler returns to the menu and clears the member.
    const std::shared_ptr<RunSession> session = _currentSession;
    if (!session) {
        Engine::Log::Error("[GameManager] StartRun() called without a session.");
        return;
    }
    session->Begin();
    // Cleared here as well as in ReplaceSession, because the same session object can be started
    // again without being replaced.
    _vaultLootPrepared = false;
    _runEnded = false;
    SetState(GameState::InRun);
    OnRunStarted.Invoke(*session);
}

void GameManager::PauseRun() {
    // Pausing works from InRun alone. A pause during the vault event is ignored, so ResumeRun
    // cannot cut that event short by switching to InRun.
    if (_currentState == GameState::InRun) SetState(GameState::Paused);
}

void GameManager::ResumeRun() {
    if (_currentState == GameState::Paused) SetState(GameState::InRun);
}

void GameManager::TriggerVaultEvent() {
    // AssignVaultGold moves the phase to Escape, so once the gold is assigned this check keeps the
    // vault from opening again in the same run.
    if (!_currentSession || _currentSession->CurrentPhase != RunPhase::Approach) return;
    if (_currentState == GameState::VaultEvent) return;
    SetState(GameState::VaultEvent);
}

// Changes the state alone; the gold and the Escape phase come from AssignVaultGold.
void GameManager::TransitionToEscape() { SetState(GameState::InRun); }

void GameManager::FinishVaultEvent() {
    // Gold comes before the state change, so listeners to InRun already find the Escape phase and
    // the final GoldEarned in the session.
    AssignVaultGold();
    SetState(GameState::InRun);
}

void GameManager::GoToMainMenu() {
    // NOTE: the session is dropped before MainMenu is announced, so MainMenu listeners never see one.
    ReplaceSession(nullptr);
    SetState(GameState::MainMenu);
}

// --- vault reward ----------------------------------------------------------------

void GameManager::PrepareVaultLoot() {
    const std::shared_ptr<RunSession> session = _currentSession;
    if (!session) return;
    VaultPerks perks;
    VaultLootTier tier = VaultLootTier::Normal;
    // HasDoubleDown counts only together with the loot roll perk: it adds a second roll and keeps
    // the better of the two. Without perks the tier stays Normal.
    if (ReadVaultPerks(perks) && perks.HasSafecrackerLootRoll) {
        tier = VaultLootRules::Roll();
        if (perks.HasDoubleDown) tier = VaultLootRules::Better(tier, VaultLootRules::Roll());
    }
    session->VaultLootTier = tier;
    // Set even when nothing was rolled, so AssignVaultGold keeps this tier. Another direct call
    // would roll again and overwrite it.
    _vaultLootPrepared = true;
}

void GameManager::AssignVaultGold() {
    const std::shared_ptr<RunSession> session = _currentSession;
    if (!session) return;
    // The tier the vault sequence showed is the tier that is paid: roll only if nobody did this run.
    if (!_vaultLootPrepared) PrepareVaultLoot();

    VaultPerks perks;
    const bool hasPerks = ReadVaultPerks(perks);
    // The perk changes just the lower bound of the random factor; the upper bound is the same for
    // everyone.
    const float low =
        hasPerks && perks.VaultRngFloorRemoved ? VaultReward::RandomMinWithoutFloor : VaultReward::RandomMin;
    const float random = Engine::Random::Shared().Range(low, VaultReward::RandomMax);
    // A missing perk service gives a factor of 1, which leaves the product unchanged.
    const float perk = hasPerks ? perks.VaultGoldMultiplier : 1.0f;
    const float mode = RunModeRules::VaultGoldMultiplier(session->Mode);
    const float loot =
        hasPerks && perks.HasSafecrackerLootRoll ? VaultLootRules::Multiplier(session->VaultLootTier) : 1.0f;

    // The amount is based on the target distance, not on the distance covered, and replaces
    // GoldEarned rather than adding to it.
    session->GoldEarned = VaultReward::VaultGold(session->TargetDistanceMeters,
                                                 MissionTierDatabase::GetInfo(session->Tier), random, perk, mode, loot);
    session->CurrentPhase = RunPhase::Escape;
    if (RunStatsTracker* tracker = RunStatsTracker::Instance()) tracker->RecordVaultGold(session->GoldEarned);
    Engine::Log::Info(Engine::Format("[GameManager] Gold assigned: {0} ", session->GoldEarned) +
                      Engine::Format("(random {0:F2}, perk ×{1:F2}, mode ×{2:F2}, ", random, perk, mode) +
                      Engine::Format("loot {0} ×{1:F2}) | Phase → Escape", ToString(session->VaultLootTier), loot));
    // Raised last, when session, phase and tracker are already up to date. The game state is still
    // the old one here; FinishVaultEvent changes it afterwards.
    OnPhaseChanged.Invoke(RunPhase::Escape);
}

int GameManager::ComputeXP(const RunSession& session) {
    return VaultReward::Experience(session.TargetDistanceMeters, MissionTierDatabase::GetInfo(session.Tier));
}

// --- run end ---------------------------------------------------------------------

void GameManager::FinishRun() {
    // Hold the session for the whole call: a handler may return to the menu and drop it.
    const std::shared_ptr<RunSession> session = _currentSession;
    // The flag makes a second FinishRun, or one after AbortRun, do nothing, so a run's gold is
    // paid into the profile once.
    if (!session || _runEnded) return;
    _runEnded = true;  // before any handler can re-enter

    session->XPEarned = ComputeXP(*session);
    session->Outcome = RunOutcome::Success;
    session->Complete();
    Engine::Log::Info(
        Engine::Format("[GameManager] Run finished! XP: {0} | Gold: {1}", session->XPEarned, session->GoldEarned));
    // The profile ignores 0 or less.
    if (PlayerProfileService* profile = PlayerProfileService::Instance()) profile->AddGold(session->GoldEarned);
    // Must come before the state change: a RunFinished handler may go to the menu, and
    // NotifyDailyJobs would then find no session and report nothing.
    NotifyDailyJobs(true);
    SetState(GameState::RunFinished);
    // Uses the local reference, so the event still delivers the finished session when a state
    // handler has already dropped the member.
    OnRunFinished.Invoke(*session);
}

void GameManager::AbortRun() {
    if (!_currentSession || _runEnded) return;
    _runEnded = true;
    Engine::Log::Info("[GameManager] Run aborted by player — returning to main menu.");
    // An aborted run is still reported to the daily jobs and the profile, marked as not finished,
    // but its gold is not added to the profile. GoToMainMenu clears the session, so the report has
    // to come first.
    NotifyDailyJobs(false);
    GoToMainMenu();
}

void GameManager::NotifyDailyJobs(bool runFinished) {
    const std::shared_ptr<RunSession> session = _currentSession;
    if (!session) return;
    const RunCompletionSummary summary = BuildSummary(*session, runFinished);
    if (DailyJobService* jobs = DailyJobService::Instance()) jobs->NotifyRunCompleted(summary);
    if (PlayerProfileService* profile = PlayerProfileService::Instance()) profile->RecordRun(summary);
    Engine::Log::Info(
        Engine::Format("[GameManager] Daily jobs notified — finished: {0}, ", TrueFalse(runFinished)) +
        Engine::Format("dist: {0:F0} m, heat max: {1:F0} %", summary.DistanceMeters, summary.MaxHeatPercent));
}

RunCompletionSummary GameManager::BuildSummary(const RunSession& session, bool runFinished) const {
    // The tracker's summary is preferred. The fallback below fills in what the session knows and
    // leaves the other fields, such as the maximum heat, at their defaults.
    if (RunStatsTracker* tracker = RunStatsTracker::Instance()) return tracker->BuildSummary(session, runFinished);
    RunCompletionSummary summary;
    summary.RunFinished = runFinished;
    summary.Tier = session.Tier;
    summary.DistanceMeters = session.DistanceCoveredMeters;
    summary.VaultGoldCollected = session.GoldEarned;
    // An aborted run with 300 vault gold reports VaultGoldCollected 300 but RunGoldEarned 0; a
    // finished one reports 300 for both.
    summary.RunGoldEarned = runFinished && session.GoldEarned >= 0 ? session.GoldEarned : 0;
    return summary;
}

// --- route generation --------------------------------------------------------------

void GameManager::StartRouteGeneration(MissionTier tier, RunMode mode) {
    if (!RunModeRules::IsUnlocked(mode)) {
        Engine::Log::Warning(
            Engine::Format("[GameManager] Run mode {0} not unlocked — falling back to Standard.", ToString(mode)));
        mode = RunMode::Standard;
    }
    // An earlier generation's search ends here, so no late answer of it reaches this one.
    StopRouteSearch();
    // The demo tier branches off before a random distance is drawn or the GPS position is read
    // here.
    if (tier == MissionTier::DemoRun) {
        StartDemoRouteGeneration(mode);
        return;
    }
    const MissionTierInfo info = MissionTierDatabase::GetInfo(tier);
    const float first = info.RandomDistanceMeters();

    auto session = std::make_shared<RunSession>();
    session->Tier = tier;
    session->Mode = mode;
    session->TargetDistanceMeters = first;
    ReplaceSession(session);
    // Entered before the GPS check, so that a failure there is a real change from GeneratingRoute
    // back to MainMenu. Coming from the menu, SetState would otherwise see no change and stay
    // silent.
    SetState(GameState::GeneratingRoute);
    Engine::Log::Info("[GameManager] Generating route — tier: " + info.DisplayName + ", " +
                      Engine::Format("mode: {0}, initial target: {1:F2} km", ToString(mode), first / 1000.0f));

    double latitude = 0.0;
    double longitude = 0.0;
    if (!TryReadGpsStart(latitude, longitude)) {
        Engine::Log::Warning("[GameManager] GPS not ready — cannot generate route.");
        OnRouteError("GPS not ready. Please wait for a fix and try again.");
        return;
    }
    // The routine receives its own reference to the session, so replacing the member does not
    // destroy the object it works on.
    _routeSearch = StartRoutine(GenerateRouteRoutine(session, latitude, longitude));
}

void GameManager::StopRouteSearch() {
    // Search and request have separate handles; each is stopped if running, then both are cleared.
    if (_routeSearch.IsRunning()) StopRoutine(_routeSearch);
    if (_routeRequest.IsRunning()) StopRoutine(_routeRequest);
    _routeSearch = {};
    _routeRequest = {};
}

void GameManager::StartDemoRouteGeneration(RunMode mode) { BeginDemoRoute(mode); }

Engine::Routine GameManager::GenerateRouteRoutine(std::shared_ptr<RunSession> session, double startLatitude,
                                                  double startLongitude) {
    return GenerateRouteWithBinarySearch(std::move(session), startLatitude, startLongitude);
}

void GameManager::OnRouteError(const std::string& reason, const std::string& shown) {
    Engine::Log::Warning("[GameManager] Route generation failed: " + reason);
    // Listeners get the shown text, or the logged reason when that is empty. The event precedes
    // the return to the menu, so the session has not yet been dropped by this call.
    OnRouteFailed.Invoke(shown.empty() ? reason : shown);
    GoToMainMenu();
}

// --- services ------------------------------------------------------------------------

bool GameManager::ReadVaultPerks(VaultPerks& perks) const {
    const PerkService* perkService = PerkService::Instance();
    // On false the caller's struct is untouched, so callers must test the result before relying on
    // the perk values.
    if (!perkService) return false;
    perks.HasSafecrackerLootRoll = perkService->HasSafecrackerLootRoll();
    perks.HasDoubleDown = perkService->HasDoubleDown();
    perks.VaultRngFloorRemoved = perkService->VaultRngFloorRemoved();
    perks.VaultGoldMultiplier = perkService->VaultGoldMultiplier();
    return true;
}

bool GameManager::TryReadGpsStart(double& latitude, double& longitude) const {
    const Location::GpsLocationService* gps = Location::GpsLocationService::Instance();
    // Both outputs are written only when the service exists and is ready; on false they keep the
    // caller's values, which are not a position.
    if (!gps || !gps->IsReady()) return false;
    latitude = gps->Latitude();
    longitude = gps->Longitude();
    return true;
}

}  // namespace Orvanta::Core
