// The main menu's tier strip as the Game scene builds it: at rest it shows whole cards only, after
// the preselection's scroll and after a drag that left it between two cards.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Scenes/ScreenControls.h"
#include "App/Scenes/TierStripFollower.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Text.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Tests/Support/GameSceneFixture.h"

namespace {

class TierStrip : public Tests::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        ConfirmDisclaimer();
        ASSERT_FALSE(controls->tierCards.empty());
        follower = controls->tierCards.front()->gameObject().GetComponentInParent<Orvanta::App::TierStripFollower>();
        ASSERT_TRUE(follower && follower->strip);
    }
    Engine::RectTransform& Content() const { return *follower->strip->content->rectTransform(); }

    // Every card's name is either wholly in the strip's viewport or wholly out of it.
    void ExpectNoNameCut() const {
        const auto view = follower->strip->gameObject().rectTransform()->GetWorldCorners();
        int whole = 0;
        for (const auto& card : controls->tierCards) {
            const auto texts = card->gameObject().GetComponentsInChildren<Engine::Text>();
            for (const Engine::Text* text : texts) {
                const auto c = text->gameObject().rectTransform()->GetWorldCorners();
                const bool inside = c[0].x >= view[0].x - 0.5f && c[2].x <= view[2].x + 0.5f;
                const bool outside = c[2].x <= view[0].x + 0.5f || c[0].x >= view[2].x - 0.5f;
                EXPECT_TRUE(inside || outside) << card->gameObject().name() << ": '" << text->text() << "' is cut";
                if (inside) ++whole;
            }
        }
        EXPECT_GT(whole, 0);
    }

    Orvanta::App::TierStripFollower* follower = nullptr;
};

TEST_F(TierStrip, ThePreselectedCardsScrollShowsWholeCards) { ExpectNoNameCut(); }

TEST_F(TierStrip, AStripLeftBetweenTwoCardsSettlesAtTheNearerCardsEdge) {
    const float pitch = follower->cardPitch;
    ASSERT_GT(pitch, 0.0f);
    for (const float left : {0.4f, 1.6f, 2.5f}) {
        SCOPED_TRACE(left);
        Content().SetAnchoredPosition({-left * pitch, Content().anchoredPosition().y});
        game->Runner().RunFrames(60);
        const float offset = -Content().anchoredPosition().x;
        EXPECT_NEAR(offset, std::round(left) * pitch, 0.01f);
        ExpectNoNameCut();
    }
}

}  // namespace
