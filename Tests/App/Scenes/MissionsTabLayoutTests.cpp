// The missions tab as the Game scene builds it: the day's four jobs stand wholly in the card,
// and a longer list (an extra slot bought) says that there is more below until its end is shown.
#include <gtest/gtest.h>

#include "App/Scenes/ScreenControls.h"
#include "App/Scenes/ScrollMoreHint.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/ScrollRect.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/UI/DailyJobCardController.h"
#include "Scripts/UI/MissionsTabController.h"
#include "Scripts/UI/TabBarController.h"
#include "Tests/Support/GameSceneFixture.h"

namespace {

class MissionsTabLayout : public Tests::GameSceneFixture {
protected:
    static constexpr int MissionsTab = 1;

    void ShowMissions() {
        ConfirmDisclaimer();
        controls->tabBar->SelectTab(MissionsTab);
        game->Runner().RunFrames(90);  // the card grows to the tab's height
    }
    Engine::ScrollRect& List() const {
        const auto scrolls = controls->missionsPanel->GetComponentsInChildren<Engine::ScrollRect>(true);
        EXPECT_EQ(scrolls.size(), 1u);
        return *scrolls.front();
    }
    Orvanta::App::ScrollMoreHint& Hint() const {
        auto* hint = controls->missionsPanel->GetComponent<Orvanta::App::ScrollMoreHint>();
        EXPECT_NE(hint, nullptr);
        return *hint;
    }
    // How many of the tab's cards stand wholly inside the list's viewport.
    int CardsInView() const {
        const auto view = List().gameObject().rectTransform()->GetWorldCorners();
        int inside = 0;
        for (const auto& card : controls->missionsTab->ActiveCards()) {
            const auto c = card->gameObject().rectTransform()->GetWorldCorners();
            if (c[0].y >= view[0].y - 0.5f && c[1].y <= view[1].y + 0.5f) ++inside;
        }
        return inside;
    }
};

TEST_F(MissionsTabLayout, TheDaysFourJobsStandWhollyInTheCardWithNoHint) {
    ShowMissions();
    ASSERT_EQ(controls->missionsTab->ActiveCards().size(), 4u);
    EXPECT_EQ(CardsInView(), 4);
    EXPECT_FALSE(Hint().hint->activeSelf());
}

TEST_F(MissionsTabLayout, AFifthJobBelowTheFoldIsHintedUntilTheListsEndIsShown) {
    auto* tree = Orvanta::Core::SkillTreeService::Instance();
    auto* profile = Orvanta::Core::PlayerProfileService::Instance();
    ASSERT_TRUE(tree && profile);
    profile->AddGold(100000);
    for (const char* id : {"regular_hours", "side_hustle"})
        ASSERT_TRUE(tree->TryUnlock(tree->Definition()->GetNode(id))) << id;
    ShowMissions();
    ASSERT_EQ(controls->missionsTab->ActiveCards().size(), 5u) << "the extra slot's job";
    EXPECT_EQ(CardsInView(), 4);
    EXPECT_TRUE(Hint().hint->activeSelf()) << "a card waits below";

    List().ScrollIntoView(*controls->missionsTab->ActiveCards().back()->gameObject().rectTransform());
    game->Runner().RunFrames(2);
    EXPECT_FALSE(Hint().hint->activeSelf()) << "the end is in view";
}

}  // namespace
