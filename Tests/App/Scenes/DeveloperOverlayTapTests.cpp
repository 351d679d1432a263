// The developer overlay as the Boot scene builds it, driven by taps on the screen the way a
// tester's fingers reach it: the gesture, the bug-report button, the kind, the typed text and
// submit — and a close while the report is still on its way — against a loopback tracker.
#include <gtest/gtest.h>

#include "App/Scenes/DeveloperOverlay.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Scene.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/Text.h"
#include "Scripts/Feedback/FeedbackPanelController.h"
#include "Scripts/Feedback/FeedbackQueue.h"
#include "Scripts/UI/DebugMenuController.h"
#include "Tests/Scripts/Feedback/FeedbackTestSupport.h"

namespace {

using Orvanta::Feedback::FeedbackPanelController;
using Orvanta::Feedback::FeedbackQueue;
using Orvanta::UI::DebugMenuController;

constexpr int Finger = 3;
constexpr int SceneIndex = 11;

// Hosts the gesture's routine.
class Pilot : public Engine::Component {};

class DeveloperOverlayTapTest : public FeedbackTest::Fixture {
protected:
    void SetUp() override {
        FeedbackTest::Fixture::SetUp();
        FeedbackTest::PointSecretsAt(tracker.BaseUrl());
        runner.SetDt(1.0f / 20.0f);  // the gesture's taps are a few frames apart
        // Built inside a scene load, as the Boot scene does: Awake runs once the fields are set.
        Engine::SceneManager::RegisterScene(SceneIndex, "Boot", [] { Orvanta::App::BuildDeveloperOverlay(); });
        runner.LoadScene(SceneIndex);
        runner.Step();
    }
    void TearDown() override {
        Engine::Input::ResetForTests();
        FeedbackTest::Fixture::TearDown();
    }

    static DebugMenuController& Overlay() { return *DebugMenuController::Instance(); }
    static FeedbackPanelController& Form() { return *Overlay()._feedbackPanel; }

    // Down for a frame and up, at the centre of the button as it is laid out on the screen.
    void Tap(const Engine::Button* button) {
        ASSERT_NE(button, nullptr);
        const auto corners = button->rectTransform()->GetWorldCorners();
        const glm::vec2 centre((corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f);
        ASSERT_TRUE(centre.x > 0.0f && centre.x < static_cast<float>(Engine::Screen::width()) && centre.y > 0.0f &&
                    centre.y < static_cast<float>(Engine::Screen::height()))
            << button->gameObject().name() << " is not on the screen";
        Engine::ScriptedInput::TouchDown(Finger, centre);
        runner.Step();
        Engine::ScriptedInput::TouchUp(Finger, centre);
        runner.RunFrames(2);
    }
    // The gesture, then the bug report's form for a bug with `text` typed into it.
    void OpenTheBugForm(const char* text) {
        Engine::GameObject::Create("Tester").AddComponent<Pilot>().StartRoutine(Orvanta::App::ThreeFingerDoubleTap());
        ASSERT_TRUE(StepUntil([] { return Overlay().IsOpen(); }, 20));
        Tap(Overlay()._bugReportButton.Get());
        ASSERT_TRUE(Form()._stage1Panel->activeInHierarchy());
        Tap(Form()._bugButton.Get());
        ASSERT_TRUE(Form()._stage2Panel->activeInHierarchy());
        Engine::ScriptedInput::Type(text);
        runner.RunFrames(2);
    }
    std::string Status() const { return Form()._statusText->text(); }

    Tests::LoopbackServer tracker;
};

TEST_F(DeveloperOverlayTapTest, ATesterFilesABugByTapsAndTheOverlayClosesAfterTheThanks) {
    tracker.Answer("POST", FeedbackTest::UploadPath, FeedbackTest::UploadCreated());
    tracker.Answer("POST", FeedbackTest::IssuePath, FeedbackTest::IssueCreated());
    OpenTheBugForm("the heat meter sticks");
    EXPECT_EQ(Form()._descriptionInput->text(), "the heat meter sticks");
    Tap(Form()._submitButton.Get());
    ASSERT_TRUE(StepUntil([&] { return Status() == "✓ Sent! Thank you."; })) << Status() << logs.Joined();
    const auto requests = tracker.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, FeedbackTest::IssuePath);
    EXPECT_NE(requests.back().body.find("the heat meter sticks"), std::string::npos) << requests.back().body;
    EXPECT_NE(requests.back().body.find("type::bug"), std::string::npos) << requests.back().body;
    EXPECT_NE(requests.back().body.find("/uploads/abc123/screenshot.png"), std::string::npos)
        << "the screenshot taken at the opening went with it";
    ASSERT_TRUE(StepUntil([] { return !Overlay().IsOpen(); }, 40)) << "closed 1.5 s after the thanks";
    EXPECT_TRUE(FeedbackQueue::Load().empty());
}

TEST_F(DeveloperOverlayTapTest, ClosingWhileSendingKeepsTheSendAndAFailureIsStillQueued) {
    // The tracker takes its time and then refuses the report.
    tracker.Answer("POST", FeedbackTest::IssuePath,
                   Tests::ScriptedAnswer{.status = 503, .body = "busy", .delaySeconds = 0.3});
    OpenTheBugForm("closed while sending");
    Tap(Form()._submitButton.Get());
    ASSERT_EQ(Status(), "Sending...");
    Tap(Form()._closeButton.Get());
    EXPECT_FALSE(Overlay().IsOpen()) << "close stays usable while sending";
    ASSERT_TRUE(StepUntil([&] { return tracker.RequestCount() > 0 && Status() != "Sending..."; })) << logs.Joined();
    EXPECT_EQ(Status(), "Saved offline — will retry later.") << "the hidden panel still hears the outcome";
    const auto queued = FeedbackQueue::Load();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].description, "closed while sending");
}

}  // namespace
