/*
 * Carries the menu's button presses to the transition and the hub, and answers the hub's events by
 * closing or resetting the menu. A generate press sends the chosen tier and mode to the hub. When
 * the route is ready, the transition gets a callback that runs after the close and starts the run,
 * by way of the countdown if one is set. A return to the main menu during the close stops it, and
 * the callback is then dropped, so no run starts.
 */
#include "Scripts/UI/MainMenuController.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/UI/CountdownController.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/RunModeSelector.h"

namespace Orvanta::UI {

void MainMenuController::Awake() {
    if (mainMenuOverlay) mainMenuOverlay->SetActive(true);
    if (mainMenu) mainMenu->SetActive(true);
    ResolveRunModeSelector();
}

void MainMenuController::Start() {
    // Subscribing waits until Start; a missing hub costs a warning and leaves the gold label
    // working.
    if (auto* hub = Core::GameManager::Instance()) {
        _routeGenerated = hub->OnRouteGenerated.Subscribe(this, &MainMenuController::HandleRouteGenerated);
        _stateChanged = hub->OnStateChanged.Subscribe(this, &MainMenuController::HandleStateChanged);
    } else {
        Engine::Log::Warning("[MainMenuController] GameManager not found.");
    }
    if (auto* profile = Core::PlayerProfileService::Instance()) {
        _balanceChanged = profile->OnBalanceChanged.Subscribe(this, &MainMenuController::UpdateGoldLabel);
        // Fills the label at once instead of waiting for the first balance change.
        UpdateGoldLabel(profile->Balance());
    }
}

RunModeSelector* MainMenuController::ResolveRunModeSelector() {
    // Searches the scene just while the reference is empty and keeps what it finds, so a selector
    // missing at Awake can still be found at a later press.
    if (!runModeSelector) runModeSelector = Engine::FindFirstObjectByType<RunModeSelector>();
    return runModeSelector.Get();
}

void MainMenuController::OnStartMissionPressed() {
    if (transition) transition->ShowRouteSetup();
}

void MainMenuController::OnGenerateRoutePressed() {
    // An unset selector and a selector without a choice both give nullopt and end at the warning.
    // The mode is treated differently: without a selector it falls back to Standard.
    const std::optional<Core::MissionTier> tier = tierSelector ? tierSelector->SelectedTier() : std::nullopt;
    if (!tier) {
        Engine::Log::Warning("[MainMenuController] No tier selected.");
        return;
    }
    const RunModeSelector* modes = ResolveRunModeSelector();
    const Core::RunMode mode = modes ? modes->SelectedMode() : Core::RunMode::Standard;
    // Every press is forwarded: whether a second one while a route is being fetched counts is the hub's call.
    if (auto* hub = Core::GameManager::Instance()) hub->StartRouteGeneration(*tier, mode);
}

void MainMenuController::OnBackPressed() {
    if (transition) transition->ShowMainMenu();
    // Comes after the animation has started: if the hub answers with the MainMenu state,
    // HandleStateChanged snaps to the final layout.
    if (auto* hub = Core::GameManager::Instance()) hub->GoToMainMenu();
}

void MainMenuController::HandleRouteGenerated() {
    // Chosen now: the countdown, when there is one, starts the run once the menu has left the screen.
    std::function<void()> action = &MainMenuController::StartRun;
    if (countdown)
        action = [countdown = countdown] {
            // Tested again because this runs when the close has ended, not when the callback was
            // made.
            if (countdown) countdown->StartCountdown(&MainMenuController::StartRun);
        };
    if (transition)
        transition->CloseMenu(std::move(action));
    else
        action();
}

void MainMenuController::StartRun() {
    if (auto* hub = Core::GameManager::Instance()) hub->StartRun();
}

void MainMenuController::HandleStateChanged(Core::GameState state) {
    if (state == Core::GameState::MainMenu && transition) transition->ResetToInitialState();
}

void MainMenuController::UpdateGoldLabel(int balance) {
    if (goldBalanceLabel) goldBalanceLabel->SetText(Engine::Format("{0:N0}", balance));
}

}  // namespace Orvanta::UI
