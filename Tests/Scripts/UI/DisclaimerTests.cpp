// The disclaimer: shown once per process, fading in and out on real time; pressing during the
// fade-in or twice; no overlay or no group.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Scene.h"
#include "Scripts/UI/DisclaimerController.h"

namespace Orvanta::UI {
namespace {

constexpr float Dt = 1.0f / 64.0f;
constexpr int MaxFrames = 600;

class DisclaimerTest : public ::testing::Test {
protected:
    void SetUp() override { DisclaimerController::ResetForTests(); }
    void TearDown() override {
        runner.reset();
        Engine::ResetForTests();
        DisclaimerController::ResetForTests();
    }

    // Opens a scene holding the overlay (with or without its group) and the controller.
    void OpenScene(bool wireOverlay = true, bool withGroup = true) {
        runner = std::make_unique<Engine::HeadlessRunner>(Dt);
        Engine::SceneManager::RegisterScene(3, "Game", [this, wireOverlay, withGroup] {
            Engine::GameObject& canvas = Engine::GameObject::Create("Canvas", nullptr, Engine::TransformKind::Rect);
            overlay = &Engine::GameObject::Create("Disclaimer", &canvas, Engine::TransformKind::Rect);
            overlay->SetActive(false);  // the scene ships it hidden; the controller shows it
            group = withGroup ? &overlay->AddComponent<Engine::CanvasGroup>() : nullptr;
            disclaimer = &canvas.AddComponent<DisclaimerController>();
            if (wireOverlay) disclaimer->disclaimerOverlay = overlay;
            disclaimer->overlayGroup = group;
        });
        runner->LoadScene(3);
    }
    // Frames until the overlay is hidden, at most MaxFrames.
    int FramesUntilHidden() {
        for (int frame = 1; frame <= MaxFrames; ++frame) {
            runner->Step();
            if (!overlay->activeSelf()) return frame;
        }
        return -1;
    }

    std::unique_ptr<Engine::HeadlessRunner> runner;
    Engine::GameObject* overlay = nullptr;
    Engine::CanvasGroup* group = nullptr;
    DisclaimerController* disclaimer = nullptr;
};

TEST_F(DisclaimerTest, FadesInLinearlyOnRealTimeAndStaysUntilConfirmed) {
    OpenScene();
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "at creation";
    runner->Step();  // Start: opacity 0, the fade's first step
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    runner->RunFrames(9);
    EXPECT_NEAR(group->alpha(), 9 * Dt / 0.45f, 1e-5f);
    runner->RunFrames(30);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    runner->RunFrames(300);
    EXPECT_TRUE(overlay->activeSelf()) << "no time-out: only the button dismisses it";
    EXPECT_FALSE(DisclaimerController::ShownThisSession());
}

TEST_F(DisclaimerTest, APressDuringTheFadeInDismissesWhenTheFadeOutEnds) {
    OpenScene();
    runner->RunFrames(5);
    disclaimer->OnUnderstoodPressed();
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "the fade-out's first step, in the calling frame";
    // 0.3 s at 1/64 s a frame: the elapsed time reaches the duration on the 20th frame.
    EXPECT_EQ(FramesUntilHidden(), 20);
    EXPECT_TRUE(DisclaimerController::ShownThisSession());
}

TEST_F(DisclaimerTest, TwoPressesDismissOnceTheFirstFadeOutEnds) {
    OpenScene();
    runner->RunFrames(40);
    disclaimer->OnUnderstoodPressed();
    runner->RunFrames(4);
    disclaimer->OnUnderstoodPressed();
    EXPECT_EQ(FramesUntilHidden(), 16) << "the first fade-out decides";
    runner->RunFrames(10);  // the second ends too and changes nothing
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(DisclaimerTest, ShownOncePerProcessAndAgainAfterARestart) {
    OpenScene();
    runner->RunFrames(40);
    disclaimer->OnUnderstoodPressed();
    ASSERT_GT(FramesUntilHidden(), 0);

    // The scene opened again in the same process: hidden at once, no fade.
    runner->LoadScene(3);
    EXPECT_FALSE(overlay->activeSelf());
    runner->RunFrames(40);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "untouched";

    // A new process.
    runner.reset();
    Engine::ResetForTests();
    DisclaimerController::ResetForTests();
    OpenScene();
    EXPECT_TRUE(overlay->activeSelf());
}

TEST_F(DisclaimerTest, WithoutAGroupItShowsAndHidesAtOnce) {
    OpenScene(true, false);
    runner->RunFrames(3);
    EXPECT_TRUE(overlay->activeSelf());
    disclaimer->OnUnderstoodPressed();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(DisclaimerController::ShownThisSession());
}

TEST_F(DisclaimerTest, WithoutAnOverlayItWarnsAndNeverShowsInThisProcess) {
    Engine::LogCapture log;
    OpenScene(false);
    EXPECT_TRUE(log.ContainsExact("[DisclaimerController] disclaimerOverlay not wired — skipping.")) << log.Joined();
    EXPECT_TRUE(DisclaimerController::ShownThisSession());
    runner->RunFrames(40);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "no fade without an overlay";
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
}  // namespace Orvanta::UI
