/*
 * Plays whole runs through the game's own screens, as a player would. Start launches the Drive
 * routine, which gets past the disclaimer, buys nodes, checks that the tier and mode are open and
 * then awaits PlayOneRun once per run. PlayOneRun presses through the menu, hands the route to the
 * simulated runner and waits for hub events, which reach EndRun through OnStateChanged, or for its
 * time limit. PublishReport then stores the figures and passes them to onRunEnded. The members
 * that describe the current run are shared by these routines and reset at the start of each run.
 */
#include "App/Headless/HeadlessDriver.h"

#include <algorithm>
#include <utility>

#include "App/Pictures/RunScreenPictures.h"
#include "App/Pictures/ScreenshotRecorder.h"
#include "App/Pilot/MenuPilot.h"
#include "App/Pilot/MenuTabsPilot.h"
#include "App/Pilot/SkillTreeVisit.h"
#include "App/Scenes/ScreenControls.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/Input/Input.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Button.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Debug/DebugCheatSupport.h"
#include "Scripts/Debug/DemoRunCheats.h"
#include "Scripts/Feedback/AudioService.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/UI/PauseDialogController.h"
#include "Scripts/UI/ResultController.h"
#include "Scripts/UI/RunHUDController.h"

namespace Orvanta::App {

namespace {

// The vault sequence's length, from the vault's opening to the escape.
constexpr float VaultSequenceSeconds = 2.8f;
// The result screen's intro, until its buttons rest in place, with a frame to spare.
constexpr float ResultIntroSeconds = 1.3f;
// How much faster than the police's work speed a player following the timeline runs.
constexpr float WorkSegmentSpeedMargin = 1.1f;
// The slowest average speed a run is given time for; a slower simulated runner gets time for
// its own pace with a margin.
constexpr float SlowestRunSpeed = 0.5f;
// Applies once the pace falls below 0.625 m/s: a pace of 0.5 m/s is given time for 0.4 m/s, where
// a faster one is given time for 0.5 m/s.
constexpr float SlowPaceMargin = 0.8f;

// How long a pressed button may take to answer (the dialog slides in within half a second).
constexpr float PressAnswerSeconds = 5.0f;
constexpr int PressFingerId = 9;

}  // namespace

// Divides the route by the slowest speed allowed for and adds the vault sequence. At a pace of 3
// m/s, 2000 m gives 2000 / 0.5 + 2.8 = 4002.8 s; at 0.5 m/s it gives 2000 / 0.4 + 2.8 = 5002.8 s.
// A negative length counts as zero, and the pace must be above zero because it ends up in the
// divisor.
double HeadlessDriver::RunTimeLimitSeconds(double routeLengthMeters, float pace) {
    const double slowest = std::min(SlowestRunSpeed, SlowPaceMargin * pace);
    return std::max(0.0, routeLengthMeters) / slowest + VaultSequenceSeconds;
}

void HeadlessDriver::Start() {
    // The runner asks for its speed through this callback, so a change of game state or a police
    // surge takes effect without anyone pushing a new speed to it.
    if (runnerLocation) runnerLocation->SetSpeedCallback([this] { return RunnerSpeed(); });
    StartRoutine(Drive());
}

void HeadlessDriver::OnDestroy() {
    // The callback captures `this`, and the runner belongs to the location service, not to the
    // driver, so it must not keep the callback once the driver is gone.
    if (runnerLocation) runnerLocation->SetSpeedCallback(nullptr);
}

void HeadlessDriver::Update() {
    auto* police = Core::PolicePresenceService::Instance();
    if (police && police->IsActive()) _peakHeat = std::max(_peakHeat, police->Heat());
    // The peak above is taken before this return, so the report has it even when nobody listens to
    // progress.
    if (!onProgress) return;
    auto* hub = Core::GameManager::Instance();
    if (!hub || !hub->CurrentSession()) return;
    const auto& session = *hub->CurrentSession();
    const Core::GameState state = hub->CurrentState();
    // The hub's state is asked first and the session's phase only after it, so a run paused on the
    // way back still shows as Escape.
    const char* phase = state == Core::GameState::GeneratingRoute        ? FetchingRoutePhase
                        : state == Core::GameState::VaultEvent           ? "Vault"
                        : session.CurrentPhase == Core::RunPhase::Escape ? "Escape"
                                                                         : "Approach";
    onProgress(phase, session.ProgressPercent(), police && police->IsActive() ? police->Heat() : 0.0f,
               session.GoldEarned);
}

// The runner moves only in the InRun state; it stands still through the countdown, the vault
// event, a pause and the result screen. A Steady runner keeps its pace whatever the police do.
// Otherwise a surge raises the speed to a tenth above the police's work speed, but never below the
// pace: with a work speed of 4 m/s, a pace of 3 becomes 4.4, while a pace of 5 stays 5.
float HeadlessDriver::RunnerSpeed() const {
    auto* hub = Core::GameManager::Instance();
    if (!hub || hub->CurrentState() != Core::GameState::InRun || !hub->CurrentSession()) return 0.0f;
    if (settings.runner == RunnerStyle::Steady) return settings.pace;
    auto* police = Core::PolicePresenceService::Instance();
    if (police && police->IsActive() && police->IsSurging())
        return std::max(settings.pace, police->WorkSpeedMs() * WorkSegmentSpeedMargin);
    return settings.pace;
}

Engine::Routine HeadlessDriver::Drive() {
    co_await Engine::WaitUntil(
        [] {
            auto* hub = Core::GameManager::Instance();
            return hub && hub->CurrentState() == Core::GameState::MainMenu;
        },
        settings.maxWaitSeconds, Engine::WaitTimeoutMode::InGameTime);
    // The wait may also have ended by its time-out, so the hub is looked up afresh here.
    if (!Core::GameManager::Instance()) {
        Engine::Log::Error("[HeadlessDriver] The Game scene did not come up.");
        _exitCode = ExitInternal;
        _finished = true;
        co_return;
    }
    // A player first reads the disclaimer and confirms it.
    bool disclaimerShown = false;
    co_await MenuTabsPilot::ReadDisclaimer(disclaimerShown);
    if (disclaimerShown && CaptureOnce("disclaimer")) co_await PicturesTaken();
    co_await MenuTabsPilot::ConfirmDisclaimer(settings.maxWaitSeconds);
    if (settings.unlockAll) UnlockAllNodes();
    // The names are checked before the tree is visited, so one unknown node refuses the job before
    // any gold is spent.
    _error = SkillTreeVisit::UnknownNodeError(settings.buy);
    if (!_error.empty()) {
        _exitCode = ExitRefused;
        _finished = true;
        co_return;
    }
    // The main menu as the disclaimer leaves it, then the tree, visited for the nodes to buy and
    // for its pictures.
    auto* recorder = gameObject().GetComponent<ScreenshotRecorder>();
    if (recorder) {
        co_await MenuPilot::WaitUntilMenuIdle(settings.maxWaitSeconds);
        if (CaptureOnce("main-menu")) co_await PicturesTaken();
    }
    if (!settings.buy.empty() || recorder)
        co_await StartRoutine(SkillTreeVisit::Visit(settings.buy, recorder, &_nodesBought));
    // The locks are checked only after the visit, since a node bought there may be the one that
    // opens the tier or mode asked for.
    _error = ClosedTierError();
    if (_error.empty()) _error = ClosedModeError();
    if (!_error.empty()) {
        _exitCode = ExitRefused;
        _finished = true;
        co_return;
    }
    // The demo tier's card is on screen only while the developer's demo switch is on: a tester
    // asking for it turns the switch on for the job and leaves the settings as they were at its end.
    const bool showDemoCard = settings.tier == Core::MissionTier::DemoRun && !Debugging::DemoRunCheats::IsVisible();
    // Read before the switch is touched, so that the end of the job can tell a stored "off" from a
    // key that was never there.
    const bool switchWasStored = Engine::PlayerPrefs::HasKey(Debugging::DemoRunCheats::PrefKey);
    if (showDemoCard) Debugging::DemoRunCheats::SetIsVisible(true);
    for (int run = 0; run < settings.runs; ++run) {
        co_await PlayOneRun();
        // A failed route ends the job, while a run that was quit only sets the status and lets the
        // next one start. If run 1 is quit and run 2 finds no route, the status is
        // ExitRouteFailed; if run 2 finishes, it stays ExitRunQuit. A caught run is an ordinary
        // outcome and changes nothing.
        if (_reports.empty() || _reports.back().result == "route_failed") {
            _exitCode = ExitRouteFailed;
            break;
        }
        if (_reports.back().result == "quit") _exitCode = ExitRunQuit;
    }
    // Progress that did not reach the disk outweighs every other outcome.
    auto* profile = Core::PlayerProfileService::Instance();
    // The reports cover saves up to the last PublishReport, and the comparison of counts covers
    // those that failed since. With 2 failures already reported and 3 counted now, the job ends
    // with ExitNotSaved even though the last report says saved.
    const bool allSaved = std::ranges::all_of(_reports, [](const RunReport& r) { return r.saved; }) &&
                          (!profile || profile->FailedSaveCount() == _failedSavesReported);
    if (!allSaved) _exitCode = ExitNotSaved;
    if (showDemoCard) {
        Debugging::DemoRunCheats::SetIsVisible(false);
        if (!switchWasStored) {
            Engine::PlayerPrefs::DeleteKey(Debugging::DemoRunCheats::PrefKey);
            if (auto saved = Engine::PlayerPrefs::Save(); !saved)
                Engine::Log::Warning("[HeadlessDriver] Could not save the settings: " + saved.Error());
        }
    }
    // Set last: the headless loop stops stepping frames once the driver is finished, so nothing
    // after this could rely on another frame.
    _finished = true;
}

// Needs the profile and a loaded tree definition. Without them it only warns, and the tier and
// mode checks in Drive then decide whether the job can go on.
void HeadlessDriver::UnlockAllNodes() {
    auto* profile = Core::PlayerProfileService::Instance();
    auto* tree = Core::SkillTreeService::Instance();
    if (!profile || !tree || !tree->Definition()) {
        Engine::Log::Warning("[HeadlessDriver] --unlock-all: no profile or skill tree; nothing unlocked.");
        return;
    }
    Debugging::DebugCheatSupport::UnlockAllSkillNodes();
    Engine::Log::Info("[HeadlessDriver] --unlock-all: every skill node is unlocked in this profile, for good (" +
                      Core::PlayerProfileService::FilePath().string() + ").");
}

// Returns an empty string when the tier is open, which Drive takes as leave to go on; any other
// text becomes the job's error.
std::string HeadlessDriver::ClosedTierError() const {
    auto* tree = Core::SkillTreeService::Instance();
    // Without the tree only the tiers that never need a node are open, as with an empty tree.
    const bool open = tree
                          ? tree->IsMissionTierUnlocked(settings.tier)
                          : settings.tier == Core::MissionTier::QuickJob || settings.tier == Core::MissionTier::DemoRun;
    if (open) return {};
    const std::string tier = Core::ToString(settings.tier);
    // The spine node is looked up only to name what would open the tier, with its price; a missing
    // tree or node leads to the shorter message.
    const Core::SkillTreeNodeData* node =
        tree && tree->Definition() ? tree->Definition()->GetSpineNode(settings.tier) : nullptr;
    if (!node) return "the tier " + tier + " is locked, and no skill node opens it";
    return Engine::FormatInvariant(
        "the tier {0} is locked: the skill node '{1}' ({2}, {3} gold) opens it; buy it in the game or start with "
        "--unlock-all",
        tier, node->NodeId, node->DisplayName, node->GoldCost);
}

std::string HeadlessDriver::ClosedModeError() const {
    if (Core::RunModeRules::IsUnlocked(settings.mode)) return {};
    return Engine::FormatInvariant(
        "the mode {0} is locked: a perk of the skill tree unlocks it; buy it in the game or start with --unlock-all",
        Core::ToString(settings.mode));
}

// Takes a picture of a moment the first time it comes up and returns true only then, so callers
// wait for PicturesTaken only when something was asked for. With three runs, "route-setup" is
// pictured in the first and skipped in the other two. Without a recorder the moment is not marked
// as taken.
bool HeadlessDriver::CaptureOnce(const char* moment) {
    auto* recorder = GetComponent<ScreenshotRecorder>();
    if (!recorder || !_captured.insert(moment).second) return false;
    recorder->Capture(moment);
    return true;
}

// The condition holds its own Ref to the recorder and counts a recorder that has gone as done, so
// the wait cannot hang on a destroyed object.
Engine::WaitUntil HeadlessDriver::PicturesTaken() const {
    const Engine::Ref<ScreenshotRecorder> recorder = GetComponent<ScreenshotRecorder>();
    return Engine::WaitUntil([recorder] { return !recorder || !recorder->IsTaking(); });
}

// Every way out of this routine goes through EndRun and then PublishReport, so Drive finds exactly
// one new report after each call. The result "route_failed" stands for any failure before the run
// itself, including a menu that did not take the choice.
Engine::Routine HeadlessDriver::PlayOneRun() {
    // Has to be cleared before anything can call EndRun, which ignores a run that is already over
    // and would leave this report without a result.
    _runOver = false;
    _catches = 0;
    _peakHeat = 0.0f;
    _current = RunReport{};
    _current.tier = Core::ToString(settings.tier);
    _current.mode = Core::ToString(settings.mode);
    _current.seed = settings.seed;

    co_await Engine::WaitUntil(
        [] {
            auto* gps = Location::GpsLocationService::Instance();
            return gps && gps->IsReady();
        },
        settings.maxWaitSeconds, Engine::WaitTimeoutMode::InGameTime);
    auto* hub = Core::GameManager::Instance();
    if (!hub) {
        EndRun("route_failed");
        PublishReport(nullptr);
        co_return;
    }
    // The player's way into a run: the tier card, the mode toggle, the start button, and the
    // generate button of the route setup; the menu starts the run once it has closed.
    co_await MenuPilot::WaitUntilMenuIdle(settings.maxWaitSeconds);
    bool done = false;
    co_await MenuPilot::ChooseTier(settings.tier, done);
    if (done) co_await MenuPilot::ChooseMode(settings.mode, done);
    if (!done) {
        Engine::Log::Error("[HeadlessDriver] The main menu did not take the choice of " + _current.tier + " and " +
                           _current.mode + ".");
        EndRun("route_failed");
        PublishReport(nullptr);
        co_return;
    }
    const ScreenControls* controls = ScreenControls::Find();
    co_await MenuPilot::PressButton(controls ? controls->startMission.Get() : nullptr, done);
    co_await MenuPilot::WaitUntilMenuIdle(settings.maxWaitSeconds);
    if (CaptureOnce("route-setup")) co_await PicturesTaken();

    // Two separate facts: `generating` says that the press started a search at all,
    // `routeGenerated` that the search found a route. Both are set by events, so a state that
    // comes and goes between two checks of the wait is still noticed.
    bool routeGenerated = false;
    bool generating = false;
    Engine::Subscription routeGeneratedSubscription =
        hub->OnRouteGenerated.Subscribe(this, [&routeGenerated] { routeGenerated = true; });
    Engine::Subscription generatingSubscription = hub->OnStateChanged.Subscribe(
        this, [&generating](Core::GameState state) { generating |= state == Core::GameState::GeneratingRoute; });
    controls = ScreenControls::Find();
    co_await MenuPilot::PressButton(controls ? controls->generateRoute.Get() : nullptr, done);
    // No limit of our own: every route request ends by its time-out, and then the search ends.
    co_await Engine::WaitUntil([&routeGenerated, &generating] {
        auto* h = Core::GameManager::Instance();
        // After a success the hub stays in GeneratingRoute until the menu starts the run, so
        // success is read from the flag. A change of state without the flag means that the search
        // ended with no route.
        return routeGenerated || !h || !generating || h->CurrentState() != Core::GameState::GeneratingRoute;
    });
    // The handlers write to local variables of this routine by reference, so they are dropped as
    // soon as the wait is over.
    routeGeneratedSubscription.Reset();
    generatingSubscription.Reset();
    hub = Core::GameManager::Instance();
    if (!routeGenerated || !hub || !hub->CurrentSession()) {
        if (!generating) Engine::Log::Error("[HeadlessDriver] The generate button started no route.");
        // A hub still in the search state is sent home, so that the failed attempt does not leave
        // it there.
        if (hub && hub->CurrentState() == Core::GameState::GeneratingRoute) hub->GoToMainMenu();
        EndRun("route_failed");
        PublishReport(nullptr);
        co_return;
    }

    std::shared_ptr<Core::RunSession> session = hub->CurrentSession();
    // The session's mode replaces the one asked for, so the report names the mode that is really
    // played.
    _current.mode = Core::ToString(session->Mode);
    // The path can be set before the countdown because RunnerSpeed returns zero until the run is
    // on. The pointer is null when another location source has taken the runner's place.
    if (runnerLocation) runnerLocation->SetPath(RunnerPath(session->RouteWaypoints));
    // Subscribed only now, so that state changes during the menu and the search cannot count as
    // the end of the run, yet before the wait, so that an early end is not missed.
    SubscribeToRun();
    // The menu closes, runs the countdown and starts the run.
    co_await Engine::WaitUntil(
        [] {
            auto* h = Core::GameManager::Instance();
            return !h || h->CurrentState() != Core::GameState::GeneratingRoute;
        },
        settings.maxWaitSeconds, Engine::WaitTimeoutMode::InGameTime);
    // The limit is counted from here, so the menu's closing and the countdown do not use up the
    // run's time.
    const double runStartedAt = Engine::Time::timeAsDouble();
    const double runLimit = RunTimeLimitSeconds(session->RouteLengthMeters, settings.pace);
    const Engine::RoutineHandle pause = StartRoutine(PauseAndContinueOnce());
    co_await Engine::WaitUntil(
        [this, runStartedAt, runLimit] { return _runOver || Engine::Time::timeAsDouble() - runStartedAt >= runLimit; });
    // A run can end before its pause is due, say after 400 s with a pause set at 600 s. The
    // routine would then wait on into the next run and pause that one as well.
    if (pause.IsRunning()) StopRoutine(pause);
    if (!_runOver) {
        Engine::Log::Warning("[HeadlessDriver] The run did not end in time — quitting it.");
        // AbortRun may already end the run through OnStateChanged, and the EndRun below then
        // changes nothing; it still gives the run a result when no state change arrived.
        if (auto* h = Core::GameManager::Instance()) h->AbortRun();
        EndRun("quit");
    }
    // Dropped before the result screen is left, so the way back to the main menu does not reach
    // this run's handlers.
    UnsubscribeFromRun();
    if (auto* h = Core::GameManager::Instance(); h && h->CurrentState() == Core::GameState::RunFinished)
        co_await LeaveResultScreen();
    // One frame in the main menu, as a player would need to press the button again.
    co_await Engine::NextFrame();
    // Visited before the report goes out, because claimed jobs add to its claimed gold and the
    // wallet's balance is read at publishing.
    co_await VisitMenuTabs();
    PublishReport(session.get());
}

Engine::Routine HeadlessDriver::VisitMenuTabs() {
    // The tabs' pictures once, after the first run, when their figures mean something.
    const bool pictures = GetComponent<ScreenshotRecorder>() && !_captured.contains("missions-tab");
    // Pictures are wanted only until the missions tab has been taken, while jobs are claimed after
    // every run.
    if (!pictures && !settings.claimJobs) co_return;
    bool shown = false;
    if (const Engine::GameObject* missions = MenuTabsPilot::MissionsPanel())
        co_await MenuTabsPilot::ShowTab(*missions, settings.maxWaitSeconds, shown);
    if (shown && pictures && CaptureOnce("missions-tab")) co_await PicturesTaken();
    if (shown && settings.claimJobs)
        co_await MenuTabsPilot::ClaimFinishedJobs(settings.maxWaitSeconds, _current.claimed_gold);
    if (settings.claimJobs && !shown)
        Engine::Log::Warning("[HeadlessDriver] --claim-jobs: no missions tab to claim on.");
    if (const Engine::GameObject* stats = MenuTabsPilot::StatsPanel(); stats && pictures) {
        co_await MenuTabsPilot::ShowTab(*stats, settings.maxWaitSeconds, shown);
        if (shown && CaptureOnce("stats-tab")) co_await PicturesTaken();
    }
    co_await MenuTabsPilot::ShowDefaultTab(settings.maxWaitSeconds);
}

// Runs beside PlayOneRun and pauses the run at most once; without a pause time it ends at once.
// The wait for the moment goes by the session's elapsed seconds and has no time-out of its own:
// PlayOneRun stops the routine when the run is over.
Engine::Routine HeadlessDriver::PauseAndContinueOnce() {
    if (!settings.pauseAtSeconds) co_return;
    const float pauseAt = *settings.pauseAtSeconds;
    co_await Engine::WaitUntil([pauseAt] {
        auto* hub = Core::GameManager::Instance();
        return hub && hub->CurrentState() == Core::GameState::InRun && hub->CurrentSession() &&
               hub->CurrentSession()->ElapsedSeconds >= pauseAt;
    });
    const ScreenControls* controls = ScreenControls::Find();
    auto* dialog = Engine::FindFirstObjectByType<UI::PauseDialogController>();
    const Engine::Button* pauseButton = controls ? controls->pause.Get() : nullptr;
    if (!pauseButton || !pauseButton->rectTransform() || !dialog || !dialog->pauseDialogOverlay) {
        Engine::Log::Warning("[HeadlessDriver] No pause button or pause dialog to press.");
        co_return;
    }
    // The dialog may be destroyed while the routine is suspended. The Ref can be tested after each
    // wait, which the raw pointer cannot.
    const Engine::Ref<UI::PauseDialogController> dialogRef = dialog;
    co_await Engine::ScriptedInput::Tap(PressFingerId, pauseButton->rectTransform()->ScreenCentre());
    co_await Engine::WaitUntil(
        [dialogRef] { return !dialogRef || (dialogRef->IsVisible() && !dialogRef->IsAnimating()); }, PressAnswerSeconds,
        Engine::WaitTimeoutMode::InGameTime);
    // The wait ends in three ways: the dialog at rest, the dialog gone, or the time-out. Only the
    // first lets the routine go on.
    if (!dialogRef || !dialogRef->IsVisible() || dialogRef->IsAnimating()) {
        Engine::Log::Warning("[HeadlessDriver] The pause button did not bring up the pause dialog.");
        co_return;
    }
    co_await Engine::NextFrame();  // a frame of the dialog at rest, as a player sees it before the tap
    if (CaptureOnce("pause-dialog")) co_await PicturesTaken();
    // Looked up again after the waits, since the controls found earlier may no longer be the
    // current ones.
    controls = ScreenControls::Find();
    const Engine::Button* continueButton = controls ? controls->continueRun.Get() : nullptr;
    if (!continueButton || !continueButton->rectTransform()) co_return;
    co_await Engine::ScriptedInput::Tap(PressFingerId, continueButton->rectTransform()->ScreenCentre());
    co_await Engine::WaitUntil(
        [] {
            auto* hub = Core::GameManager::Instance();
            return !hub || hub->CurrentState() != Core::GameState::Paused;
        },
        PressAnswerSeconds, Engine::WaitTimeoutMode::InGameTime);
    auto* hub = Core::GameManager::Instance();
    // Leaving Paused is not enough to count as resumed: the run may have been aborted or have
    // ended in the meantime.
    if (hub && hub->CurrentState() == Core::GameState::InRun)
        Engine::Log::Info(
            Engine::FormatInvariant("[HeadlessDriver] Paused at {0:F1} s of run time and continued.", pauseAt));
    else
        Engine::Log::Warning("[HeadlessDriver] The continue button did not resume the run.");
}

// Goes home from the result screen by a tap on its button, and by a direct call when there is no
// button or the tap brings no answer. Either way the hub is asked to leave RunFinished, since the
// next run starts from the main menu.
Engine::Routine HeadlessDriver::LeaveResultScreen() {
    const ScreenControls* controls = ScreenControls::Find();
    const Engine::Button* homeButton = controls ? controls->backToHome.Get() : nullptr;
    const Engine::GameObject* home = homeButton ? &homeButton->gameObject() : nullptr;
    if (home && home->rectTransform()) {
        // As a player would: once the buttons have slid into place, a tap on Back to Home.
        co_await Engine::WaitForSecondsRealtime(ResultIntroSeconds);
        // Pictures still being taken are waited for before the tap, as they would otherwise show
        // the screen that follows.
        if (GetComponent<ScreenshotRecorder>()) co_await PicturesTaken();
        LogResultScreen();
        co_await Engine::ScriptedInput::Tap(PressFingerId, home->rectTransform()->ScreenCentre());
        co_await Engine::WaitUntil(
            [] {
                auto* hub = Core::GameManager::Instance();
                return !hub || hub->CurrentState() != Core::GameState::RunFinished;
            },
            PressAnswerSeconds, Engine::WaitTimeoutMode::InGameTime);
    }
    if (auto* hub = Core::GameManager::Instance(); hub && hub->CurrentState() == Core::GameState::RunFinished) {
        Engine::Log::Warning("[HeadlessDriver] The result screen's home button did not answer — going home directly.");
        hub->GoToMainMenu();
    }
}

void HeadlessDriver::LogResultScreen() {
    const auto* result = Engine::FindFirstObjectByType<UI::ResultController>();
    if (!result) return;
    // A label that is not wired up is logged as such, so one missing text does not cost the rest
    // of the line.
    const auto shown = [](const Engine::Ref<Engine::Text>& label) {
        return label ? label->text() : std::string("(no label)");
    };
    // The texts as the player reads them, in the device's culture.
    Engine::Log::Info("[HeadlessDriver] Result screen: distance " + shown(result->distanceLabel) + ", time " +
                      shown(result->timeLabel) + ", average " + shown(result->avgSpeedLabel) + ", top " +
                      shown(result->topSpeedLabel) + ", gold " + shown(result->goldLabel));
}

// Follows the hub and the police for one run; PlayOneRun undoes it with UnsubscribeFromRun. Either
// service may be absent, and its events are then simply not followed.
void HeadlessDriver::SubscribeToRun() {
    if (auto* hub = Core::GameManager::Instance()) {
        // The old subscription is dropped first: a plain assignment would make the new one before
        // releasing the old, and both would be in place for a moment.
        _hubStateChanged.Reset();
        _hubStateChanged = hub->OnStateChanged.Subscribe(this, &HeadlessDriver::OnStateChanged);
    }
    if (auto* police = Core::PolicePresenceService::Instance()) {
        _policeCaught.Reset();
        _policeCaught = police->OnCaught.Subscribe(this, &HeadlessDriver::OnCaught);
        _policeForcedEnd.Reset();
        _policeForcedEnd = police->OnRunForcedEnd.Subscribe(this, &HeadlessDriver::OnCaught);
    }
}

void HeadlessDriver::UnsubscribeFromRun() {
    _hubStateChanged.Reset();
    _policeCaught.Reset();
    _policeForcedEnd.Reset();
}

// Turns the hub's state into the run's result. Pauses, the vault and the return to InRun fall
// through to the default and leave the run going.
void HeadlessDriver::OnStateChanged(Core::GameState state) {
    if (_runOver) return;
    switch (state) {
        case Core::GameState::RunFinished:
            EndRun("finished");
            break;
        case Core::GameState::MainMenu:
            // The hub returns to the main menu only on an abort: the second catch.
            EndRun(_catches >= 2 ? "caught" : "quit");
            break;
        default:
            break;
    }
}

// The first result stands. A run marked "finished" is not turned into "quit" by the return to the
// main menu that follows.
void HeadlessDriver::EndRun(const char* result) {
    if (_runOver) return;
    _runOver = true;
    _current.result = result;
}

// Completes the current report, stores it and passes it on. A null session means that no run took
// place, so distance, time and gold keep the values of a fresh RunReport, while the wallet is
// still filled in.
void HeadlessDriver::PublishReport(const Core::RunSession* session) {
    // NOTE: the hub drops its session before it announces the main menu, so the figures come
    // from the session this driver kept for the run.
    _current.catches = _catches;
    // Moves the list out and leaves an empty one, so nodes bought before the first run appear in
    // that run's report and not again in later ones.
    _current.nodes_bought = std::exchange(_nodesBought, {});
    _current.peak_heat = _peakHeat;
    if (session) {
        _current.route_length_m = session->RouteLengthMeters;
        _current.distance_m = session->DistanceCoveredMeters;
        _current.elapsed_s = session->ElapsedSeconds;
        // Gold counts only for a finished run: one caught with 120 gold in its session reports 0.
        _current.gold_earned = _current.result == "finished" ? session->GoldEarned : 0;
    }
    if (auto* profile = Core::PlayerProfileService::Instance()) {
        _current.wallet_gold = profile->Balance();
        // Compared before the count is stored on the next line, so each report answers only for
        // the failures since the previous one. If the count goes from 2 to 3 during this run, this
        // report says not saved, and the next is judged against 3.
        _current.saved = profile->FailedSaveCount() == _failedSavesReported;
        _failedSavesReported = profile->FailedSaveCount();
    }
    _reports.push_back(_current);
    // Called after the report is stored, with a reference to the stored copy, so the listener sees
    // what Reports() will later return.
    if (onRunEnded) onRunEnded(_reports.back());
}

// The seed comes as its own argument because the option may be unset, while the report must name
// the seed the game was really started with.
HeadlessDriver::Settings DriverSettings(const CommandLineOptions& options, uint32_t seed) {
    HeadlessDriver::Settings settings;
    settings.tier = options.tier;
    settings.mode = options.mode;
    settings.runs = options.runs;
    settings.pace = options.pace;
    settings.runner = options.runner;
    settings.seed = seed;
    settings.unlockAll = options.unlockAll;
    settings.buy = options.buy;
    settings.claimJobs = options.claimJobs;
    settings.pauseAtSeconds = options.pauseAt;
    // A job with screenshots pauses by default, so that the pause dialog can be pictured; a pause
    // time given on the command line takes precedence.
    if (!options.screenshots.empty() && !options.pauseAt)
        settings.pauseAtSeconds = RunScreenPictures::PauseSecondsIntoRun;
    return settings;
}

HeadlessDriver& AddHeadlessDriver(GameStart& game, const HeadlessDriver::Settings& settings) {
    Engine::GameObject& driverObject = Engine::GameObject::Create("HeadlessDriver");
    // The driver has to outlive scene changes, as its routine runs across all of them until the
    // last run is reported.
    Engine::DontDestroyOnLoad(driverObject);
    auto& driver = driverObject.AddComponent<HeadlessDriver>();
    // Filled in straight after creation: Start reads runnerLocation and launches Drive, which
    // reads the settings, so both must be in place before Start runs.
    driver.settings = settings;
    driver.runnerLocation = game.RunnerLocation();
    return driver;
}

}  // namespace Orvanta::App
