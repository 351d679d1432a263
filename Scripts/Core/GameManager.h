#pragma once
// GameManager: the hub of the Game scene. It owns the game state and the current run record,
// moves between states on calls from the screens, the progress tracker and the pursuit, and
// tells the rest of the game about each change through five events.
//
// It does no per-frame work: everything happens inside a call or inside the route search it
// starts. Every state change goes through SetState, which stores the new state before raising
// OnStateChanged, so a handler that reads CurrentState() (or calls back in) sees it already.
// RunAborted is never entered: a quit from the pause dialog and a second catch both return to
// MainMenu.
//
// NOTE: handlers run synchronously inside the raising call and may call back into the hub. A
// run that has ended (finished or aborted) is never paid or counted again, even when a handler
// re-enters FinishRun/AbortRun from inside the hand-off.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/RunCompletionSummary.h"
#include "Scripts/Core/RunMode.h"
#include "Scripts/Core/RunPhase.h"
#include "Scripts/Core/RunSession.h"

namespace Orvanta::Core {

class DemoRouteDefinition;

class GameManager : public Engine::Component {
public:
    // The one hub; absent until a Game scene's hub has awoken, and after it is destroyed.
    static GameManager* Instance() { return s_instance.Get(); }

    // Editor-set: the demo route; when empty it is looked up by name at generation time.
    std::shared_ptr<const DemoRouteDefinition> demoRouteDefinition;

    GameState CurrentState() const { return _currentState; }
    // The run record from route generation until the return to the main menu, or null.
    const std::shared_ptr<RunSession>& CurrentSession() const { return _currentSession; }

    Engine::Event<GameState> OnStateChanged;   // every change of CurrentState
    Engine::Event<RunSession&> OnRunStarted;   // after the state became InRun
    Engine::Event<RunSession&> OnRunFinished;  // after the state became RunFinished; the run is paid
    Engine::Event<> OnRouteGenerated;          // the route is stored and the vault placed
    Engine::Event<RunPhase> OnPhaseChanged;    // the run entered its Escape phase
    // A route could not be made, with the reason to show the player; raised right before the
    // state goes back to MainMenu.
    Engine::Event<const std::string&> OnRouteFailed;

    // Route generation: new session, state GeneratingRoute, then the route search.
    void StartRouteGeneration(MissionTier tier, RunMode mode);
    // Begins the run on the current session: phase Approach, state InRun, OnRunStarted.
    void StartRun();
    void PauseRun();   // InRun -> Paused
    void ResumeRun();  // Paused -> InRun
    // Opens the vault (state VaultEvent) while the session is in its Approach phase.
    void TriggerVaultEvent();
    // Rolls this run's vault loot tier into the session (before the vault sequence shows it).
    void PrepareVaultLoot();
    // Computes and stores the vault gold, switches the phase to Escape, raises OnPhaseChanged.
    void AssignVaultGold();
    // End of the vault sequence: back to InRun.
    void TransitionToEscape();
    void FinishVaultEvent();  // AssignVaultGold, then InRun
    // The loop was closed: experience, pay the gold, hand the summary on, RunFinished, OnRunFinished.
    // Does nothing for a run that has already ended.
    void FinishRun();
    // The player quit or was caught twice: hand the summary on without pay, return to MainMenu.
    // Does nothing for a run that has already ended.
    void AbortRun();
    // Drops the session first, then enters MainMenu.
    void GoToMainMenu();
    void PlayAgain() { GoToMainMenu(); }

    // Experience of a finished run, from the session's target distance and tier.
    static int ComputeXP(const RunSession& session);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class GameManagerTestAccess;

    // What the vault arithmetic needs from the perk service.
    struct VaultPerks {
        bool HasSafecrackerLootRoll = false;
        bool HasDoubleDown = false;
        bool VaultRngFloorRemoved = false;
        float VaultGoldMultiplier = 1.0f;
    };

    void SetState(GameState state);
    void ReplaceSession(std::shared_ptr<RunSession> session);
    void NotifyDailyJobs(bool runFinished);
    RunCompletionSummary BuildSummary(const RunSession& session, bool runFinished) const;
    void AddMissingRunComponents();

    // --- route generation ---------------------------------------------------
    void StartDemoRouteGeneration(RunMode mode);
    // The route search for a career tier; plugs in the routing service's loop requests.
    Engine::Routine GenerateRouteRoutine(std::shared_ptr<RunSession> session, double startLatitude,
                                         double startLongitude);
    bool TryReadGpsStart(double& latitude, double& longitude) const;
    // Ends the running loop search and its request at once; nothing of theirs arrives later.
    void StopRouteSearch();
    // Logs `reason`, tells OnRouteFailed `shown` (the reason itself when empty) and goes home.
    void OnRouteError(const std::string& reason, const std::string& shown = {});

    // --- route search, demo route and vault placement (GameManagerRouteGeneration.cpp) -----
    // The demo tier's fixed route: a new session on it, then route received. No GPS, no web call.
    void BeginDemoRoute(RunMode mode);
    // The editor-set definition, else the data asset "DemoRouteDefinition", else the run-time one
    // built earlier, else one built now from the GPX text asset "Demo/DemoRoute"; null when none.
    std::shared_ptr<const DemoRouteDefinition> ResolveDemoRouteDefinition();
    // Up to four loop requests from the start, narrowing on the tier's range; ends in route
    // received (the fitting or the closest loop) or the route error. Ends at once when `session`
    // is no longer the current one.
    Engine::Routine GenerateRouteWithBinarySearch(std::shared_ptr<RunSession> session, double startLatitude,
                                                  double startLongitude);
    // What one loop request delivered: the loop, or the reason it failed.
    struct RouteAnswer {
        std::optional<std::vector<GpsCoordinate>> route;
        std::string error = "no answer";
    };
    void OnRouteReceived(std::vector<GpsCoordinate> waypoints);
    void OnRouteReady();  // vault placement, then OnRouteGenerated
    // The easy pace the vault placement uses: the calibration service's, 2.0 m/s without one.
    static float VaultPlacementEasyPaceMs();

public:
    // The first waypoint (from 1) whose cumulative float32 length reaches `targetMeters`; the last
    // index when none does; 1 for fewer than two waypoints.
    static int VaultIndexAtDistance(const std::vector<GpsCoordinate>& waypoints, float targetMeters);

private:
    // --- services this hub reads; each is skipped when that service is absent --------
    bool ReadVaultPerks(VaultPerks& perks) const;

    GameState _currentState = GameState::MainMenu;
    std::shared_ptr<RunSession> _currentSession;
    std::shared_ptr<const DemoRouteDefinition> _runtimeDemoRoute;
    bool _vaultLootPrepared = false;  // PrepareVaultLoot ran since the run began
    bool _runEnded = false;           // the current session's run was finished or aborted
    Engine::RoutineHandle _routeSearch;
    Engine::RoutineHandle _routeRequest;  // the search's loop request in flight, if any

    static inline Engine::InstanceSlot<GameManager> s_instance;
};

}  // namespace Orvanta::Core
