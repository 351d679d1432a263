// The developer overlay's key on the desktop plays the overlay's three-finger double tap: it opens
// the overlay and touches nothing of the screen beneath, on every tab.
#include <gtest/gtest.h>

#include "App/Scenes/OverlayKeyShortcut.h"
#include "App/Scenes/ScreenControls.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Input/Input.h"
#include "Scripts/UI/DebugMenuController.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"
#include "Scripts/UI/TabBarController.h"
#include "Tests/Support/GameSceneFixture.h"

namespace {

class OverlayKey : public Tests::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        ConfirmDisclaimer();
    }
};

TEST_F(OverlayKey, OpensTheOverlayWithoutTouchingTheScreenBeneath) {
    constexpr int SkillsTab = 2;
    controls->tabBar->SelectTab(SkillsTab);
    game->Runner().RunFrames(60);
    Engine::ScriptedInput::KeyPress(Orvanta::App::DeveloperOverlayKey);
    game->Runner().RunFrames(60);
    const Orvanta::UI::DebugMenuController* overlay = Orvanta::UI::DebugMenuController::Instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsOpen());
    ASSERT_TRUE(controls->nodeSheet);
    EXPECT_FALSE(controls->nodeSheet->gameObject().activeSelf()) << "no node was tapped under the overlay";
    EXPECT_EQ(controls->tabBar->ActiveTab(), SkillsTab);
}

}  // namespace
