#pragma once
// HeadlessDriver: plays the main menu for the headless main job, and taps the screens a player taps.
//
// It starts each run through the main menu as a player does: it taps the tier's card and the
// mode's toggle, the start button and the route setup's generate button; the menu closes, runs
// the countdown screen, whose end starts the run. It presses the HUD's pause button and the
// dialog's continue button once per run when asked, lets the vault sequence play and call the
// hub itself, taps the result screen's home button once its intro has settled (logging the texts
// the screen shows first) — each tap a touch, as a player's — steers the simulated runner's speed, and reports every
// ended run. It reads the game only through the public operations and events of the hub, the pursuit, the progression
// services and the screens.
//
// Before the first run it confirms the disclaimer; after each run, with `claimJobs`, it taps the
// claim buttons of the finished daily jobs on the missions tab (the report follows the claims).
// With a recorder on its object it pictures the menus as a player meets them (the disclaimer, the
// main menu, the skill tree, the route setup, the pause dialog, the tabs after the first run) and
// touches nothing while a picture is being taken.
//
// Like the menu, it plays only a tier that is open and a mode that is unlocked; a closed one ends
// the job before any run with exit status 2 and a message naming the skill node that opens it (`unlockAll` first
// unlocks every node, as the developer cheat does). A run whose wallet saves failed is reported
// as not saved, and the job's status is then 5.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "App/CommandLine.h"
#include "App/ExitStatus.h"
#include "App/GameStart.h"
#include "App/Headless/RunReport.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/RunSession.h"

namespace Orvanta::App {

class HeadlessDriver : public Engine::Component {
public:
    struct Settings {
        Core::MissionTier tier = Core::MissionTier::DemoRun;
        Core::RunMode mode = Core::RunMode::Standard;
        int runs = 1;
        float pace = 2.5f;
        RunnerStyle runner = RunnerStyle::Intervals;
        uint32_t seed = 0;
        bool unlockAll = false;
        std::vector<std::string> buy;   // skill nodes bought through the node sheet before the first run
        bool claimJobs = false;         // claim the finished daily jobs on the missions tab after each run
        float maxWaitSeconds = 120.0f;  // for the hub, a GPS fix or a route
        // Once per run, at this run time (seconds), the HUD's pause button and then the dialog's
        // continue button are pressed; none when empty.
        std::optional<float> pauseAtSeconds;
    };

    // Run time after which a run on a loop of this length is quit: the whole loop at the
    // slowest speed a run may drop to, plus the vault sequence.
    static double RunTimeLimitSeconds(double routeLengthMeters, float pace);

    // The progress phase while the route is being fetched (no figures yet).
    static constexpr const char* FetchingRoutePhase = "fetching route";

    Settings settings;
    Engine::SimulatedRunnerLocation* runnerLocation = nullptr;  // owned by the location service slot
    std::function<void(const RunReport&)> onRunEnded;
    std::function<void(const char* phase, float progress, float heat, int gold)> onProgress;

    bool IsFinished() const { return _finished; }
    int ExitCode() const { return _exitCode; }
    const std::string& Error() const { return _error; }  // why the job ended early; empty otherwise
    const std::vector<RunReport>& Reports() const { return _reports; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The runner's speed for this frame, from the pursuit's current segment.
    float RunnerSpeed() const;

private:
    Engine::Routine Drive();
    Engine::Routine PlayOneRun();
    Engine::Routine PauseAndContinueOnce();
    Engine::Routine LeaveResultScreen();  // a tap on the result screen's home button
    void LogResultScreen();               // one line of the texts the result screen shows
    // The missions and statistics tabs after a run: their pictures once, the claims each time.
    Engine::Routine VisitMenuTabs();
    void OnStateChanged(Core::GameState state);
    void OnCaught() { ++_catches; }  // a counted catch: the first (OnCaught) or the second (OnRunForcedEnd)
    void SubscribeToRun();
    void UnsubscribeFromRun();
    void EndRun(const char* result);
    void PublishReport(const Core::RunSession* session);
    void UnlockAllNodes();
    std::string ClosedTierError() const;  // empty when the tier is open
    std::string ClosedModeError() const;  // empty when the mode is unlocked
    // Asks for a picture of `moment` the first time it is reached; false when none is taken.
    bool CaptureOnce(const char* moment);
    Engine::WaitUntil PicturesTaken() const;  // until no picture is being taken

    bool _finished = false;
    int _exitCode = ExitOk;
    std::string _error;
    int _failedSavesReported = 0;
    std::vector<std::string> _nodesBought;  // since the previous report
    std::vector<RunReport> _reports;
    std::set<std::string> _captured;

    // Per run.
    bool _runOver = false;
    int _catches = 0;
    float _peakHeat = 0.0f;
    RunReport _current;
    Engine::Subscription _hubStateChanged;
    Engine::Subscription _policeCaught;
    Engine::Subscription _policeForcedEnd;
};

// The driver's settings from the command line and the job's seed. With pictures, each run is
// paused once for the pause dialog's picture unless the command line pauses it already.
HeadlessDriver::Settings DriverSettings(const CommandLineOptions& options, uint32_t seed);

// Adds the headless driver to a booted game, on an object that survives the load of Game; it
// steers the game's simulated runner.
HeadlessDriver& AddHeadlessDriver(GameStart& game, const HeadlessDriver::Settings& settings);

}  // namespace Orvanta::App
