/*
 * Button handlers stay attached from Awake to OnDestroy, while the balance subscription lasts only
 * from Show to Hide. Each cheat press goes to DebugCheatSupport, and both labels take their text
 * from there. Back and close go through the overlay's instance, which decides what is shown next.
 */
#include "Scripts/UI/GoldCheatPanelController.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Debug/DebugCheatSupport.h"
#include "Scripts/UI/DebugMenuController.h"

namespace Orvanta::UI {

using Debugging::DebugCheatSupport;

void GoldCheatPanelController::Awake() {
    Wire(true);
    if (Engine::GameObject* root = _goldCheatPanelRoot.Get()) root->SetActive(false);
}

void GoldCheatPanelController::OnDestroy() {
    Wire(false);
    _balanceChanged.Reset();
}

// One list serves attaching and detaching, so a button added here is covered by both. Empty
// references are skipped, which lets a panel lack some of its buttons.
void GoldCheatPanelController::Wire(bool add) {
    using Self = GoldCheatPanelController;
    const auto wire = [&](const Engine::Ref<Engine::Button>& button, void (Self::*method)()) {
        if (Engine::Button* b = button.Get()) {
            if (add)
                b->onClick.Add(this, method);
            else
                b->onClick.Remove(this, method);
        }
    };
    wire(_add1kButton, &Self::Add1k);
    wire(_add10kButton, &Self::Add10k);
    wire(_add50kButton, &Self::Add50k);
    wire(_resetButton, &Self::ResetProfile);
    wire(_unlockAllButton, &Self::UnlockAll);
    wire(_demoRunToggleButton, &Self::ToggleDemoRun);
    wire(_backButton, &Self::Back);
    wire(_closeButton, &Self::CloseOverlay);
}

void GoldCheatPanelController::Show() {
    if (Engine::GameObject* root = _goldCheatPanelRoot.Get()) root->SetActive(true);
    _shown = true;
    // Both labels are drawn directly, so they are filled even when no profile service exists to
    // subscribe to.
    RedrawBalance();
    RedrawToggle();
    // Show may run twice without a Hide between; the old subscription is dropped before a new one
    // is made.
    _balanceChanged.Reset();
    if (Core::PlayerProfileService* profile = Core::PlayerProfileService::Instance())
        _balanceChanged = profile->OnBalanceChanged.Subscribe(this, [this](int) { RedrawBalance(); });
}

void GoldCheatPanelController::Hide() {
    if (Engine::GameObject* root = _goldCheatPanelRoot.Get()) root->SetActive(false);
    _shown = false;
    _balanceChanged.Reset();
}

// The gold buttons redraw nothing themselves: the label follows through the subscription made in
// Show.
void GoldCheatPanelController::Add1k() { DebugCheatSupport::AddGold(1000); }
void GoldCheatPanelController::Add10k() { DebugCheatSupport::AddGold(10000); }
void GoldCheatPanelController::Add50k() { DebugCheatSupport::AddGold(50000); }

void GoldCheatPanelController::ResetProfile() {
    DebugCheatSupport::ResetProfile();
    RedrawBalance();  // a reset may leave the balance where it was, and then announces nothing
}

void GoldCheatPanelController::UnlockAll() { DebugCheatSupport::UnlockAllSkillNodes(); }

void GoldCheatPanelController::ToggleDemoRun() {
    DebugCheatSupport::ToggleDemoRun();
    // The switch has no subscription behind it, so its label is redrawn by hand after each toggle.
    RedrawToggle();
}

void GoldCheatPanelController::Back() {
    // Without an overlay instance the press does nothing.
    if (DebugMenuController* overlay = DebugMenuController::Instance()) overlay->ShowMainPanel();
}

void GoldCheatPanelController::CloseOverlay() {
    if (DebugMenuController* overlay = DebugMenuController::Instance()) overlay->Close();
}

void GoldCheatPanelController::RedrawBalance() {
    if (_balanceLabel) _balanceLabel->SetText(DebugCheatSupport::BalanceText());
}

void GoldCheatPanelController::RedrawToggle() {
    if (_demoRunToggleLabel) _demoRunToggleLabel->SetText(DebugCheatSupport::DemoRunToggleText());
}

}  // namespace Orvanta::UI
