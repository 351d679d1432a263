// The run and result screens against the hub: built without one, each warns once by its own name
// and stays hidden; the pause dialog's quit keeps its timing (the fade, the card falling away in
// the first 60 % of it, the abort at its end, then the black hold), and a dialog whose hub went
// away still animates and hides on Continue and Quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/CanvasGroup.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/UI/PauseDialogController.h"
#include "Scripts/UI/RunHUDController.h"
#include "Tests/App/Scenes/RunScreensFixture.h"

namespace {

using Orvanta::Core::GameManager;
using Orvanta::Core::GameState;

class RunScreensHubTest : public Tests::RunScreensFixture {
protected:
    RunScreensHubTest() : RunScreensFixture({.results = true}) {}

    // A run paused, its dialog settled.
    void Paused() {
        StartRun();
        runner.RunFrames(40);
        hub->PauseRun();
        ASSERT_TRUE(runner.RunUntil([&] { return !Dialog().IsAnimating(); }, 64));
    }
    Orvanta::UI::PauseDialogController& Dialog() { return *run.pauseDialog; }
    float CardY() const { return run.pauseDialog->card->rectTransform()->anchoredPosition().y; }
};

TEST_F(RunScreensHubTest, WithoutAHubEveryScreenWarnsOnceByItsOwnNameAndStaysHidden) {
    withHub = false;
    Engine::LogCapture log;
    Load();
    for (const char* screen :
         {"RunHUDController", "PauseDialogController", "VaultEventController", "ResultController"}) {
        SCOPED_TRACE(screen);
        const std::string line = std::string("[") + screen + "] GameManager not found.";
        int count = 0;
        for (const Engine::LogLine& l : log.Lines()) count += l.message == line ? 1 : 0;
        EXPECT_EQ(count, 1) << log.Joined();
    }
    runner.RunFrames(10);
    EXPECT_FALSE(run.hud->ingameHUD->activeSelf());
    EXPECT_FALSE(Dialog().pauseDialogOverlay->activeSelf());
}

TEST_F(RunScreensHubTest, AQuitFadesForItsDurationAbortsAtItsEndAndHoldsTheBlackBeforeHiding) {
    Load();
    Paused();
    const float rest = CardY();
    const float dim = Dialog().dimAlpha;
    const float fade = Dialog().quitFadeDuration;
    std::vector<float> alphas, cards, times;
    float abortedAt = -1.0f, hiddenAt = -1.0f;
    // The fade's first step runs inside the press, with the frame's time: its clock starts a frame back.
    const float start = Engine::Time::realtimeSinceStartup() - Engine::Time::unscaledDeltaTime();
    hub->OnStateChanged.Add(this, [&](GameState s) {
        if (s == GameState::MainMenu) abortedAt = Engine::Time::realtimeSinceStartup() - start;
    });
    Dialog().OnQuitPressed();
    for (int frame = 0; frame < 128 && hiddenAt < 0.0f; ++frame) {
        runner.Step();
        const float t = Engine::Time::realtimeSinceStartup() - start;
        if (!Dialog().pauseDialogOverlay->activeSelf()) hiddenAt = t;
        if (abortedAt < 0.0f) {
            times.push_back(t);
            alphas.push_back(Dialog().dimCG->alpha());
            cards.push_back(CardY());
        }
    }
    const float frame = Engine::Time::unscaledDeltaTime();
    EXPECT_NEAR(abortedAt, fade, frame * 1.5f) << "the run is aborted when the fade ends";
    EXPECT_NEAR(hiddenAt - abortedAt, Orvanta::UI::PauseDialogController::QuitBlackHoldSeconds, frame * 1.5f)
        << "then 0.4 s of black";
    // Along the fade: the dim rises with ease-in-quart; the card is gone after 60 % of it.
    for (size_t i = 0; i < times.size(); ++i) {
        const float e = std::pow(std::clamp(times[i] / fade, 0.0f, 1.0f), 4.0f);
        EXPECT_NEAR(alphas[i], dim + e * (1.0f - dim), 1e-3f) << times[i];
        if (times[i] >= 0.6f * fade + frame) EXPECT_FLOAT_EQ(cards[i], rest - Dialog().slideDistance) << times[i];
        if (times[i] < 0.3f * fade) EXPECT_GT(cards[i], rest - Dialog().slideDistance * 0.5f) << times[i];
    }
    EXPECT_FALSE(Dialog().IsVisible());
}

TEST_F(RunScreensHubTest, ADialogWhoseHubWentAwayStillAnimatesAndHidesOnContinueAndOnQuit) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "continue");
        Load();
        Paused();
        Engine::Destroy(&hub->gameObject());
        runner.Step();
        ASSERT_EQ(GameManager::Instance(), nullptr);
        if (quit)
            Dialog().OnQuitPressed();
        else
            Dialog().OnContinuePressed();
        EXPECT_TRUE(Dialog().IsAnimating());
        ASSERT_TRUE(runner.RunUntil([&] { return !Dialog().pauseDialogOverlay->activeSelf(); }, 128));
        EXPECT_FALSE(Dialog().IsVisible());
        EXPECT_FALSE(Dialog().IsQuitting());
        EXPECT_EQ(Dialog().dimCG->alpha(), 0.0f);
    }
}

}  // namespace
