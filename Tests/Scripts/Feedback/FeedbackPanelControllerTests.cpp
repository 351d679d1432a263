// The feedback panel over real HTTP against a loopback tracker: the stages, the submit flow with
// its texts and delayed closes, a failed submit queued once, and the keyboard lift.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/Text.h"
#include "Scripts/Feedback/FeedbackPanelController.h"
#include "Scripts/Feedback/FeedbackQueue.h"
#include "Scripts/Feedback/GitLabReporter.h"
#include "Scripts/Feedback/QueuedFeedbackRetry.h"
#include "Scripts/UI/DebugMenuController.h"
#include "Scripts/UI/OutcomeNotice.h"
#include "Tests/Scripts/Feedback/FeedbackTestSupport.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"

namespace {

using Orvanta::Feedback::FeedbackPanelController;
using Orvanta::Feedback::FeedbackQueue;
using Orvanta::Feedback::FeedbackType;
using Orvanta::UI::DebugMenuController;

// The object tree is built by hand and the controller's fields are filled in directly, with no
// scene loaded. Tests then drive the panel through Show, OnTypeSelected and button clicks, and
// step frames until the status text changes or the overlay root goes inactive. Sent reports reach
// the loopback tracker over HTTP, and failed ones land in the queue file of the test's own data
// folder.
class FeedbackPanelTest : public FeedbackTest::Fixture {
protected:
    void SetUp() override {
        FeedbackTest::Fixture::SetUp();
        auto recording = std::make_unique<Tests::RecordingAndroidBridge>();
        // The raw pointer is taken before the move, since SetCurrent receives the ownership. The
        // keyboard test changes visibleFrame through it later.
        bridge = recording.get();
        Engine::AndroidBridge::SetCurrent(std::move(recording));
        // This has to follow the base SetUp, which clears the secret environment and would wipe
        // these values.
        FeedbackTest::PointSecretsAt(tracker.BaseUrl());

        Engine::GameObject& object = Engine::GameObject::Create("DeveloperOverlay");
        // The object stays inactive until every reference below is set, so that nothing which runs
        // on activation meets a half-wired panel.
        object.SetActive(false);
        Engine::GameObject& canvasObject = Engine::GameObject::Create("Canvas", &object, Engine::TransformKind::Rect);
        canvas = &canvasObject.AddComponent<Engine::Canvas>();
        root = &Engine::GameObject::Create("OverlayRoot", &canvasObject, Engine::TransformKind::Rect);
        Engine::GameObject& panelRoot = Engine::GameObject::Create("FeedbackPanel", root, Engine::TransformKind::Rect);
        stage1 = &Engine::GameObject::Create("Stage1", &panelRoot, Engine::TransformKind::Rect);
        stage2 = &Engine::GameObject::Create("Stage2", &panelRoot, Engine::TransformKind::Rect);
        auto button = [&](const char* name) {
            return &Engine::GameObject::Create(name, &panelRoot, Engine::TransformKind::Rect)
                        .AddComponent<Engine::Button>();
        };
        auto text = [&](const char* name) {
            return &Engine::GameObject::Create(name, stage2, Engine::TransformKind::Rect).AddComponent<Engine::Text>();
        };
        panel = &object.AddComponent<FeedbackPanelController>();
        panel->_feedbackPanelRoot = &panelRoot;
        panel->_stage1Panel = stage1;
        panel->_stage2Panel = stage2;
        panel->_bugButton = button("Bug");
        panel->_feedbackButton = button("Feedback");
        // The chained assignments keep a second pointer in the fixture for the widgets that the
        // tests click or read.
        panel->_submitButton = submit = button("Submit");
        panel->_backButton = back = button("Back");
        panel->_closeButton = button("Close");
        panel->_typeLabel = typeLabel = text("Type");
        panel->_contextText = text("Context");
        panel->_statusText = status = text("Status");
        Engine::GameObject& field = Engine::GameObject::Create("Description", stage2, Engine::TransformKind::Rect);
        auto& fieldText =
            Engine::GameObject::Create("Text", &field, Engine::TransformKind::Rect).AddComponent<Engine::Text>();
        description = &field.AddComponent<Engine::InputField>();
        description->textComponent = &fieldText;
        panel->_descriptionInput = description;
        overlay = &object.AddComponent<DebugMenuController>();
        overlay->_overlayRoot = root;
        overlay->_feedbackPanel = panel;
        object.SetActive(true);
        // OverlayClosed() reads this flag. With the root left inactive, SecondsUntilClosed() would
        // return 0 without stepping a frame.
        root->SetActive(true);  // as opened
    }

    bool OverlayClosed() const { return !root->activeSelf(); }
    // Runs until the overlay closes; the seconds of game time that took.
    double SecondsUntilClosed() {
        // Game time moves 0.25 s a frame, so the result comes in steps of 0.25 whatever the real
        // time was. If the overlay stays open, the expectation below fails after 4000 frames.
        const double start = Engine::Time::timeAsDouble();
        EXPECT_TRUE(StepUntil([&] { return OverlayClosed(); }));
        return Engine::Time::timeAsDouble() - start;
    }
    // Gives the body of the first issue request. If none arrived the result is empty, and a search
    // for text in it fails as it should.
    std::string IssueBody() const {
        for (const auto& request : tracker.Requests())
            if (request.path == FeedbackTest::IssuePath) return request.body;
        return {};
    }

    Tests::LoopbackServer tracker;
    Tests::RecordingAndroidBridge* bridge = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::GameObject* root = nullptr;
    Engine::GameObject* stage1 = nullptr;
    Engine::GameObject* stage2 = nullptr;
    FeedbackPanelController* panel = nullptr;
    DebugMenuController* overlay = nullptr;
    Engine::Button* submit = nullptr;
    Engine::Button* back = nullptr;
    Engine::Text* typeLabel = nullptr;
    Engine::Text* status = nullptr;
    Engine::InputField* description = nullptr;
};

TEST_F(FeedbackPanelTest, StagesFollowTheChoiceAndTheStartUpRetryIsOnTheObject) {
    // SetUp adds neither of these components, so they must have come with the controllers that it
    // does add.
    EXPECT_NE(panel->GetComponent<Orvanta::Feedback::GitLabReporter>(), nullptr);
    EXPECT_NE(panel->GetComponent<Orvanta::Feedback::QueuedFeedbackRetry>(), nullptr);
    panel->Show(nullptr);
    EXPECT_TRUE(stage1->activeSelf());
    EXPECT_FALSE(stage2->activeSelf());
    // A real click also checks that the button is wired to its handler. The tests below call
    // OnTypeSelected directly and would not notice a missing listener.
    panel->_feedbackButton->onClick.Invoke();
    EXPECT_EQ(panel->SelectedType(), FeedbackType::Feedback);
    EXPECT_FALSE(stage1->activeSelf());
    EXPECT_TRUE(stage2->activeSelf());
    EXPECT_EQ(typeLabel->text(), "Feedback");
    EXPECT_TRUE(description->isFocused());
    back->onClick.Invoke();
    EXPECT_TRUE(stage1->activeSelf());
    EXPECT_FALSE(panel->IsTrackingKeyboard());
}

TEST_F(FeedbackPanelTest, SentReportShowsThanksAndClosesTheOverlayAfterOneAndAHalfSeconds) {
    tracker.Answer("POST", FeedbackTest::IssuePath, FeedbackTest::IssueCreated());
    const auto& notice = Engine::GameObject::Create("Notice").AddComponent<Orvanta::UI::OutcomeNotice>();
    panel->Show(nullptr);
    panel->OnTypeSelected(FeedbackType::Bug);
    description->SetText("   ");  // blank: the title uses the scene's name
    submit->onClick.Invoke();
    EXPECT_EQ(status->text(), "Sending...");
    EXPECT_FALSE(submit->interactable());
    ASSERT_TRUE(StepUntil([&] { return status->text() != "Sending..."; })) << logs.Joined();
    EXPECT_EQ(status->text(), "✓ Sent! Thank you.");
    EXPECT_TRUE(submit->interactable());
    EXPECT_NE(IssueBody().find(R"("description":"*Type: Bug*\n\n## Description\n*No description provided.*)"),
              std::string::npos)
        << IssueBody();
    EXPECT_EQ(tracker.RequestCount(), 1u) << "no screenshot: no upload";
    EXPECT_TRUE(notice.Shown().empty()) << "the panel says it first";
    EXPECT_NEAR(SecondsUntilClosed(), 1.5, 0.25 + 1e-9);
    EXPECT_EQ(notice.Shown(), Orvanta::UI::OutcomeNotice::FeedbackSentText) << "the screen below says it after";
    EXPECT_TRUE(FeedbackQueue::Load().empty());
}

TEST_F(FeedbackPanelTest, FailedSubmitQueuesTheReportOnceAndClosesAfterTwoSeconds) {
    tracker.Answer("POST", FeedbackTest::IssuePath, Tests::ScriptedAnswer{.status = 401, .body = "unauthorized"});
    const auto& notice = Engine::GameObject::Create("Notice").AddComponent<Orvanta::UI::OutcomeNotice>();
    panel->Show(nullptr);
    panel->OnTypeSelected(FeedbackType::Bug);
    description->SetText("  the map froze  ");
    submit->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return status->text() != "Sending..."; })) << logs.Joined();
    EXPECT_EQ(status->text(), "Saved offline — will retry later.");
    EXPECT_TRUE(submit->interactable());
    const auto queued = FeedbackQueue::Load();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].description, "the map froze");
    // Leaving the form meanwhile does not stop the close.
    back->onClick.Invoke();
    EXPECT_NEAR(SecondsUntilClosed(), 2.0, 0.25 + 1e-9);
    EXPECT_EQ(notice.Shown(), Orvanta::UI::OutcomeNotice::FeedbackQueuedText);
    EXPECT_EQ(FeedbackQueue::Load().size(), 1u);
    EXPECT_FALSE(AnyFileContains(FeedbackTest::Token));
}

TEST_F(FeedbackPanelTest, SubmitTrimsUnicodeWhiteSpaceFromTheDescription) {
    tracker.Answer("POST", FeedbackTest::IssuePath, Tests::ScriptedAnswer{.status = 503});
    panel->Show(nullptr);
    panel->OnTypeSelected(FeedbackType::Bug);
    // Ideographic, no-break, em and narrow no-break spaces around, a no-break space inside.
    description->SetText("\u3000\u00A0 the\u00A0map froze\u2003\u202F");
    submit->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return status->text() != "Sending..."; })) << logs.Joined();
    const auto queued = FeedbackQueue::Load();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].description, "the\u00A0map froze");
    EXPECT_NE(IssueBody().find(R"(## Description\nthe)"
                               "\u00A0"
                               R"(map froze\n\n---)"),
              std::string::npos)
        << "sent as trimmed: " << IssueBody();
}

TEST_F(FeedbackPanelTest, FormIsLiftedByTheKeyboardOnlyAboveTheSystemBars) {
    Engine::Screen::SetSize(1080, 2400);
    // One canvas unit is two pixels here, so the expected lift is the covered height divided by
    // 0.5: 900 px give 1800 units.
    canvas->SetScaleFactor(0.5f);
    panel->Show(nullptr);
    panel->OnTypeSelected(FeedbackType::Bug);
    struct Case {
        int coveredPixels;
        float lift;
    };
    // 10 px is the last height that lifts nothing. From 11 px on the whole height counts, not just
    // the part above the limit: 11 / 0.5 = 22.
    for (const Case c : {Case{0, 0.0f}, Case{10, 0.0f}, Case{11, 22.0f}, Case{900, 1800.0f}}) {
        // The covered part is cut from the bottom edge: with 900 px covered, the visible frame
        // ends at 1500 of 2400.
        bridge->visibleFrame = Engine::WindowRect{0, 0, 1080, 2400 - c.coveredPixels};
        runner.Step();
        EXPECT_FLOAT_EQ(stage2->rectTransform()->offsetMin().y, c.lift) << c.coveredPixels;
    }
    bridge->visibleFrame.reset();  // a bridge that reports no frame lifts nothing
    runner.Step();
    EXPECT_FLOAT_EQ(stage2->rectTransform()->offsetMin().y, 0.0f);

    // 2400 - 1500 = 900 px covered, so the form is up by 1800 again before the way back is tried.
    bridge->visibleFrame = Engine::WindowRect{0, 0, 1080, 1500};
    runner.Step();
    EXPECT_FLOAT_EQ(stage2->rectTransform()->offsetMin().y, 1800.0f);
    back->onClick.Invoke();
    // The click itself lowers the form, with no frame in between. The bridge still reports the
    // keyboard, so the step after it shows that a form that was left is not lifted again.
    EXPECT_FLOAT_EQ(stage2->rectTransform()->offsetMin().y, 0.0f);
    runner.Step();
    EXPECT_FLOAT_EQ(stage2->rectTransform()->offsetMin().y, 0.0f);
    // The screen size is global and would carry over into later tests. The checks above are
    // EXPECTs, which do not return early and so let this line run.
    Engine::Screen::Reset();
}

}  // namespace
