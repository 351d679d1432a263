#include "Scripts/UI/BackButtonController.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Button.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Feedback/FeedbackPanelController.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Scripts/UI/DebugMenuController.h"
#include "Scripts/UI/GoldCheatPanelController.h"
#include "Scripts/UI/MainMenuController.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/PauseDialogController.h"
#include "Scripts/UI/RunHUDController.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"

namespace Orvanta::UI {

namespace {

bool Shown(const Engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Presses the button as a tap would, when a player could tap it now.
bool PressIfShown(Engine::Button* button) {
    if (!button || !Shown(&button->gameObject()) || !button->interactable()) return false;
    button->Press();
    return true;
}

bool DeveloperOverlayBack() {
    DebugMenuController* overlay = DebugMenuController::Instance();
    if (!overlay || !overlay->IsOpen()) return false;
    if (Feedback::FeedbackPanelController* form = overlay->_feedbackPanel.Get();
        form && Shown(form->_feedbackPanelRoot.Get())) {
        // The second stage steps back to the first (while a report is being sent its back button
        // takes no press, and neither does Escape); the first stage's close closes the overlay.
        if (Shown(form->_stage2Panel.Get())) {
            PressIfShown(form->_backButton.Get());
            return true;
        }
    } else if (GoldCheatPanelController* gold = overlay->_goldCheatPanel.Get();
               gold && Shown(gold->_goldCheatPanelRoot.Get()) && PressIfShown(gold->_backButton.Get())) {
        return true;
    }
    overlay->Close();
    return true;
}

bool NodeSheetBack() {
    auto* sheet = Engine::FindFirstObjectByType<SkillTreeBottomSheet>();
    if (!sheet || !sheet->Node() || !Shown(sheet->_sheetPanel.Get())) return false;
    sheet->Close();
    return true;
}

bool OverviewBack() {
    auto* overview = Engine::FindFirstObjectByType<Map::MinimapOverlayController>();
    if (!overview || !overview->IsOpen()) return false;
    overview->CloseOverview();
    return true;
}

bool RunBack() {
    Core::GameManager* hub = Core::GameManager::Instance();
    if (!hub || hub->CurrentState() != Core::GameState::InRun) return false;
    auto* hud = Engine::FindFirstObjectByType<RunHUDController>();
    if (!hud) return false;
    hud->OnPausePressed();
    return true;
}

// The pause dialog's back is its Continue: the dialog slides away and the run resumes. While
// the dialog is still coming up (or quitting) Continue takes no press, and neither does Escape.
bool PauseBack() {
    Core::GameManager* hub = Core::GameManager::Instance();
    if (!hub || hub->CurrentState() != Core::GameState::Paused) return false;
    auto* dialog = Engine::FindFirstObjectByType<PauseDialogController>();
    if (!dialog || !dialog->IsVisible()) return false;
    dialog->OnContinuePressed();
    return true;
}

bool RouteSetupBack() {
    auto* menu = Engine::FindFirstObjectByType<MainMenuController>();
    if (!menu || !menu->transition || !menu->transition->InRouteSetup()) return false;
    menu->OnBackPressed();
    return true;
}

}  // namespace

bool BackButtonController::GoBack() {
    return DeveloperOverlayBack() || NodeSheetBack() || OverviewBack() || PauseBack() || RunBack() || RouteSetupBack();
}

void BackButtonController::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) GoBack();
}

}  // namespace Orvanta::UI
