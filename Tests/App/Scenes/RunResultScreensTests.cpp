// The heat meter, the vault sequence and the result screen as the Game scene builds them: the
// sequence counts the vault gold up on the HUD and hands the run back to the escape, the meter
// fills the HUD's heat panel, and the result screen's buttons answer taps once its intro settles.
// ORVANTA_TEST_PICTURES=DIR writes the heat panel's countdown as DIR/heat-countdown.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/Core/RectTransform.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/SpecialEvents/SpecialEventDirector.h"
#include "Scripts/UI/HeatMeterController.h"
#include "Scripts/UI/ResultController.h"
#include "Scripts/UI/RunHUDController.h"
#include "Scripts/UI/VaultEventController.h"
#include "Tests/App/Scenes/RunScreensFixture.h"
#include "Tests/Support/GpuTest.h"

namespace {

using Orvanta::Core::GameState;

// Each case loads a fresh scene with the result screens and the special events' director, starts a
// run and drives the hub to the state it needs: the vault event first for the sequence and the
// heat panel, FinishRun for the result screen. Controllers are then read through `results` and
// `run`, which the scene builder fills during Load, so Load has to come first. Time passes only as
// the runner steps 1/64 s frames, so 64 frames make one second.
class RunResultScreensTest : public Tests::RunScreensFixture {
protected:
    RunResultScreensTest() : RunScreensFixture({.results = true, .specialEvents = true}) {}
};

TEST_F(RunResultScreensTest, TheVaultSequenceCountsTheGoldUpOnTheHudAndHandsTheRunToTheEscape) {
    Load();
    auto session = StartRun();
    hub->TriggerVaultEvent();
    ASSERT_TRUE(results.vault->IsSequenceRunning());
    // The check falls in the middle of the sequence on purpose: the gold must already be on the
    // session while the stamp is still up, not only once the escape begins.
    runner.RunFrames(40);  // 0.6 s: the stamp shows, the gold counts
    EXPECT_EQ(results.vault->stampLabel->text(), "CRACKED");
    EXPECT_GT(session->GoldEarned, 0);
    // The sequence itself moves the hub back to InRun; the test makes no further hub call. The
    // limit of 200 frames is 3.125 s, so a sequence that never hands over fails here instead of
    // hanging.
    ASSERT_TRUE(runner.RunUntil([&] { return hub->CurrentState() == GameState::InRun; }, 200));
    // The label must land on exactly the session's figure, so a count-up cut short by the handover
    // would show here.
    EXPECT_EQ(run.hud->goldLabel->text(), Engine::ToString(session->GoldEarned, "N0"));
    // Back in the escape of a run with police, the HUD shows the heat panel and the meter in it.
    runner.RunFrames(2);
    ASSERT_NE(results.heatMeter, nullptr);
    EXPECT_TRUE(run.heatPanel->activeInHierarchy());
    EXPECT_TRUE(results.heatMeter->isActiveAndEnabled());
}

TEST_F(RunResultScreensTest, TheHeatPanelsCountdownShowsTheEventAndItsTimer) {
    Load();
    StartRun();
    hub->TriggerVaultEvent();
    // The heat panel belongs to the escape, so the countdown can be checked as active in the
    // hierarchy only after the vault sequence has handed the run back.
    ASSERT_TRUE(runner.RunUntil([&] { return hub->CurrentState() == GameState::InRun; }, 200));
    runner.RunFrames(2);
    auto& director = *Orvanta::SpecialEvents::SpecialEventDirector::Instance();
    // The director's events are raised by hand, so the meter is tested as a listener and no
    // special event has to be played. The visibility event comes first: it swaps the heat bar for
    // the countdown group, and the tick then fills in the time.
    director.OnCountdownVisibilityChanged.Invoke("Lose the helicopter");
    director.OnCountdownTick.Invoke(12.3456f);
    runner.Step();
    const Orvanta::UI::HeatMeterController& meter = *results.heatMeter;
    EXPECT_TRUE(meter.countdownGroup->activeInHierarchy());
    EXPECT_FALSE(meter.heatBarGroup->activeInHierarchy());
    // Seconds, a colon and three digits of milliseconds, cut and not rounded: 12.3456 s leaves
    // 345.6 ms, shown as 345, where rounding would give 12:346.
    EXPECT_EQ(meter.countdownValue->text(), "12:345");
    EXPECT_EQ(meter.jammerButton.Get(), meter.jammerGroup->transform()
                                            .Find(Orvanta::UI::HeatMeterController::JammerButtonName)
                                            ->gameObject()
                                            .GetComponent<Engine::Button>())
        << "found by its name under the countdown group";
}

TEST_F(RunResultScreensTest, TheResultScreensButtonsAnswerTapsOnceItsIntroHasSettled) {
    for (const bool home : {true, false}) {
        SCOPED_TRACE(home ? "back to home" : "play again");
        // Loaded anew for each button, because the tap at the end of a pass closes the results and
        // leaves the run.
        Load();
        auto session = StartRun();
        session->DistanceCoveredMeters = 2000.0f;
        session->ElapsedSeconds = 600.0f;
        hub->FinishRun();
        ASSERT_EQ(hub->CurrentState(), GameState::RunFinished);
        ASSERT_TRUE(results.result->resultsOverlay->activeSelf());
        // The wait lets the intro finish, since the tap is aimed at the place where the button
        // stands at that moment.
        runner.RunFrames(80);  // 1.25 s
        Tap(home ? *results.result->backToHomeBtn : *results.result->playAgainBtn);
        EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
        EXPECT_FALSE(results.result->resultsOverlay->activeSelf());
    }
}

// Adds nothing to its base; the separate name makes the drawing case a suite of its own, which a
// test filter can pick or leave out.
class RunResultScreensPicture : public RunResultScreensTest {};

TEST_F(RunResultScreensPicture, TheCountdownTimerDrawsInLargeLightNumerals) {
    // Without headless graphics there is nothing to read back, so the case ends here before it
    // loads a scene.
    if (!Tests::StartHeadlessGraphics(540, 1200)) return;
    Load();
    StartRun();
    hub->TriggerVaultEvent();
    ASSERT_TRUE(runner.RunUntil([&] { return hub->CurrentState() == GameState::InRun; }, 200));
    // Set before the countdown is raised, so the frames stepped below are drawn with the timer in
    // them.
    Engine::Graphics::SetRenderMode(Engine::RenderMode::EveryFrame);
    auto& director = *Orvanta::SpecialEvents::SpecialEventDirector::Instance();
    director.OnCountdownVisibilityChanged.Invoke("Lose the helicopter");
    director.OnCountdownTick.Invoke(8.25f);
    runner.RunFrames(2);
    const auto frame = Engine::ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_NE(frame, nullptr);
    const std::vector<Engine::Color32> pixels = frame->GetPixels32();
    const int width = frame->width();
    if (const char* folder = std::getenv("ORVANTA_TEST_PICTURES"))
        Engine::ScreenCapture::CaptureScreenshot(std::string(folder) + "/heat-countdown.png");
    // The timer's numerals: light pixels inside the value's rectangle.
    const auto corners = results.heatMeter->countdownValue->rectTransform()->GetWorldCorners();
    // Corner 0 is taken as the smallest x and y and corner 2 as the largest. The rectangle's world
    // units are used directly as pixel positions in the frame, whose rows lie one after another,
    // `width` pixels each.
    int light = 0;
    for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); ++y)
        for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x) {
            const Engine::Color32 c = pixels[static_cast<size_t>(y * width + x)];
            // All three channels must pass 200, so white and pale grey count while a saturated
            // colour does not: (255, 255, 90) is left out.
            if (c.r > 200 && c.g > 200 && c.b > 200) ++light;
        }
    EXPECT_GT(light, 500) << "numerals a runner reads at arm's length";
    Engine::Graphics::Stop();
}

}  // namespace
