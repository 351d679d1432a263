// Escape as the phone's back button on the real Game scene: each screen that has a back action
// takes it, one screen per press, the topmost first.
#include <gtest/gtest.h>

#include <string>

#include "App/Scenes/DeveloperOverlay.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Button.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Feedback/FeedbackPanelController.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Scripts/UI/DebugMenuController.h"
#include "Scripts/UI/GoldCheatPanelController.h"
#include "Scripts/UI/MainMenuController.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/PauseDialogController.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"
#include "Tests/Support/GameManagerTestAccess.h"
#include "Tests/Support/GameSceneFixture.h"

namespace {

using Engine::KeyCode;
using Engine::ScriptedInput;
using Orvanta::Core::GameManager;
using Orvanta::Core::GameState;

// Presses Escape in the real Game scene and checks that each press takes back one step only. A
// test brings up a screen through the controllers' or the hub's own calls, lets frames run until
// it has settled, asserts that it is open, and only then presses Escape and reads what is left.
// The controllers are looked up in the running scene, and one press starts from where the last one
// ended, so the steps within a test cannot be reordered.
class BackButton : public Tests::GameSceneFixture {
protected:
    void Escape() {
        ScriptedInput::KeyPress(KeyCode::Escape);
        Seconds(1.0f);  // the press, and the screen's transition played out
    }
    // The developer overlay, opened by its key (which plays its three-finger double tap).
    void OpenDeveloperOverlay() {
        ScriptedInput::KeyPress(Orvanta::App::DeveloperOverlayKey);
        Seconds(0.5f);
    }
    // A failed ASSERT returns from this helper only: a null button is not pressed, but the calling
    // test carries on. The macro also requires the function to return void.
    static void Press(Engine::Button* button) {
        ASSERT_TRUE(button);
        button->Press();
    }
};

TEST_F(BackButton, TheRouteSetupGoesBackToTheMenu) {
    auto* menu = Engine::FindFirstObjectByType<Orvanta::UI::MainMenuController>();
    ASSERT_TRUE(menu && menu->transition);
    menu->OnStartMissionPressed();
    Seconds(1.0f);
    ASSERT_TRUE(menu->transition->InRouteSetup());
    Escape();
    EXPECT_FALSE(menu->transition->InRouteSetup());
    EXPECT_TRUE(InMenu());
    Escape();  // nothing left to go back from: the menu stays
    EXPECT_TRUE(InMenu());
}

TEST_F(BackButton, TheNodeSheetCloses) {
    // Inactive objects are included in the search because the sheet may be hidden until a node is
    // shown.
    auto* sheet =
        Engine::FindFirstObjectByType<Orvanta::UI::SkillTreeBottomSheet>(Engine::FindObjectsInactive::Include);
    auto* tree = Orvanta::Core::SkillTreeService::Instance();
    ASSERT_TRUE(sheet && tree && tree->Definition());
    const auto* node = tree->Definition()->GetNode("street_sweep");
    ASSERT_TRUE(node);
    // The Skills tab first, as a player gets to the tree.
    for (Engine::Button* button : Engine::FindObjectsByType<Engine::Button>())
        if (button->gameObject().name() == "SkillTreeTab") button->Press();
    Seconds(1.0f);
    sheet->Show(node, tree, nullptr);
    Seconds(1.0f);
    // Shows that the sheet really holds the node, so the null after Escape can only come from
    // closing it.
    ASSERT_EQ(sheet->Node(), node);
    Escape();
    EXPECT_EQ(sheet->Node(), nullptr);
}

TEST_F(BackButton, TheDeveloperOverlaysFormsStepBackThenTheOverlayCloses) {
    OpenDeveloperOverlay();
    auto* overlay = Orvanta::UI::DebugMenuController::Instance();
    ASSERT_TRUE(overlay && overlay->IsOpen());
    Orvanta::Feedback::FeedbackPanelController* form = overlay->_feedbackPanel.Get();
    ASSERT_TRUE(form);
    // Two presses lead to the second stage: the overlay's button opens the form, and the form's
    // own button picks the kind of report.
    Press(overlay->_bugReportButton.Get());
    Press(form->_bugButton.Get());
    Seconds(0.2f);
    ASSERT_TRUE(form->_stage2Panel->activeInHierarchy());
    Escape();  // the form's second stage goes back to its first
    EXPECT_FALSE(form->_stage2Panel->activeInHierarchy());
    EXPECT_TRUE(form->_stage1Panel->activeInHierarchy());
    EXPECT_TRUE(overlay->IsOpen());
    Escape();  // the overlay closes, as the first stage's close button does
    EXPECT_FALSE(form->_feedbackPanelRoot->activeInHierarchy());
    EXPECT_FALSE(overlay->IsOpen());

    // The first half ended with the overlay closed, so it is opened again for the gold panel. The
    // pointer from before is still used: closing hides the overlay and does not destroy it.
    OpenDeveloperOverlay();
    ASSERT_TRUE(overlay->IsOpen());
    Press(overlay->_goldCheatButton.Get());
    Seconds(0.2f);
    Orvanta::UI::GoldCheatPanelController* gold = overlay->_goldCheatPanel.Get();
    ASSERT_TRUE(gold && gold->_goldCheatPanelRoot->activeInHierarchy());
    Escape();  // the gold panel's back: the overlay's main panel
    EXPECT_FALSE(gold->_goldCheatPanelRoot->activeInHierarchy());
    EXPECT_TRUE(overlay->_mainPanel->activeInHierarchy());
    EXPECT_TRUE(overlay->IsOpen());
    Escape();
    EXPECT_FALSE(overlay->IsOpen());
}

TEST_F(BackButton, InARunItClosesTheOverviewFirstThenPausesThenContinues) {
    GameManager* hub = GameManager::Instance();
    auto session = Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, Orvanta::Core::MissionTier::QuickJob,
                                                                     Orvanta::Core::RunMode::Standard, 2000.0f);
    // The session is given its route directly, with no generation or countdown: three points, the
    // vault being the middle one.
    session->RouteWaypoints = {{52.0, 13.0}, {52.01, 13.0}, {52.0, 13.01}};
    session->VaultWaypointIndex = 1;
    hub->StartRun();
    Seconds(1.0f);
    auto* overview = Engine::FindFirstObjectByType<Orvanta::Map::MinimapOverlayController>();
    ASSERT_TRUE(overview);
    overview->OpenOverview();
    Seconds(0.5f);
    ASSERT_TRUE(overview->IsOpen());
    Escape();
    EXPECT_FALSE(overview->IsOpen());
    // The run must still be going here. If the press that closed the overview also reached the
    // pause, the state would already be Paused.
    EXPECT_EQ(hub->CurrentState(), GameState::InRun) << "one press, one back action";
    Escape();
    EXPECT_EQ(hub->CurrentState(), GameState::Paused);
    auto* dialog = Engine::FindFirstObjectByType<Orvanta::UI::PauseDialogController>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsVisible());
    Escape();
    EXPECT_EQ(hub->CurrentState(), GameState::InRun) << "the dialog's back is its Continue";
    EXPECT_FALSE(dialog->IsVisible());
    // The full order is overview closed, paused, running, paused. This last press shows that
    // continuing through the dialog leaves the back action ready to pause again.
    Escape();
    EXPECT_EQ(hub->CurrentState(), GameState::Paused) << "and the next press pauses again";
}

}  // namespace
