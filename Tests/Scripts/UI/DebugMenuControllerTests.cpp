// The developer overlay: the three-finger double tap and its window, the screenshot's ownership,
// the single instance, and the cheat panel's labels.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Debug/DemoRunCheats.h"
#include "Scripts/Feedback/FeedbackPanelController.h"
#include "Scripts/UI/DebugMenuController.h"
#include "Scripts/UI/GoldCheatPanelController.h"
#include "Tests/Support/RoutingTestSupport.h"
#include "Tests/Support/TempDataFolder.h"

namespace {

using Orvanta::UI::DebugMenuController;
using Orvanta::UI::GoldCheatPanelController;

// Builds the developer overlay by hand, feeds it scripted touches frame by frame, and checks which
// panels are active, who holds the screenshot and what was logged. AddOverlay has to come first,
// since it fills the pointers that the tests read, and a frame is run before the first gesture.
// Fingers changes the scripted touches without running a frame; ThreeFingerTap and DoubleTap add
// the frames, so a gesture's timing is a count of 1/20 s steps. The panel buttons are pressed
// through their click events, and Close is called directly.
class DebugMenuTest : public Tests::TempDataFolder {
protected:
    void TearDown() override {
        // The engine is reset before the base class's teardown, so whatever runs while the objects
        // go away still finds the base fixture set up.
        Engine::ResetForTests();
        Tests::TempDataFolder::TearDown();
    }

    // The overlay as the Boot scene builds it: root, main panel, the two panels and their roots.
    DebugMenuController& AddOverlay(bool withRoot = true) {
        Engine::GameObject& object = Engine::GameObject::Create("DeveloperOverlay");
        // Inactive while it is assembled: the components must not wake until their fields are set.
        // Activating it at the end wakes them all with the wiring in place.
        object.SetActive(false);
        // The members are overwritten on each call, so after a second AddOverlay they point into
        // the newer overlay. A test that still needs the older root has to save it first.
        root = &Engine::GameObject::Create("OverlayRoot", &object, Engine::TransformKind::Rect);
        main = &Engine::GameObject::Create("MainPanel", root, Engine::TransformKind::Rect);
        feedbackRoot = &Engine::GameObject::Create("FeedbackPanel", root, Engine::TransformKind::Rect);
        cheatRoot = &Engine::GameObject::Create("CheatPanel", root, Engine::TransformKind::Rect);
        form = &object.AddComponent<Orvanta::Feedback::FeedbackPanelController>();
        form->_feedbackPanelRoot = feedbackRoot;
        cheats = &object.AddComponent<GoldCheatPanelController>();
        cheats->_goldCheatPanelRoot = cheatRoot;
        balance =
            &Engine::GameObject::Create("Balance", cheatRoot, Engine::TransformKind::Rect).AddComponent<Engine::Text>();
        toggleLabel =
            &Engine::GameObject::Create("Toggle", cheatRoot, Engine::TransformKind::Rect).AddComponent<Engine::Text>();
        toggle = &Engine::GameObject::Create("ToggleButton", cheatRoot, Engine::TransformKind::Rect)
                      .AddComponent<Engine::Button>();
        cheats->_balanceLabel = balance;
        cheats->_demoRunToggleLabel = toggleLabel;
        cheats->_demoRunToggleButton = toggle;
        auto& overlay = object.AddComponent<DebugMenuController>();
        bugReportButton =
            &Engine::GameObject::Create("BugReport", main, Engine::TransformKind::Rect).AddComponent<Engine::Button>();
        cheatsButton =
            &Engine::GameObject::Create("Cheats", main, Engine::TransformKind::Rect).AddComponent<Engine::Button>();
        overlay._bugReportButton = bugReportButton;
        overlay._goldCheatButton = cheatsButton;
        // Without this assignment the root object still exists, but the controller has no
        // reference to it.
        if (withRoot) overlay._overlayRoot = root;
        overlay._mainPanel = main;
        overlay._feedbackPanel = form;
        overlay._goldCheatPanel = cheats;
        object.SetActive(true);
        return overlay;
    }

    // Puts exactly `count` fingers on the screen from the next frame on (lifted ones show as
    // ended for that one frame, as a platform reports them).
    void Fingers(int count) {
        // Lifts the highest id first, at the position where it went down. From 3 to 2, _down drops
        // to 2 and then finger 2 is lifted at x = 200, which leaves ids 0 and 1 on the screen.
        while (_down > count) {
            --_down;
            Engine::ScriptedInput::TouchUp(_down, {100.0f + 50.0f * _down, 500});
        }
        // Adds the lowest free id: from 0 to 3 these are fingers 0, 1 and 2 at x = 100, 150 and
        // 200, all in the same frame.
        while (_down < count) {
            Engine::ScriptedInput::TouchDown(_down, {100.0f + 50.0f * _down, 500});
            ++_down;
        }
    }
    // The overlay's gesture: two three-finger taps in a row, and the frames the opening takes.
    void DoubleTap() {
        // The second tap starts three frames after the first, 0.15 s, well within the window.
        ThreeFingerTap();
        ThreeFingerTap();
        runner.RunFrames(2);
    }
    // Three fingers down, then lifted: three frames (down, ended, none).
    void ThreeFingerTap() {
        Fingers(3);
        runner.Step();
        Fingers(0);
        runner.RunFrames(2);
    }

    Engine::HeadlessRunner runner{1.0f / 20.0f};
    // A member, so the capture is already running when AddOverlay activates the object and its
    // wake-up messages are logged.
    Engine::LogCapture logs;
    Engine::GameObject* root = nullptr;
    Engine::GameObject* main = nullptr;
    Engine::GameObject* feedbackRoot = nullptr;
    Engine::GameObject* cheatRoot = nullptr;
    Orvanta::Feedback::FeedbackPanelController* form = nullptr;
    GoldCheatPanelController* cheats = nullptr;
    Engine::Text* balance = nullptr;
    Engine::Text* toggleLabel = nullptr;
    Engine::Button* toggle = nullptr;
    Engine::Button* bugReportButton = nullptr;
    Engine::Button* cheatsButton = nullptr;

private:
    // Fingers now on the screen; their ids are 0 to _down - 1. It has to agree with the scripted
    // input, so touches should go through Fingers.
    int _down = 0;
};

TEST_F(DebugMenuTest, SecondThreeFingerTapMustStartWithinTheWindow) {
    struct Case {
        int framesBetweenTaps;  // 1/20 s each, after the first tap's three frames
        bool opens;
    };
    // A second tap 0.3 s after the first opens, 0.5 s after it does not.
    for (const Case c : {Case{3, true}, Case{7, false}}) {
        // A tap takes three frames, so the second one starts 3 + 3 = 6 frames (0.3 s) after the
        // first in one case and 3 + 7 = 10 frames (0.5 s) in the other.
        DebugMenuController& overlay = AddOverlay();
        runner.Step();
        ThreeFingerTap();
        runner.RunFrames(c.framesBetweenTaps);
        ThreeFingerTap();
        runner.RunFrames(2);
        EXPECT_EQ(overlay.IsOpen(), c.opens) << c.framesBetweenTaps;
        EXPECT_EQ(root->activeSelf(), c.opens) << c.framesBetweenTaps;
        if (!c.opens) {
            // The late tap counted as a new first one.
            ThreeFingerTap();
            // This tap started five frames, 0.25 s, after the late one, so the two together open
            // the overlay.
            runner.RunFrames(2);
            EXPECT_TRUE(overlay.IsOpen());
        }
        // Each case needs a new overlay, and one left over from the last case would make the new
        // one remove itself. The taps have lifted every finger, so _down is already 0 for the next
        // case.
        Engine::ResetForTests();
        Engine::Input::ResetForTests();
    }
}

TEST_F(DebugMenuTest, TapIsTheCountReachingThreeFromTwoOrFewer) {
    DebugMenuController& overlay = AddOverlay();
    runner.Step();
    // 3 → 4 → 3 without dropping to two is one tap.
    Fingers(3);
    // The first tap is counted in this frame. The return from two to three below comes seven
    // frames later, 0.35 s, still inside the window.
    runner.Step();
    Fingers(4);
    runner.RunFrames(2);
    Fingers(3);
    runner.RunFrames(2);
    // Had the step from four down to three counted, it would have been the second tap and the
    // overlay would be open by now.
    EXPECT_FALSE(overlay.IsOpen());
    // Dropping to two and back to three within the window is the second tap.
    Fingers(2);
    runner.RunFrames(2);
    Fingers(3);
    runner.RunFrames(2);
    EXPECT_TRUE(overlay.IsOpen());
}

TEST_F(DebugMenuTest, StraightToFourFingersIsNoTap) {
    DebugMenuController& overlay = AddOverlay();
    runner.Step();
    // Two rounds, three frames apart, have the timing of a double tap, so only the finger count
    // can keep the overlay closed. All four fingers land in one frame and leave in one frame, so
    // the count does not stop at three on the way.
    for (int i = 0; i < 2; ++i) {
        Fingers(4);
        runner.Step();
        Fingers(0);
        runner.RunFrames(2);
    }
    EXPECT_FALSE(overlay.IsOpen());
}

TEST_F(DebugMenuTest, OpeningTakesOneScreenshotThatCheatsReleaseAtOnce) {
    DebugMenuController& overlay = AddOverlay();
    runner.Step();
    DoubleTap();
    ASSERT_TRUE(overlay.IsOpen());
    // The test shares ownership, so the texture object outlives the overlay's reference and can
    // still be asked whether it was destroyed.
    const std::shared_ptr<Engine::Texture2D> shot = overlay.Screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(main->activeSelf());
    EXPECT_FALSE(feedbackRoot->activeSelf());
    EXPECT_FALSE(cheatRoot->activeSelf());

    // While open, three-finger taps do nothing: still the same screenshot.
    DoubleTap();
    EXPECT_EQ(overlay.Screenshot(), shot);

    cheatsButton->onClick.Invoke();
    EXPECT_TRUE(shot->destroyed());
    EXPECT_FALSE(overlay.Screenshot());
    EXPECT_FALSE(main->activeSelf());
    EXPECT_TRUE(cheatRoot->activeSelf());
    // Closing after the cheats button has already released the screenshot must cope with having
    // none left.
    overlay.Close();
    EXPECT_TRUE(shot->destroyed());
    EXPECT_FALSE(overlay.Screenshot());
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(cheatRoot->activeSelf());
}

TEST_F(DebugMenuTest, ClosingAfterABugReportReleasesTheScreenshot) {
    DebugMenuController& overlay = AddOverlay();
    runner.Step();
    DoubleTap();
    ASSERT_TRUE(overlay.IsOpen());
    const auto shot = overlay.Screenshot();
    bugReportButton->onClick.Invoke();
    EXPECT_TRUE(feedbackRoot->activeSelf());
    EXPECT_FALSE(main->activeSelf());
    overlay.Close();
    EXPECT_TRUE(shot->destroyed());
    EXPECT_FALSE(feedbackRoot->activeSelf());
    // The next opening takes a new one.
    DoubleTap();
    ASSERT_TRUE(overlay.Screenshot());
    // The old texture is still held by `shot`, so its address cannot have been reused and a
    // different pointer does mean a new screenshot.
    EXPECT_NE(overlay.Screenshot(), shot);
}

TEST_F(DebugMenuTest, SecondOverlayRemovesItselfAndTheFirstKeepsWorking) {
    DebugMenuController& first = AddOverlay();
    // Saved because the next AddOverlay replaces `root` with the second overlay's.
    Engine::GameObject* firstRoot = root;
    runner.Step();
    AddOverlay();
    // Gives the duplicate a frame to be gone before the controllers are counted.
    runner.Step();
    EXPECT_EQ(DebugMenuController::Instance(), &first);
    EXPECT_EQ(Engine::FindObjectsByType<DebugMenuController>().size(), 1u);
    DoubleTap();
    EXPECT_TRUE(first.IsOpen());
    EXPECT_TRUE(firstRoot->activeSelf());
}

TEST_F(DebugMenuTest, WithoutARootTheGestureOpensNothingAndSaysWhy) {
    DebugMenuController& overlay = AddOverlay(false);
    // Logged while AddOverlay activates the object, before any frame. The failed gesture below
    // logs its own, different message.
    EXPECT_TRUE(logs.ContainsExact("[DebugMenuController] _overlayRoot is not assigned."));
    runner.Step();
    DoubleTap();
    EXPECT_FALSE(overlay.IsOpen());
    EXPECT_TRUE(logs.ContainsExact("[DebugMenuController] Cannot open — _overlayRoot is not assigned."));
}

TEST_F(DebugMenuTest, CheatPanelLabelsWithoutAProfileAndTheDemoSwitch) {
    setenv("ORS_API_KEY", Tests::TestKey, 1);  // with a routing key the demo tier starts hidden
    Orvanta::Core::AppSecrets::ResetInstance();
    AddOverlay();
    cheats->Show();
    EXPECT_EQ(balance->text(), "—");
    EXPECT_EQ(toggleLabel->text(), "Demo Run: OFF (tap to show)");
    int changes = 0;
    Engine::Subscription counted = Orvanta::Debugging::DemoRunCheats::OnChanged.Subscribe(cheats, [&] { ++changes; });
    toggle->onClick.Invoke();
    EXPECT_EQ(toggleLabel->text(), "Demo Run: ON (tap to hide)");
    EXPECT_TRUE(Orvanta::Debugging::DemoRunCheats::IsVisible());
    toggle->onClick.Invoke();
    EXPECT_EQ(toggleLabel->text(), "Demo Run: OFF (tap to show)");
    EXPECT_EQ(changes, 2);
    cheats->Hide();
    EXPECT_FALSE(cheatRoot->activeSelf());
    Tests::ClearSecretEnvironment();
}

}  // namespace

TEST_F(DebugMenuTest, TouchesWhileOpenCountForNothingButTheCountIsFollowedForTheNextTap) {
    DebugMenuController& overlay = AddOverlay();
    runner.Step();
    DoubleTap();
    ASSERT_TRUE(overlay.IsOpen());
    // Two three-finger taps while open neither close it nor count towards the next opening.
    ThreeFingerTap();
    ThreeFingerTap();
    ASSERT_TRUE(overlay.IsOpen());
    overlay.Close();
    // The first frame after the close sees three fingers that were not down in the last open
    // frame: a first tap. One more opens the overlay.
    ThreeFingerTap();
    EXPECT_FALSE(overlay.IsOpen()) << "the taps made while open are not counted";
    ThreeFingerTap();
    runner.RunFrames(2);
    EXPECT_TRUE(overlay.IsOpen());
}
