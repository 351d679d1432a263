// The Game scene's ScreenControls: every control a finger touches is there, and each is the
// control the player sees doing its job.
#include <gtest/gtest.h>

#include "App/Scenes/ScreenControls.h"
#include "Engine/Core/GameObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ScrollRect.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/UI/DisclaimerController.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/MissionsTabController.h"
#include "Scripts/UI/RunModeOption.h"
#include "Scripts/UI/RunModeSelector.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"
#include "Scripts/UI/SkillTreeView.h"
#include "Scripts/UI/TabBarController.h"
#include "Scripts/UI/TabContentSlider.h"
#include "Tests/Support/GameSceneFixture.h"

namespace {

using Orvanta::App::ScreenControls;

// Both cases look at the loaded Game scene through `controls`, the set of references that other
// scene tests use to reach buttons, panels and selectors. The first case establishes that the
// references are filled and of the right kind; the second compares them by address with what the
// tab bar, the node sheet and the mode selector hold themselves, so that a look-alike object would
// not pass. It ends with one real press, to show that the start button is wired to the route
// setup.
class GameSceneControls : public Tests::GameSceneFixture {
protected:
    GameSceneControls() : GameSceneFixture(5) {}
};

TEST_F(GameSceneControls, EveryControlAFingerTouchesIsThere) {
    // Each button is paired with a readable name, which the loop below prints for a missing one.
    const struct {
        const char* name;
        const Engine::Button* button;
    } buttons[] = {{"disclaimer's confirm", controls->disclaimerConfirm.Get()},
                   {"start mission", controls->startMission.Get()},
                   {"generate route", controls->generateRoute.Get()},
                   {"back", controls->back.Get()},
                   {"node sheet's unlock", controls->unlockNode.Get()},
                   {"node sheet's close", controls->closeSheet.Get()},
                   {"pause", controls->pause.Get()},
                   {"overview", controls->overview.Get()},
                   {"continue", controls->continueRun.Get()},
                   {"quit", controls->quitRun.Get()},
                   {"play again", controls->playAgain.Get()},
                   {"back to home", controls->backToHome.Get()}};
    // Expected and not asserted, so that one run names all the missing buttons together.
    for (const auto& [name, button] : buttons) EXPECT_NE(button, nullptr) << name;
    EXPECT_NE(controls->disclaimer.Get(), nullptr);
    EXPECT_NE(controls->missionsTab.Get(), nullptr);
    EXPECT_NE(controls->skillTree.Get(), nullptr);
    EXPECT_NE(controls->skillTreeScroll.Get(), nullptr);
    EXPECT_NE(controls->nodeSheet.Get(), nullptr);
    // Asserted, unlike the checks above, because the toggles are read through just below.
    ASSERT_NE(controls->ghostToggle.Get(), nullptr);
    ASSERT_NE(controls->hotToggle.Get(), nullptr);
    EXPECT_EQ(controls->ghostToggle->mode, Orvanta::Core::RunMode::GhostProtocol);
    EXPECT_EQ(controls->hotToggle->mode, Orvanta::Core::RunMode::HotJob);
    // One card for each mission tier; a tier added to the game without a card in the menu fails
    // here.
    ASSERT_EQ(controls->tierCards.size(), static_cast<size_t>(Orvanta::Core::MissionTierCount));
    for (const auto& card : controls->tierCards) {
        ASSERT_NE(card.Get(), nullptr);
        // Being a direct child of the tier selector tells the menu's own cards from tier options
        // placed elsewhere in the scene.
        EXPECT_EQ(card->transform().parent(), &controls->tierSelector->transform()) << "a card of the menu's strip";
    }
}

TEST_F(GameSceneControls, TheControlsAreTheOnesTheScreensAnswer) {
    // The tab bar shows the four panels, in the order of its items.
    ASSERT_TRUE(controls->tabBar && controls->tabBar->contentSlider);
    const auto& panels = controls->tabBar->contentSlider->panels;
    // The size is asserted first because the next lines index up to 3. The order matters as much
    // as the panels: a tab's index picks its panel, so two swapped entries would open the wrong
    // screen.
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[0].Get(), controls->playPanel.Get());
    EXPECT_EQ(panels[1].Get(), controls->missionsPanel.Get());
    EXPECT_EQ(panels[2].Get(), controls->skillTreePanel.Get());
    EXPECT_EQ(panels[3].Get(), controls->statsPanel.Get());
    // The missions controller sits on the panel object itself, so the tab that slides in and the
    // controller that fills it are one object.
    EXPECT_EQ(&controls->missionsTab->gameObject(), controls->missionsPanel.Get());

    // The sheet's buttons are the sheet's own.
    EXPECT_EQ(controls->nodeSheet->_unlockButton.Get(), controls->unlockNode.Get());
    EXPECT_EQ(controls->nodeSheet->_closeButton.Get(), controls->closeSheet.Get());

    // The toggles set the menu's mode selector; a press on start mission brings the route setup in.
    EXPECT_EQ(controls->modeSelector->_ghostOption.Get(), controls->ghostToggle.Get());
    EXPECT_EQ(controls->modeSelector->_hotOption.Get(), controls->hotToggle.Get());
    // Checked before the press, so that the same check afterwards proves the press brought the
    // route setup in. It looks at the whole hierarchy, as the button may be active itself under a
    // hidden parent.
    EXPECT_FALSE(controls->generateRoute->gameObject().activeInHierarchy());
    controls->startMission->Press();
    // The setup comes in through a transition, which is given 60 frames to run.
    game->Runner().RunFrames(60);
    const auto* transition = Engine::FindFirstObjectByType<Orvanta::UI::MainMenuTransition>();
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(controls->generateRoute->gameObject().activeInHierarchy()) << "the route setup is up";
}

}  // namespace
