// The run screens as the Game scene builds them: the countdown's sequence, the HUD's stats,
// slides and heat panel, the gold count-up, and the pause dialog's show, continue and quit,
// driven through the hub and through touches on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/Culture.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/UI/CountdownController.h"
#include "Scripts/UI/PauseDialogController.h"
#include "Scripts/UI/RunHUDController.h"
#include "Tests/App/Scenes/RunScreensFixture.h"

namespace {

using glm::vec2;
using Orvanta::Core::GameState;
using Orvanta::Core::RunMode;
using Orvanta::Core::RunPhase;

// Cases drive the run screens through the hub, through touches or by calling a controller
// directly, then read back labels, positions and alphas. Load comes first, as it builds the
// screens and lets them subscribe; StartRun then gives the hub a session and shows the HUD. Hub
// calls take effect on the screens at once, while slides, fades and count-ups advance with the
// runner's frames, so many checks sit directly after a call and others after a counted wait. The
// recurring 40 frames are 0.625 s, just longer than the HUD's 0.62 s intro.
class RunScreensTest : public Tests::RunScreensFixture {
protected:
    // The current culture is set through a static call and outlives the scene, so it is put back
    // here; otherwise a case that ended under the comma culture would change the number formats of
    // the next one.
    void TearDown() override {
        Engine::Culture::SetCurrent(Engine::Culture::Invariant());
        RunScreensFixture::TearDown();
    }
    // Through the vault sequence's hub calls into the escape, back in InRun.
    void ToEscape() {
        // The suite asks for no result screens, so the vault sequence that would make these calls
        // is not there and the helper makes them itself, in the sequence's order and without any
        // frame passing.
        hub->TriggerVaultEvent();
        hub->AssignVaultGold();
        hub->TransitionToEscape();
    }
    // Anchored positions are offsets from the anchors, so they compare directly with the origins
    // the HUD records.
    static vec2 Position(Engine::GameObject* object) { return object->rectTransform()->anchoredPosition(); }
    Orvanta::UI::RunHUDController& Hud() { return *run.hud; }
    Orvanta::UI::PauseDialogController& Dialog() { return *run.pauseDialog; }
    Engine::Text& Label(const Engine::Ref<Engine::Text>& ref) { return *ref.Get(); }
};

// --- countdown ---------------------------------------------------------------------------

TEST_F(RunScreensTest, CountdownWithZeroDurationsCompletesAfterAFewFramesWithOneSoundAndOneFeltVibration) {
    Load();
    Orvanta::UI::CountdownController& countdown = *run.countdown;
    // With every duration at zero, only the frames that the steps themselves need are left, which
    // shows that no fade or wait divides by its length or gets stuck.
    countdown.overlayFadeInDuration = countdown.numberFadeDuration = countdown.numberHoldDuration =
        countdown.overlayFadeOutDuration = 0.0f;
    // The count of voices is cumulative, so the case compares it with the value from before the
    // countdown.
    const int64_t voicesBefore = VoicesStarted();
    int completions = 0;
    countdown.StartCountdown([&completions] { ++completions; });
    EXPECT_TRUE(countdown.gameObject().activeSelf());
    EXPECT_TRUE(runner.RunUntil([&] { return completions > 0; }, 20)) << "a few frames";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(countdown.gameObject().activeSelf());
    EXPECT_EQ(countdown.dimOverlayCG->alpha(), 0.0f);
    EXPECT_EQ(Label(countdown.countText).text(), "1");
    EXPECT_EQ(VoicesStarted() - voicesBefore, 1) << "the start sound, once";
    EXPECT_EQ(PlayedWaveforms().size(), 1u) << "the other two numbers come within the vibration cooldown";
    // More frames after the end show that the callback is not called a second time.
    runner.RunFrames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(RunScreensTest, CountdownShowsThreeTwoOneOnceASecondAndStartsTheRunAfterThreeAndAHalfSeconds) {
    Load();
    Orvanta::UI::CountdownController& countdown = *run.countdown;
    double completedAt = -1.0;
    // Both ends are read from the engine's clock, the second one inside the callback, so the span
    // does not depend on when the loop below notices the completion.
    const double startedAt = Engine::Time::realtimeSinceStartupAsDouble();
    countdown.StartCountdown([&] { completedAt = Engine::Time::realtimeSinceStartupAsDouble() - startedAt; });
    std::vector<std::string> shown;
    float peakDim = 0.0f;
    // The condition doubles as the probe: it samples the label and the dim on each check and ends
    // the loop once the callback has set a time.
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            const std::string& text = Label(countdown.countText).text();
            // Empty text and repeats are skipped, so a number held for many frames is recorded
            // once and the list gives the order of changes.
            if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
            peakDim = std::max(peakDim, countdown.dimOverlayCG->alpha());
            return completedAt >= 0.0;
        },
        64 * 5));
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(peakDim, 0.55f);
    EXPECT_GE(completedAt, 3.5);
    // Each fade or wait ends on the first frame at or past its length, so the overrun adds up by
    // at most one frame apiece: eleven of them allow 3.5 + 0.172 = 3.672 s.
    EXPECT_LE(completedAt, 3.5 + 11.0 / 64.0) << "at most a frame per fade and wait";
    EXPECT_EQ(PlayedWaveforms().size(), 3u) << "numbers a second apart are never within the cooldown";
    EXPECT_FALSE(countdown.gameObject().activeSelf());
}

TEST_F(RunScreensTest, CountdownEndedEarlyByDeactivationNeverCompletes) {
    Load();
    bool completed = false;
    run.countdown->StartCountdown([&completed] { completed = true; });
    // 0.625 s in, so the countdown is cut off well before its end.
    runner.RunFrames(40);
    run.countdown->gameObject().SetActive(false);
    // Four seconds is longer than a whole countdown, so a sequence that survived the deactivation
    // would have completed by now.
    runner.RunFrames(64 * 4);
    EXPECT_FALSE(completed);
}

// --- HUD -----------------------------------------------------------------------------------

TEST_F(RunScreensTest, HudRecordsItsOriginsAfterTheForcedLayoutAndStartsHidden) {
    Load();
    // Asserted, because the lines below read through all three; they are filled in by the step
    // that Load runs.
    ASSERT_TRUE(Hud().TopBarIntro() && Hud().MapBtnIntro() && Hud().HeatIntro());
    EXPECT_EQ(Hud().TopBarIntro()->Origin, vec2(0, -64));
    EXPECT_EQ(Hud().MapBtnIntro()->Origin, vec2(-48, 48));
    const vec2 heatOrigin = Hud().HeatIntro()->Origin;
    EXPECT_LT(heatOrigin.y, -64.0f) << "under the top bar";
    EXPECT_FALSE(Hud().ingameHUD->activeSelf());
    EXPECT_FALSE(run.heatPanel->activeSelf());
    // The panel is parked 120 units under its origin while hidden, so its later slide begins from
    // there.
    EXPECT_EQ(Position(run.heatPanel), heatOrigin + vec2(0, -120)) << "waiting below its place";
}

TEST_F(RunScreensTest, HudSlidesInWhenARunStartsAndHidesWhenItEnds) {
    Load();
    StartRun();
    EXPECT_TRUE(Hud().ingameHUD->activeSelf());
    EXPECT_FALSE(run.heatPanel->activeSelf()) << "no heat panel in the approach";
    Engine::GameObject* top = Hud().topBar.Get();
    Engine::GameObject* map = Hud().mapBtn.Get();
    const float firstStep = Position(top).y;
    EXPECT_GT(firstStep, -64.0f) << "above its place, its first step taken";
    // The slide starts 120 above the resting place, at y = 56, so after its first step the bar
    // lies between -64 and 56.
    EXPECT_LE(firstStep, -64.0f + 120.0f);
    runner.Step();
    EXPECT_LT(Position(top).y, firstStep);
    // Still at its full offset of 120 to the right, x = 72: the stagger of 0.07 s is longer than
    // the frames that have passed.
    EXPECT_EQ(Position(map), vec2(-48 + 120, 48)) << "the map button waits for its stagger";
    runner.RunFrames(40);  // 0.625 s: past the intro's 0.55 s + 0.07 s
    EXPECT_EQ(Position(top), vec2(0, -64));
    EXPECT_EQ(Position(map), vec2(-48, 48));

    // No frame is stepped before the check, so the HUD has to hide in answer to the state change
    // itself.
    hub->AbortRun();  // back to the main menu
    EXPECT_FALSE(Hud().ingameHUD->activeSelf());
}

TEST_F(RunScreensTest, HudStatsUseTheCurrentCultureAndCutDistanceDown) {
    struct Case {
        float meters, seconds;
        int gold;
        bool commaCulture;
        const char *distance, *time, *goldText;
    };
    // The rows hold the edges of the formats. Distance is cut to a tenth, so 1999 m is 1.9 km and
    // not 2.0. Seconds are cut too, so 119.99999 stays at 01:59 and never shows 01:60 or 02:00.
    // Minutes do not roll over into hours: 6000 s reads 100:00. The comma culture swaps both
    // separators, in the distance and in the gold.
    const Case cases[] = {
        {1999.0f, 59.9f, 0, false, "1.9 km", "00:59", "0"},
        {2000.0f, 3600.0f, 1250, false, "2.0 km", "60:00", "1,250"},
        {12345.0f, 6000.0f, 1234567, false, "12.3 km", "100:00", "1,234,567"},
        {1999.0f, 61.0f, 1234567, true, "1,9 km", "01:01", "1.234.567"},
        {0.0f, 0.0f, 0, false, "0.0 km", "00:00", "0"},
        {100.0f, 119.99999f, 5, false, "0.1 km", "01:59", "5"},
        {100.0f, 3599.9998f, 5, false, "0.1 km", "59:59", "5"},
    };
    Load();
    auto session = StartRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Set before the refresh, since the texts are formatted with the culture that is current
        // at that moment.
        Engine::Culture::SetCurrent(c.commaCulture ? Engine::Culture::CommaDecimal() : Engine::Culture::Invariant());
        session->DistanceCoveredMeters = c.meters;
        session->ElapsedSeconds = c.seconds;
        session->GoldEarned = c.gold;
        // Called directly, so that each row is written at once and no frame passes that could move
        // the session's figures.
        Hud().RefreshStats();
        EXPECT_EQ(Label(Hud().distanceLabel).text(), c.distance);
        EXPECT_EQ(Label(Hud().timeLabel).text(), c.time);
        EXPECT_EQ(Label(Hud().goldLabel).text(), c.goldText);
    }
    session->RouteLengthMeters = 2000.0f;
    session->DistanceCoveredMeters = 500.0f;
    Hud().RefreshStats();
    // The bar must carry the session's own progress without rescaling; the case sets a quarter of
    // the route, 500 m of 2000 m.
    EXPECT_NEAR(Hud().progressBar->value(), session->ProgressPercent(), 1e-6f);
}

TEST_F(RunScreensTest, HeatPanelSlidesUpOnTheWayHomeAndReturnsWithoutSlidingAfterAPause) {
    Load();
    StartRun();
    runner.RunFrames(40);
    const vec2 origin = Hud().HeatIntro()->Origin;
    hub->TriggerVaultEvent();
    hub->AssignVaultGold();  // the escape begins during the vault sequence: no panel yet
    // Still inside the vault sequence: assigning the gold alone must not bring the panel up, only
    // the transition on the next line.
    EXPECT_FALSE(run.heatPanel->activeSelf());
    hub->TransitionToEscape();
    ASSERT_TRUE(run.heatPanel->activeSelf());
    EXPECT_LT(Position(run.heatPanel).y, origin.y) << "sliding up from below";
    runner.RunFrames(40);
    EXPECT_EQ(Position(run.heatPanel), origin);

    hub->PauseRun();
    EXPECT_TRUE(run.heatPanel->activeSelf());
    hub->ResumeRun();
    EXPECT_TRUE(run.heatPanel->activeSelf());
    // No frame lies between the resume and this check, so a panel that began a new slide would
    // still be below its origin.
    EXPECT_EQ(Position(run.heatPanel), origin) << "at once, without sliding";
}

TEST_F(RunScreensTest, GhostProtocolNeverShowsTheHeatPanel) {
    Load();
    StartRun(RunMode::GhostProtocol);
    // The same path shows the panel in a standard run, so the run mode is what keeps it hidden
    // here.
    ToEscape();
    runner.RunFrames(5);
    EXPECT_FALSE(run.heatPanel->activeSelf());
}

TEST_F(RunScreensTest, EnteringTheVaultDuringTheIntroPutsTheBarsAtRestWhileTheirSlidesRunOut) {
    Load();
    StartRun();
    // About 0.05 s into an intro of 0.55 s, so the slides are still under way when the vault
    // begins.
    runner.RunFrames(3);
    hub->TriggerVaultEvent();
    // The state change puts the bar at its origin but leaves the running slide alone. The next
    // frame's slide step therefore lifts it again, and it comes to rest for good only when the
    // slide ends.
    EXPECT_EQ(Position(Hud().topBar.Get()), vec2(0, -64));
    runner.Step();
    EXPECT_GT(Position(Hud().topBar.Get()).y, -64.0f) << "the slide still running moves it on";
    runner.RunFrames(40);
    EXPECT_EQ(Position(Hud().topBar.Get()), vec2(0, -64));
}

TEST_F(RunScreensTest, GoldCountsUpWithEaseOutCubicAndARestartBeginsAtZero) {
    Engine::Culture::SetCurrent(Engine::Culture::Invariant());
    // Steps of 0.05 s make the count-up land on round fractions of its duration.
    runner.SetDt(0.05f);
    Load();
    auto session = StartRun();
    runner.RunFrames(2);
    session->GoldEarned = 1000;                 // as the vault assigns it before the count-up
    Hud().StartGoldCountAnimation(1000, 1.3f);  // its first step counts this frame's 0.05 s
    runner.RunFrames(12);                       // 0.65 s in all: t = 0.5
    // Ease-out cubic at t = 0.65 / 1.3 = 0.5 gives 1 - 0.5³ = 0.875, and 0.875 of 1000 is 875.
    EXPECT_EQ(Label(Hud().goldLabel).text(), "875");
    runner.RunFrames(15);
    EXPECT_EQ(Label(Hud().goldLabel).text(), "1,000") << "with the culture's group separator";

    session->GoldEarned = 200;
    Hud().StartGoldCountAnimation(1000, 1.3f);
    // Started while the first count-up is still running, with no frame in between, so it has to
    // replace that one and not run beside it.
    Hud().StartGoldCountAnimation(200, 1.0f);
    runner.Step();
    const int shown = std::stoi(Label(Hud().goldLabel).text());
    // The call and one frame make 0.1 s of 1 s: 1 - 0.9³ = 0.271, so about 54 of 200. The replaced
    // count-up towards 1000 would already stand near 213.
    EXPECT_LT(shown, 60) << "the second count-up starts from 0";
    runner.RunFrames(30);
    EXPECT_EQ(Label(Hud().goldLabel).text(), "200");
}

TEST_F(RunScreensTest, ThePauseButtonPausesTheRun) {
    Load();
    StartRun();
    // The bars must have finished sliding in, as the tap goes to the place where the button is
    // now.
    runner.RunFrames(40);
    Tap(Centre(*run.pauseButton));
    EXPECT_EQ(hub->CurrentState(), GameState::Paused);
}

// Stands in for the route overview, whose ToggleOverview the scene binds to the map button.
class OverviewStandIn : public Engine::Component {
public:
    void ToggleOverview() { ++toggles; }
    int toggles = 0;
};

TEST_F(RunScreensTest, TheMapButtonTogglesTheOverviewItIsBoundTo) {
    Load();
    auto& overview = Engine::GameObject::Create("Overview").AddComponent<OverviewStandIn>();
    // Bound after Load, since the button exists only once the scene has been built.
    run.overviewButton->onClick.Add(&overview, &OverviewStandIn::ToggleOverview);
    StartRun();
    runner.RunFrames(40);
    Tap(Centre(*run.overviewButton));
    EXPECT_EQ(overview.toggles, 1);
    // The overview opens over a running run; the map button must not pause it.
    EXPECT_EQ(hub->CurrentState(), GameState::InRun);
}

// --- pause dialog ----------------------------------------------------------------------------

TEST_F(RunScreensTest, PauseDialogSlidesUpAndItsDimLayerContinuesFromAnywhereOnTheScreen) {
    Load();
    StartRun();
    runner.RunFrames(40);
    // Read before the pause, while the card is still at its place, because showing the dialog
    // moves it down at once.
    const vec2 rest = Position(Dialog().card.Get());
    hub->PauseRun();
    EXPECT_TRUE(Dialog().pauseDialogOverlay->activeSelf());
    EXPECT_TRUE(Dialog().IsAnimating());
    EXPECT_LT(Position(Dialog().card.Get()).y, rest.y);

    const vec2 corners[] = {{60, 60}, {1020, 2340}, {540, 300}};
    Tap(corners[0]);  // while the card still slides in: ignored
    EXPECT_EQ(hub->CurrentState(), GameState::Paused);
    runner.RunFrames(30);
    EXPECT_FALSE(Dialog().IsAnimating());
    EXPECT_EQ(Position(Dialog().card.Get()), rest);
    EXPECT_EQ(Dialog().dimCG->alpha(), 0.65f);

    for (const vec2& point : corners) {
        SCOPED_TRACE(point.y);
        // On the first pass the dialog is still open, as the early tap was ignored. Later passes
        // find the run resumed by the tap before and have to pause it again.
        if (hub->CurrentState() != GameState::Paused) {
            hub->PauseRun();
            runner.RunFrames(30);
        }
        Tap(point);
        EXPECT_TRUE(Dialog().IsAnimating()) << "the card leaves";
        // The hub resumes only after the card has left, so the state is waited for and not
        // expected right after the tap.
        EXPECT_TRUE(runner.RunUntil([&] { return hub->CurrentState() == GameState::InRun; }, 30));
        // Checked in the very frame the run resumes: the overlay must be gone by then, with no
        // frame of it left over the running game.
        EXPECT_FALSE(Dialog().pauseDialogOverlay->activeSelf());
        EXPECT_EQ(Dialog().dimCG->alpha(), 0.0f);
    }
}

TEST_F(RunScreensTest, QuitFadesToBlackAbortsTheRunAndLeavesTheDialogReadyForTheNextPause) {
    Load();
    StartRun();
    runner.RunFrames(40);
    hub->PauseRun();
    runner.RunFrames(30);
    Engine::Image* dim = Dialog().dimCG->GetComponent<Engine::Image>();
    dim->SetColor({0.1f, 0.2f, 0.3f, 1.0f});  // a tinted dim fades to black too
    Tap(Centre(*run.quitButton));
    EXPECT_TRUE(Dialog().IsQuitting());
    // Either call would show if it were taken: continue would lead back to InRun, and a second
    // quit would start the fade over. The wait below expects the main menu.
    Dialog().OnContinuePressed();  // a second tap during the animation is ignored
    Dialog().OnQuitPressed();
    ASSERT_TRUE(runner.RunUntil([&] { return hub->CurrentState() == GameState::MainMenu; }, 64));
    // The abort comes when the fade is complete, so the main menu is fully covered at the moment
    // it becomes the state.
    EXPECT_EQ(Dialog().dimCG->alpha(), 1.0f);
    EXPECT_TRUE(Dialog().pauseDialogOverlay->activeSelf()) << "black over the main menu";
    ASSERT_TRUE(runner.RunUntil([&] { return !Dialog().pauseDialogOverlay->activeSelf(); }, 64));
    EXPECT_FALSE(Dialog().IsQuitting());
    // The quit leaves the image black, not in the tint set above; what is reset for the next pause
    // is its alpha.
    EXPECT_EQ(dim->color(), Engine::Color::black());
    EXPECT_EQ(Dialog().dimCG->alpha(), 0.0f);
    EXPECT_EQ(hub->CurrentSession(), nullptr);
}

TEST_F(RunScreensTest, LeavingPausedByAnotherPathHidesTheDialogAtOnce) {
    Load();
    StartRun();
    runner.RunFrames(40);
    hub->PauseRun();
    runner.RunFrames(30);
    // The dialog has to follow the hub's state and not just its own buttons. With no frame stepped
    // before the checks, an exit animation would fail them.
    hub->ResumeRun();  // not through the dialog
    EXPECT_FALSE(Dialog().pauseDialogOverlay->activeSelf());
    EXPECT_FALSE(Dialog().IsVisible());
}

TEST_F(RunScreensTest, WithoutAHubTheScreensWarnAndStayHidden) {
    withHub = false;
    // Created before Load, because the warnings are written while the screens start.
    Engine::LogCapture log;
    Load();
    EXPECT_TRUE(log.ContainsExact("[RunHUDController] GameManager not found.")) << log.Joined();
    EXPECT_TRUE(log.ContainsExact("[PauseDialogController] GameManager not found."));
    EXPECT_FALSE(Hud().ingameHUD->activeSelf());
    // Passes by returning: the handler has to cope with a hub that is null.
    Hud().OnPausePressed();  // nothing to pause
}

}  // namespace
