/*
 * Plays the configured number of runs against the hub and files one report for each. Drive loops
 * over PlayOneRun, which requests a route, hands it to the simulated runner, starts the run and
 * then waits for `_runOver`. That flag is set through EndRun, mostly from OnStateChanged as the
 * hub's events arrive, while Update tracks the peak heat and the runner asks RunnerSpeed how fast
 * to go. The per-run fields are shared by all of these, so they are reset before a run and read by
 * PublishReport after it.
 */
#include "App/HeadlessDriver.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Location/GpsLocationService.h"

namespace Orvanta::App {

namespace {

// The vault sequence's timings, seconds after the vault opened.
constexpr float VaultGoldDelaySeconds = 0.3f;
constexpr float VaultSequenceSeconds = 2.8f;
// How much faster than the police's work speed a player following the timeline runs.
constexpr float WorkSegmentSpeedMargin = 1.1f;

// The deadline is fixed when this is called, in engine time. The caller is not told whether `done`
// or the deadline ended the wait, so it has to check the state again afterwards.
Engine::WaitUntil WaitAtMost(float seconds, std::function<bool()> done) {
    const double until = Engine::Time::timeAsDouble() + seconds;
    return Engine::WaitUntil(
        [done = std::move(done), until] { return done() || Engine::Time::timeAsDouble() >= until; });
}

}  // namespace

void HeadlessDriver::Start() {
    if (runnerLocation) runnerLocation->SetSpeedCallback([this] { return RunnerSpeed(); });
    StartRoutine(Drive());
}

void HeadlessDriver::Update() {
    // Recorded before the early returns below, so the report has its peak heat even when nobody
    // listens to the progress.
    auto* police = Core::PolicePresenceService::Instance();
    if (police && police->IsActive()) _peakHeat = std::max(_peakHeat, police->Heat());
    if (!onProgress) return;
    auto* hub = Core::GameManager::Instance();
    if (!hub || !hub->CurrentSession()) return;
    const auto& session = *hub->CurrentSession();
    const char* phase = hub->CurrentState() == Core::GameState::VaultEvent ? "Vault"
                        : session.CurrentPhase == Core::RunPhase::Escape   ? "Escape"
                                                                           : "Approach";
    onProgress(phase, session.ProgressPercent(), police && police->IsActive() ? police->Heat() : 0.0f,
               session.GoldEarned);
}

// Zero outside InRun, so the runner stands still while a route is generated and during the vault
// sequence. In a surge the Intervals style outruns the police but never drops below its pace: at
// pace 2.5, a work speed of 3.0 gives 3.3, while 2.0 would give 2.2 and so stays at 2.5.
float HeadlessDriver::RunnerSpeed() const {
    auto* hub = Core::GameManager::Instance();
    if (!hub || hub->CurrentState() != Core::GameState::InRun || !hub->CurrentSession()) return 0.0f;
    if (settings.runner == RunnerStyle::Steady) return settings.pace;
    auto* police = Core::PolicePresenceService::Instance();
    if (police && police->IsActive() && police->IsSurging())
        return std::max(settings.pace, police->WorkSpeedMs() * WorkSegmentSpeedMargin);
    return settings.pace;
}

// Exit codes: 1 without a hub, 3 when a route fails, which also stops the remaining runs, and 4
// after a quit run. A quit does not stop the loop, so a later route failure replaces 4 with 3; a
// caught run leaves the code alone.
Engine::Routine HeadlessDriver::Drive() {
    co_await WaitAtMost(settings.maxWaitSeconds, [] {
        auto* hub = Core::GameManager::Instance();
        return hub && hub->CurrentState() == Core::GameState::MainMenu;
    });
    if (!Core::GameManager::Instance()) {
        Engine::Log::Error("[HeadlessDriver] The Game scene did not come up.");
        _exitCode = 1;
        _finished = true;
        co_return;
    }
    for (int run = 0; run < settings.runs; ++run) {
        co_await PlayOneRun();
        if (_reports.empty() || _reports.back().result == "route_failed") {
            _exitCode = 3;
            break;
        }
        if (_reports.back().result == "quit") _exitCode = 4;
    }
    _finished = true;
}

// Every way out publishes exactly one report, because Drive judges the run by the last entry of
// `_reports`.
Engine::Routine HeadlessDriver::PlayOneRun() {
    // Must be cleared first: EndRun ignores any result while this is still set from the run
    // before.
    _runOver = false;
    _catches = 0;
    _peakHeat = 0.0f;
    _current = RunReport{};
    _current.tier = Core::ToString(settings.tier);
    _current.mode = Core::ToString(settings.mode);
    _current.seed = settings.seed;

    co_await WaitAtMost(settings.maxWaitSeconds, [] {
        auto* gps = Location::GpsLocationService::Instance();
        return gps && gps->IsReady();
    });
    auto* hub = Core::GameManager::Instance();
    if (!hub) {
        EndRun("route_failed");
        PublishReport(nullptr);
        co_return;
    }
    bool routeGenerated = false;
    // Subscribed before the request, so an event raised during the call itself is not missed. The
    // handler writes to a local of this routine and is therefore dropped as soon as the wait is
    // over.
    Engine::Subscription routeGeneratedSubscription =
        hub->OnRouteGenerated.Subscribe(this, [&routeGenerated] { routeGenerated = true; });
    hub->StartRouteGeneration(settings.tier, settings.mode);
    // No limit of our own: every route request ends by its time-out, and then the search ends.
    co_await Engine::WaitUntil([&routeGenerated] {
        auto* h = Core::GameManager::Instance();
        return routeGenerated || !h || h->CurrentState() != Core::GameState::GeneratingRoute;
    });
    routeGeneratedSubscription.Reset();
    // Fetched again because the hub may have gone away during the wait.
    hub = Core::GameManager::Instance();
    if (!routeGenerated || !hub || !hub->CurrentSession()) {
        if (hub && hub->CurrentState() == Core::GameState::GeneratingRoute) hub->GoToMainMenu();
        EndRun("route_failed");
        PublishReport(nullptr);
        co_return;
    }

    std::shared_ptr<Core::RunSession> session = hub->CurrentSession();
    // The report takes the mode the session really has, in place of the requested one.
    _current.mode = Core::ToString(session->Mode);
    if (runnerLocation) {
        std::vector<Engine::GeoPoint> path;
        path.reserve(session->RouteWaypoints.size());
        for (const auto& p : session->RouteWaypoints) path.push_back({p.Latitude, p.Longitude});
        runnerLocation->SetPath(std::move(path));
    }
    // Comes after route generation, whose state changes are not part of the run, and before
    // StartRun, so that no change made by starting is lost. A main menu state seen while
    // subscribed would end the run.
    SubscribeToRun();
    hub->StartRun();
    const double runStartedAt = Engine::Time::timeAsDouble();
    co_await Engine::WaitUntil([this, runStartedAt] {
        return _runOver || Engine::Time::timeAsDouble() - runStartedAt >= settings.maxRunSeconds;
    });
    if (!_runOver) {
        Engine::Log::Warning("[HeadlessDriver] The run did not end in time — quitting it.");
        // The subscriptions are still live here. If the abort announces the main menu at once,
        // OnStateChanged sets the result first and the EndRun below does nothing.
        if (auto* h = Core::GameManager::Instance()) h->AbortRun();
        EndRun("quit");
    }
    UnsubscribeFromRun();
    PublishReport(session.get());
    // Only a finished run is still on its result state here; an aborted one is already back at the
    // menu.
    if (auto* h = Core::GameManager::Instance(); h && h->CurrentState() == Core::GameState::RunFinished) h->PlayAgain();
    // One frame in the main menu, as a player would need to press the button again.
    co_await Engine::NextFrame();
}

// Stands in for the player's vault screen: loot first, gold after 0.3 s, escape after a further
// 2.5 s, 2.8 s in all. The hub is looked up anew after each wait since it may be gone by then. The
// flag keeps a repeated VaultEvent from starting a second sequence, and is cleared before the hub
// moves on.
Engine::Routine HeadlessDriver::PlayVaultSequence() {
    _vaultSequenceRunning = true;
    if (auto* hub = Core::GameManager::Instance()) hub->PrepareVaultLoot();
    co_await Engine::WaitForSecondsRealtime(VaultGoldDelaySeconds);
    if (auto* hub = Core::GameManager::Instance()) hub->AssignVaultGold();
    co_await Engine::WaitForSecondsRealtime(VaultSequenceSeconds - VaultGoldDelaySeconds);
    _vaultSequenceRunning = false;
    if (auto* hub = Core::GameManager::Instance()) hub->TransitionToEscape();
}

// Both police events feed the same counter, so a first catch followed by a forced end makes 2, the
// count OnStateChanged needs to call the run caught.
void HeadlessDriver::SubscribeToRun() {
    if (auto* hub = Core::GameManager::Instance()) {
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

void HeadlessDriver::OnStateChanged(Core::GameState state) {
    if (_runOver) return;
    switch (state) {
        case Core::GameState::VaultEvent:
            if (!_vaultSequenceRunning) StartRoutine(PlayVaultSequence());
            break;
        case Core::GameState::RunFinished:
            EndRun("finished");
            break;
        // Relies on the forced end being counted before the hub announces the menu; with a count
        // of 1 the same abort would be reported as "quit".
        case Core::GameState::MainMenu:
            // The hub returns to the main menu only on an abort: the second catch.
            EndRun(_catches >= 2 ? "caught" : "quit");
            break;
        default:
            break;
    }
}

// The first result wins, so whatever the hub announces later cannot overwrite it.
void HeadlessDriver::EndRun(const char* result) {
    if (_runOver) return;
    _runOver = true;
    _current.result = result;
}

// With a null session the route and run figures keep the zeros set at the start of the run.
void HeadlessDriver::PublishReport(const Core::RunSession* session) {
    // NOTE: the hub drops its session before it announces the main menu, so the figures come
    // from the session this driver kept for the run.
    _current.catches = _catches;
    _current.peak_heat = _peakHeat;
    if (session) {
        _current.route_length_m = session->RouteLengthMeters;
        _current.distance_m = session->DistanceCoveredMeters;
        _current.elapsed_s = session->ElapsedSeconds;
        // Gold gathered in a run that was caught or quit is reported as 0.
        _current.gold_earned = _current.result == "finished" ? session->GoldEarned : 0;
    }
    if (auto* profile = Core::PlayerProfileService::Instance()) _current.wallet_gold = profile->Balance();
    _reports.push_back(_current);
    // The listener gets a reference into `_reports`, which the next push_back may invalidate, so
    // it must copy what it wants to keep.
    if (onRunEnded) onRunEnded(_reports.back());
}

}  // namespace Orvanta::App
