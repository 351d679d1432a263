// The result screen: its labels from the run record in the current culture, and its intro —
// two waits on game time, every animation on real time — shown again from its first step.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Text/Culture.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/UI/ResultController.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Support/GameManagerTestAccess.h"

namespace {

using Orvanta::Core::GameManager;
using Orvanta::Core::GameState;
using Orvanta::Core::RunSession;
using Orvanta::UI::ResultController;

// The background's alpha after the fade's first step, taken in the frame the screen shows.
constexpr float FirstFadeStep = (1.0f / 64.0f) / 0.45f;

// The numbers put into a run record, followed by the label texts expected from them.
struct LabelCase {
    const char* name;
    float covered, target, elapsed, maxSpeed;
    int gold;
    const char *distance, *time, *average, *top, *goldText;
};

// SetUp builds the screen around one controller, Finish feeds it a run and announces the end, and
// the tests then read labels, scales and alphas. Time moves only when a test runs frames.
class ResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hub has to exist before the controller is activated, since the controller listens to
        // its state changes.
        hub = &Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        Engine::GameObject& canvas = Tests::MakeCanvas();
        overlay = &Tests::MakeRect(canvas, "Results", {0, 0}, {1080, 2400});
        background =
            &Tests::MakeImage(*overlay, "Background", {0, 0}, {1080, 2400}).AddComponent<Engine::CanvasGroup>();
        headline = &Tests::MakeRect(*overlay, "Escaped", {140, 1900}, {800, 200});
        graffiti = &Tests::MakeImage(*overlay, "Graffiti", {100, 1850}, {880, 300});
        card = &Tests::MakeImage(*overlay, "GoldCard", {48, 1300}, {984, 400});
        home = &Tests::MakeImage(*overlay, "Home", {48, 200}, {984, 120});
        const auto label = [&](const char* name) {
            return &Tests::MakeRect(*card, name, {0, 0}, {400, 80}).AddComponent<Engine::Text>();
        };

        Engine::GameObject& host = Engine::GameObject::Create("ResultController");
        host.SetActive(false);  // fields first, as the scene builder sets them before Awake
        result = &host.AddComponent<ResultController>();
        result->resultsOverlay = overlay;
        result->background = background;
        result->escapedLabel = headline;
        result->graffiti = graffiti;
        result->goldCard = card;
        result->backToHomeBtn = home;
        result->tierLabel = label("Tier");
        result->distanceLabel = label("Distance");
        result->timeLabel = label("Time");
        result->avgSpeedLabel = label("Average");
        result->topSpeedLabel = label("Top");
        result->goldLabel = label("Gold");
        host.SetActive(true);
        // One frame passes so that the controller is fully started before a test acts.
        runner.Step();
    }
    void TearDown() override {
        // The culture is global, so a test that switched to the decimal comma must not leave it to
        // the next one.
        Engine::Culture::SetCurrent(Engine::Culture::Invariant());
        Engine::ResetForTests();
    }

    // Puts the given run on the hub and announces its end. The record has to be in place before
    // the event, because the labels are written while the event is handled: the tests read them
    // without running a frame.
    std::shared_ptr<RunSession> Finish(const LabelCase& c) {
        auto session = std::make_shared<RunSession>();
        session->Tier = Orvanta::Core::MissionTier::QuickJob;
        session->DistanceCoveredMeters = c.covered;
        session->TargetDistanceMeters = c.target;
        session->ElapsedSeconds = c.elapsed;
        session->MaxSpeedMetersPerSecond = c.maxSpeed;
        session->GoldEarned = c.gold;
        // The hub where a run leaves it; the end of the run is announced as the hub does.
        Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, session->Tier, session->Mode, c.target);
        // Replaces the session set up by the call before with the one holding the numbers of this
        // case.
        Orvanta::Core::GameManagerTestAccess::PutSession(*hub, session);
        hub->OnStateChanged.Invoke(GameState::RunFinished);
        return session;
    }
    float CardY() const { return card->rectTransform()->anchoredPosition().y; }
    float HeadlineScale() const { return headline->transform().localScale().x; }
    // Moves the two clocks by different amounts, which shows which of them a wait or an animation
    // follows.
    static void Frames(int n, float gameDt, float realDt) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(gameDt, realDt);
    }

    // A step of 1/64 second is exact in binary, so adding up many frames brings in no rounding
    // error.
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    GameManager* hub = nullptr;
    Engine::GameObject *overlay = nullptr, *headline = nullptr, *graffiti = nullptr, *card = nullptr, *home = nullptr;
    Engine::CanvasGroup* background = nullptr;
    ResultController* result = nullptr;
};

// With nothing covered, the target is shown (5.0 km) and a top speed of 0 becomes a dash. Times
// round halves to even: 90.5 s gives 90 and "1:30", 91.5 s gives 92 and "1:32". Average speed is
// distance over time times 3.6: 2500 / 91.5 * 3.6 is about 98.4. Minutes run on past the hour:
// 3725 s is 62 * 60 + 5.
constexpr LabelCase InvariantCases[] = {
    {"a run that covered nothing", 0, 5000, 0, 0, 0, "5.0 km", "0:00", "0.0 km/h", "—", "0"},
    {"halves to even, down", 1999, 2000, 90.5f, 3.0f, 12345, "2.0 km", "1:30", "79.5 km/h", "10.8 km/h", "12,345"},
    {"halves to even, up", 2500, 2000, 91.5f, 2.5f, 1000, "2.5 km", "1:32", "98.4 km/h", "9.0 km/h", "1,000"},
    {"an hour and more", 12000, 10000, 3725.4f, 4.2f, 1234567, "12.0 km", "62:05", "11.6 km/h", "15.1 km/h",
     "1,234,567"},
};

TEST_F(ResultTest, LabelsFromTheRunRecord) {
    // One controller serves all the cases, so each run must overwrite every label the one before
    // it has filled.
    for (const LabelCase& c : InvariantCases) {
        SCOPED_TRACE(c.name);
        Finish(c);
        EXPECT_EQ(result->tierLabel->text(), "Quick Job");
        EXPECT_EQ(result->distanceLabel->text(), c.distance);
        EXPECT_EQ(result->timeLabel->text(), c.time);
        EXPECT_EQ(result->avgSpeedLabel->text(), c.average);
        EXPECT_EQ(result->topSpeedLabel->text(), c.top);
        EXPECT_EQ(result->goldLabel->text(), c.goldText);
    }
}

TEST_F(ResultTest, LabelsUnderADecimalCommaCulture) {
    Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());
    // The culture is set first because texts are formatted when the run ends. The expected texts
    // stay empty: Finish reads only the numbers.
    Finish({"comma", 2500, 2000, 91.5f, 2.5f, 12345, "", "", "", "", ""});
    EXPECT_EQ(result->distanceLabel->text(), "2,5 km");
    EXPECT_EQ(result->timeLabel->text(), "1:32");
    EXPECT_EQ(result->avgSpeedLabel->text(), "98,4 km/h");
    EXPECT_EQ(result->topSpeedLabel->text(), "9,0 km/h");
    EXPECT_EQ(result->goldLabel->text(), "12.345");
}

TEST_F(ResultTest, WithoutARunTheLabelsKeepTheirTexts) {
    result->goldLabel->SetText("earlier");
    // The event is raised directly, without Finish, so the hub has no run to read. The screen
    // still opens, and the labels are left alone.
    hub->OnStateChanged.Invoke(GameState::RunFinished);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(result->goldLabel->text(), "earlier");
}

TEST_F(ResultTest, HiddenUntilTheRunEndsAndAtOnceWhenItIsLeft) {
    EXPECT_FALSE(overlay->activeSelf());
    Finish(InvariantCases[1]);
    EXPECT_TRUE(overlay->activeSelf());
    // Ten frames are about 0.16 s, so the screen is left in the middle of its intro. It has to
    // close at once, with no frame in between.
    runner.RunFrames(10);
    result->OnBackToHomePressed();
    EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(ResultTest, TheIntroEndsWithEverythingAtRestAfterOnePointTwoSeconds) {
    // The resting height is read before the run ends, because showing the screen moves the card
    // 160 units down at once.
    const float restY = CardY();
    Finish(InvariantCases[1]);
    // One step of 1/64 s in a fade of 0.45 s gives an alpha of about 0.035, not 0.
    EXPECT_FLOAT_EQ(background->alpha(), FirstFadeStep) << "the fade's first step runs at once";
    EXPECT_FLOAT_EQ(HeadlineScale(), 0.04f);
    EXPECT_FLOAT_EQ(CardY(), restY - 160.0f);
    EXPECT_FLOAT_EQ(card->GetComponent<Engine::CanvasGroup>()->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(graffiti->GetComponent<Engine::CanvasGroup>()->alpha(), 0.0f);
    // 21 / 64 is 0.328 s, the last whole frame before the headline's wait of 0.35 s ends.
    runner.RunFrames(21);  // 0.33 s: the headline waits for 0.35 s
    EXPECT_FLOAT_EQ(HeadlineScale(), 0.04f);
    runner.RunFrames(84);  // 1.64 s: 1.2 s and a frame per animation step
    EXPECT_FLOAT_EQ(background->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(HeadlineScale(), 1.0f);
    EXPECT_FLOAT_EQ(CardY(), restY);
    EXPECT_FLOAT_EQ(card->GetComponent<Engine::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(graffiti->GetComponent<Engine::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(home->GetComponent<Engine::CanvasGroup>()->alpha(), 1.0f);
}

TEST_F(ResultTest, TheIntroWaitsOnGameTimeWhileItsAnimationsRunOnRealTime) {
    const float restY = CardY();
    Finish(InvariantCases[1]);
    // Almost only real time (both clocks must move): the background fades in, but the
    // headline's wait never ends.
    constexpr float Tick = 1e-4f;
    // 128 frames make 2 s of real time, far more than the 0.45 s fade needs, but only about 0.013
    // s of game time, so the wait of 0.35 s is still open.
    Frames(128, Tick, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(background->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(HeadlineScale(), 0.04f);
    EXPECT_FLOAT_EQ(CardY(), restY - 160.0f);
    // Almost only game time: both waits end, but the zoom and the slides barely start.
    Frames(40, 1.0f / 64.0f, Tick);
    // The 40 frames added 0.625 s of game time but just 0.004 s of real time. A value above 0.04
    // proves that the zoom has started, and one below 0.2 that game time does not drive it.
    EXPECT_GT(HeadlineScale(), 0.04f);
    EXPECT_LT(HeadlineScale(), 0.2f);
    // The card has risen less than 10 of its 160 units.
    EXPECT_LT(CardY(), restY - 150.0f);
    EXPECT_LT(card->GetComponent<Engine::CanvasGroup>()->alpha(), 0.05f);
    // Real time again: they run to their end.
    Frames(64, Tick, 1.0f / 64.0f);
    // 64 frames give a full second of real time, enough for the zoom and the slides to finish.
    EXPECT_FLOAT_EQ(HeadlineScale(), 1.0f);
    EXPECT_FLOAT_EQ(CardY(), restY);
}

TEST_F(ResultTest, TheHeadlineNeverGrowsPastFullSize) {
    Finish(InvariantCases[1]);
    float largest = 0.0f;
    // Sampling all 128 frames, 2 s in total, catches an overshoot that the final value would hide.
    // A largest value of exactly 1 also shows that full size was reached.
    for (int i = 0; i < 128; ++i) {
        runner.Step();
        largest = std::max(largest, HeadlineScale());
    }
    EXPECT_FLOAT_EQ(largest, 1.0f);
}

TEST_F(ResultTest, ShowingTwiceRestartsTheIntroFromItsFirstStep) {
    const float restY = CardY();
    Finish(InvariantCases[1]);
    // 2 s let the first intro finish, so the start values seen below can come only from a restart.
    runner.RunFrames(128);
    ASSERT_FLOAT_EQ(CardY(), restY);
    Finish(InvariantCases[2]);
    EXPECT_FLOAT_EQ(background->alpha(), FirstFadeStep);
    EXPECT_FLOAT_EQ(HeadlineScale(), 0.04f);
    EXPECT_FLOAT_EQ(CardY(), restY - 160.0f);
    // 91.5 s belongs to the second run, so the labels are renewed along with the intro.
    EXPECT_EQ(result->timeLabel->text(), "1:32");
}

// There is no fixture here, because its SetUp would create the hub. The test therefore brings its
// own runner and resets the engine itself at the end.
TEST(ResultWithoutHub, WarnsAndStaysInert) {
    Engine::HeadlessRunner runner;
    Engine::GameObject& overlay = Engine::GameObject::Create("Results");
    Engine::GameObject& host = Engine::GameObject::Create("ResultController");
    host.SetActive(false);
    host.AddComponent<ResultController>().resultsOverlay = &overlay;
    host.SetActive(true);
    runner.Step();
    // The overlay was never switched off by the test, so the controller has to hide it even
    // without a hub.
    EXPECT_FALSE(overlay.activeSelf());
    Engine::ResetForTests();
}

}  // namespace
