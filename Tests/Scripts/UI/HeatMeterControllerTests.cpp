// The heat meter: the indicator and the zone glow from the pursuit's gap, the red-zone shake, the
// caught flash's two pulses, the special-event countdown in place of the bar, and listeners that
// are attached on every enable and never doubled.
#include <gtest/gtest.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Text/Culture.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Scripts/UI/HeatMeterController.h"
#include "Scripts/UI/UIGlowBorderFx.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace {

using Orvanta::UI::HeatMeterController;
using Orvanta::UI::UIGlowBorderFx;

// Builds a heat panel on top of the pursuit fixture, drives it through the police and director
// events, and reads the outcome from positions, colours and active flags. A gap runs from 0,
// caught up, to 1, calm, and is one minus the heat. The indicator sits at (0.5 - gap) times the
// bar width from the bar's centre, so a gap of 0.75 on the 600-unit bar gives -150. Build must
// come first in a test; afterwards a changed default heat or bar size takes effect when the panel
// is hidden and shown again. Except in the last test no escape is started, so the default gap
// applies until an event reports another.
constexpr float BarWidth = 600.0f;
constexpr float HalfWidth = BarWidth / 2.0f;
// A power of two, so frame times add up exactly in binary and the expected values can be worked
// out per frame.
constexpr float Frame = 1.0f / 64.0f;

// Owns none of the scene objects: the pointers are filled by Build and refer to the scene that
// Boot set up, so they must not be used before it.
class HeatMeterTest : public PursuitTest::PursuitFixture {
protected:
    void Build(PursuitTest::SceneSetup setup = {.director = true}) {
        Boot(setup, Frame);
        Engine::GameObject& canvas = Tests::MakeCanvas();
        panel = &Tests::MakeImage(canvas, "HeatPanel", {48, 1900}, {984, 220});
        panel->SetActive(false);  // fields first, as the scene builder sets them before Awake
        barGroup = &Tests::MakeRect(*panel, "HeatBar", {0, 0}, {984, 220});
        bar = &Tests::MakeImage(*barGroup, "Bar", {192, 100}, {BarWidth, 20});
        indicator = &Tests::MakeImage(*bar, "Indicator", {300, 10}, {40, 40});
        // With its anchors at the bar's centre, the indicator's anchored x is its offset from the
        // middle: -300 is the calm end, 0 the centre and 300 the hot end. The y of 10 is the
        // resting height, which the meter has to keep.
        indicator->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        indicator->rectTransform()->SetAnchoredPosition({0, 10});
        flash = Tests::MakeImage(canvas, "CaughtFlash", {0, 0}, {1080, 2400}).GetComponent<Engine::Image>();
        // Starts opaque, so the alpha of 0 that the catch test finds before any catch must come
        // from the meter.
        flash->SetColor({1, 0, 0, 1});
        countdown = &Tests::MakeRect(*panel, "Countdown", {0, 0}, {984, 220});
        // The jammer group and button are not assigned to the meter below. It looks them up
        // itself, so renaming these objects can break the jammer test.
        Engine::GameObject& jammer = Tests::MakeRect(*countdown, "Jammer", {700, 40}, {240, 140});
        jammerButton = &Tests::MakeImage(jammer, "JammerBtn", {0, 0}, {240, 140}).AddComponent<Engine::Button>();

        meter = &panel->AddComponent<HeatMeterController>();
        meter->heatMeterBar = bar;
        meter->indicator = indicator;
        meter->panelGlowFx = &panel->AddComponent<UIGlowBorderFx>();
        meter->indicatorGlowFx = &indicator->AddComponent<UIGlowBorderFx>();
        meter->caughtFlashOverlay = flash;
        // One object is both shaken and hidden by the countdown. Its resting x is 0, which is what
        // ShakeX must return to once a shake ends.
        meter->shakeTarget = barGroup;
        meter->heatBarGroup = barGroup;
        meter->countdownGroup = countdown;
        meter->countdownLabel = &Tests::MakeRect(*countdown, "Label", {0, 150}, {600, 60}).AddComponent<Engine::Text>();
        meter->countdownValue = &Tests::MakeRect(*countdown, "Value", {0, 20}, {600, 120}).AddComponent<Engine::Text>();
        // Wakes and enables the meter with all fields in place; this is where it attaches its
        // listeners, measures the bar and takes its first gap.
        panel->SetActive(true);
    }
    // The HUD hides the panel between runs and shows it again for the next escape.
    void HideAndShow() {
        // Runs the meter's disable and enable. On enable it takes the starting gap at once,
        // without smoothing, so a test need not wait for a new default to settle.
        panel->SetActive(false);
        panel->SetActive(true);
    }
    float IndicatorX() const { return indicator->rectTransform()->anchoredPosition().x; }
    float ShakeX() const { return barGroup->rectTransform()->anchoredPosition().x; }
    static bool SameRgb(const Engine::Color& a, const Engine::Color& b) {
        // Alpha is left out because a glow carries the zone's colour with its own alpha, such as
        // 0.38 on the panel. The channels are compared exactly, so a blend of two zone colours
        // would not match.
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }

    Engine::GameObject *panel = nullptr, *barGroup = nullptr, *bar = nullptr, *indicator = nullptr,
                       *countdown = nullptr;
    Engine::Image* flash = nullptr;
    Engine::Button* jammerButton = nullptr;
    HeatMeterController* meter = nullptr;
};

TEST_F(HeatMeterTest, WithoutAPursuitTheIndicatorRestsAtTheDefaultGapInGreen) {
    Build();
    runner().RunFrames(2);
    EXPECT_FLOAT_EQ(meter->SmoothedDistance(), 0.75f);
    // A gap of 0.75 lies a quarter of the bar left of the centre: (0.5 - 0.75) * 600 = -150.
    EXPECT_FLOAT_EQ(IndicatorX(), -HalfWidth / 2.0f);
    EXPECT_FLOAT_EQ(indicator->rectTransform()->anchoredPosition().y, 10.0f) << "the resting y is kept";
    EXPECT_TRUE(SameRgb(meter->CurrentZoneColor(), meter->colorGreen));
    const UIGlowBorderFx& glow = *meter->panelGlowFx;
    EXPECT_TRUE(SameRgb(glow.GlowColor(), meter->colorGreen));
    EXPECT_FLOAT_EQ(glow.GlowColor().a, 0.38f);
    EXPECT_FLOAT_EQ(glow.BorderColor().a, 1.0f);
    EXPECT_TRUE(SameRgb(meter->indicatorGlowFx->GlowColor(), meter->colorGreen));
    EXPECT_FALSE(meter->IsShaking());
    EXPECT_TRUE(barGroup->activeSelf());
    EXPECT_FALSE(countdown->activeSelf());
}

TEST_F(HeatMeterTest, ZonesAtAndAroundTheirThresholds) {
    // Gaps exact in binary; a threshold equal to the gap puts it in the hotter zone.
    struct Case {
        float defaultHeat, green, orange;
        const char* zone;
        bool shaking;
        float indicatorX;
    };
    // The first two rows share a gap and a position and differ only in the green threshold: 0.75
    // is above 0.6 but not above 0.75, so the zone changes while the indicator stays. Rows three
    // and four do the same at the orange threshold.
    const Case cases[] = {
        {0.25f, 0.6f, 0.25f, "green", false, -HalfWidth / 2},  // gap 0.75
        {0.25f, 0.75f, 0.25f, "orange", false, -HalfWidth / 2},
        {0.5f, 0.6f, 0.25f, "orange", false, 0.0f},  // gap 0.5
        {0.5f, 0.6f, 0.5f, "red", true, 0.0f},
        {0.875f, 0.6f, 0.25f, "red", true, HalfWidth * 0.75f},  // gap 0.125
        {1.0f, 0.6f, 0.25f, "red", true, HalfWidth},            // gap 0: the hot end
        {0.0f, 0.6f, 0.25f, "green", false, -HalfWidth},        // gap 1: the calm end
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << 1.0f - c.defaultHeat << ", thresholds " << c.green << "/"
                                        << c.orange);
        meter->defaultHeat = c.defaultHeat;
        meter->greenThreshold = c.green;
        meter->orangeThreshold = c.orange;
        // The gap is read on enable and is not smoothed from the last case's, so a single frame is
        // enough to see the zone.
        HideAndShow();
        runner().Step();
        // The names are compared as strings, because comparing two character pointers would
        // compare addresses.
        const Engine::Color& expected = std::string(c.zone) == "green"    ? meter->colorGreen
                                        : std::string(c.zone) == "orange" ? meter->colorOrange
                                                                          : meter->colorRed;
        EXPECT_TRUE(SameRgb(meter->CurrentZoneColor(), expected));
        EXPECT_TRUE(SameRgb(meter->panelGlowFx->GlowColor(), expected));
        EXPECT_EQ(meter->IsShaking(), c.shaking);
        EXPECT_FLOAT_EQ(IndicatorX(), c.indicatorX);
    }
}

TEST_F(HeatMeterTest, TheRedZoneShakesAndTheShakeEndsWhenAGapAboveItArrives) {
    Build();
    meter->defaultHeat = 0.875f;
    HideAndShow();
    float widest = 0.0f;
    // A single frame may catch the shake near its middle, so the widest offset over 16 frames,
    // 0.25 s, is used. It has to exceed 2 units and stay within 4.
    for (int i = 0; i < 16; ++i) {
        runner().Step();
        widest = std::max(widest, std::abs(ShakeX()));
    }
    EXPECT_GT(widest, 2.0f);
    EXPECT_LE(widest, 4.0f);
    // The pursuit reports a calm gap: the shown gap follows it, and the shake stops on the way.
    Police().OnDistanceChanged.Invoke(0.9f);
    // The event sets the target at once. The shown gap starts at 0.125 and climbs over the
    // following frames, so the shake may last a little longer but must end within 64 frames, one
    // second.
    EXPECT_FLOAT_EQ(meter->TargetDistance(), 0.9f);
    EXPECT_TRUE(runner().RunUntil([&] { return !meter->IsShaking(); }, 64));
    EXPECT_FLOAT_EQ(ShakeX(), 0.0f);
    // Two more seconds let the smoothing settle to within 0.001 of the target.
    runner().RunFrames(128);
    EXPECT_NEAR(meter->SmoothedDistance(), 0.9f, 1e-3f);
}

TEST_F(HeatMeterTest, ABarNarrowerThanOneUnitNeverMovesTheIndicator) {
    Build();
    // The position left by Build is the reference: a bar under one unit wide has no usable length
    // to place the indicator on, so later gaps must not change it.
    const float x = IndicatorX();
    bar->rectTransform()->SetSizeDelta({0.5f, 20});
    meter->defaultHeat = 0.875f;
    HideAndShow();  // measured again on enable
    runner().RunFrames(3);
    Police().OnDistanceChanged.Invoke(0.1f);
    runner().RunFrames(3);
    EXPECT_FLOAT_EQ(IndicatorX(), x);
    EXPECT_TRUE(SameRgb(meter->CurrentZoneColor(), meter->colorRed)) << "the zone still follows the gap";
}

TEST_F(HeatMeterTest, ACatchFlashesTwoFallingPulses) {
    Build();
    runner().Step();
    ASSERT_FLOAT_EQ(flash->color().a, 0.0f);
    Police().OnCaught.Invoke();
    // The timer after n frames is 0.6 - n/64; the second pulse begins when it falls below 0.18.
    struct Sample {
        // Counted from the catch, not from the sample before; the loop runs just the difference,
        // for example 26 - 1 = 25 frames for the second row.
        int frames;
        float alpha;
    };
    // With f = timer / 0.6, the first pulse is 0.75 * (f - 0.3) / 0.7 and the second 0.75 * f /
    // 0.3. After 26 frames the alpha is down to about 0.025; one frame later the timer has passed
    // 0.18 and it jumps to about 0.74.
    const Sample samples[] = {
        {1, 0.75f * (0.584375f / 0.6f - 0.3f) / 0.7f},
        {26, 0.75f * (0.19375f / 0.6f - 0.3f) / 0.7f},  // the first pulse nearly out
        {27, 0.75f * (0.178125f / 0.6f) / 0.3f},        // the second at its top
        {38, 0.75f * (0.00625f / 0.6f) / 0.3f},
        {39, 0.0f},  // 0.609 s: over
    };
    int ran = 0;
    for (const Sample& s : samples) {
        runner().RunFrames(s.frames - ran);
        ran = s.frames;
        EXPECT_NEAR(flash->color().a, s.alpha, 1e-4f) << "after " << s.frames << " frames";
    }
    EXPECT_FLOAT_EQ(flash->color().r, 1.0f) << "only the alpha changes";
    // An arbitrary alpha set after the flash is over: if the meter still wrote the colour every
    // frame, it would be replaced.
    flash->SetColor({1, 0, 0, 0.3f});
    runner().RunFrames(2);
    EXPECT_FLOAT_EQ(flash->color().a, 0.3f) << "left alone until the next catch";
    // The direct call starts the same timer as the event, so one frame later the alpha equals the
    // first sample, about 0.72.
    meter->TriggerCaughtFlash();
    runner().Step();
    EXPECT_NEAR(flash->color().a, 0.75f * (0.584375f / 0.6f - 0.3f) / 0.7f, 1e-4f);
}

TEST_F(HeatMeterTest, TheCountdownTimerShowsSecondsAndTruncatedMilliseconds) {
    struct Case {
        float remaining;
        const char* text;
    };
    // Digits are cut, not rounded: 12.3456 gives 345 and 59.9999 stays at 59:999 instead of
    // becoming 60:000. Negative time shows as zero, and seconds are not split into minutes, so
    // 1234.5 keeps all four digits.
    const Case cases[] = {{12.3456f, "12:345"}, {5.0f, "5:000"},      {0.0004f, "0:000"},
                          {-3.0f, "0:000"},     {59.9999f, "59:999"}, {1234.5f, "1234:500"}};
    Build();
    for (const bool comma : {false, true}) {
        // The text must not depend on the culture's decimal sign, so the same cases run under
        // both.
        Engine::Culture::SetCurrent(comma ? Engine::Culture::CommaDecimal() : Engine::Culture::Invariant());
        for (const Case& c : cases) {
            // The label is written inside the event, with no frame needed, even though the
            // countdown was not made visible first.
            Director().OnCountdownTick.Invoke(c.remaining);
            EXPECT_EQ(meter->countdownValue->text(), c.text) << c.remaining << (comma ? " (decimal comma)" : "");
        }
    }
    // The current culture is global, so it is put back for the tests that follow.
    Engine::Culture::SetCurrent(Engine::Culture::Invariant());
}

TEST_F(HeatMeterTest, ACountdownReplacesTheBarStopsTheShakeAndGlowsLikeASiren) {
    Build();
    meter->defaultHeat = 0.875f;
    HideAndShow();
    runner().RunFrames(5);
    ASSERT_TRUE(meter->IsShaking());
    Director().OnCountdownVisibilityChanged.Invoke("Lose the helicopter in");
    EXPECT_TRUE(meter->IsCountdownActive());
    EXPECT_FALSE(barGroup->activeSelf());
    EXPECT_TRUE(countdown->activeSelf());
    EXPECT_EQ(meter->countdownLabel->text(), "Lose the helicopter in");
    runner().Step();
    EXPECT_FALSE(meter->IsShaking());
    // The shake must end with the bar back at its resting x, or it would return displaced after
    // the countdown.
    EXPECT_FLOAT_EQ(ShakeX(), 0.0f);
    // The siren alternates blue and red with the game clock; the shown gap holds meanwhile.
    bool blue = false, red = false;
    // The event below moves the target to 0.95, but the shown gap must stay at this value as long
    // as the countdown is up.
    const float held = meter->SmoothedDistance();
    Police().OnDistanceChanged.Invoke(0.95f);
    // Half a second of frames has to contain both siren colours. The glow may dim to 15 percent of
    // 0.38, which is 0.057, but not below; the small tolerance absorbs float rounding.
    for (int i = 0; i < 32; ++i) {
        runner().Step();
        blue = blue || SameRgb(meter->panelGlowFx->GlowColor(), meter->colorPoliceBlue);
        red = red || SameRgb(meter->panelGlowFx->GlowColor(), meter->colorPoliceRed);
        EXPECT_GE(meter->panelGlowFx->GlowColor().a, 0.38f * 0.15f - 1e-6f);
    }
    EXPECT_TRUE(blue && red);
    EXPECT_FLOAT_EQ(meter->SmoothedDistance(), held);
    EXPECT_FLOAT_EQ(meter->TargetDistance(), 0.95f);
    // Hidden again: the bar returns in the zone of the default gap (no pursuit runs).
    Director().OnCountdownVisibilityChanged.Invoke("");
    EXPECT_FALSE(meter->IsCountdownActive());
    EXPECT_TRUE(barGroup->activeSelf());
    EXPECT_FALSE(countdown->activeSelf());
    // Red comes from the default gap, 1 - 0.875 = 0.125; the reported 0.95 would have given green.
    EXPECT_TRUE(SameRgb(meter->CurrentZoneColor(), meter->colorRed));
}

TEST_F(HeatMeterTest, ListenersAreAttachedOnEveryEnableAndNeverDoubled) {
    Build();
    // The jammer button's count has to stay last, because the end of the test reads it with
    // back().
    const auto counts = [&] {
        return std::vector<int>{Police().OnDistanceChanged.Count(),
                                Police().OnCaught.Count(),
                                Director().OnCountdownVisibilityChanged.Count(),
                                Director().OnCountdownTick.Count(),
                                Director().OnJammerAvailabilityChanged.Count(),
                                jammerButton->onClick.Count()};
    };
    panel->SetActive(false);
    // Taken as a baseline rather than expecting zeros, since other objects in the scene may listen
    // to the same events.
    const std::vector<int> without = counts();
    panel->SetActive(true);
    std::vector<int> with = without;
    // The meter should add exactly one listener to each event.
    for (int& n : with) ++n;
    EXPECT_EQ(counts(), with);
    for (int run = 0; run < 3; ++run) {
        HideAndShow();
        // Switching the component off and on is a second way to disable and enable it, apart from
        // the panel's active flag; neither may leave an extra listener.
        meter->SetEnabled(false);
        meter->SetEnabled(true);
        EXPECT_EQ(counts(), with) << "after " << run + 1 << " more shows";
    }
    panel->SetActive(false);
    EXPECT_EQ(counts(), without);
    // Shown again in a later run, it still hears a catch and the jammer button's tap.
    panel->SetActive(true);
    Police().OnCaught.Invoke();
    runner().Step();
    // One frame after a catch the alpha is about 0.72, so anything above 0.5 shows that the event
    // was heard.
    EXPECT_GT(flash->color().a, 0.5f);
    EXPECT_EQ(jammerButton->onClick.Count(), with.back());
}

TEST_F(HeatMeterTest, TheJammerGroupStaysHiddenWithoutAHelicopterSearch) {
    Build();
    runner().Step();
    EXPECT_EQ(meter->jammerGroup.Get(), &countdown->transform().Find("Jammer")->gameObject()) << "found by name";
    EXPECT_EQ(meter->jammerButton.Get(), jammerButton);
    // The countdown is visible here, so the group's own flag, not a hidden parent, is what keeps
    // the jammer away.
    Director().OnCountdownVisibilityChanged.Invoke("Roadblock ahead");
    runner().Step();
    EXPECT_FALSE(meter->jammerGroup->activeSelf());
    EXPECT_FALSE(jammerButton->interactable());
    jammerButton->Press();  // not interactable: nothing happens, nothing breaks
}

TEST_F(HeatMeterTest, FollowsTheRunningPursuitsGap) {
    // Starting an escape is what sets this test apart, and its setup asks for progression as well
    // as the director.
    Build({.director = true, .progression = true});
    StartEscape(PursuitTest::MissionTier::VaultRun, PursuitTest::RunMode::Standard, 4000.0f, 2000.0f);
    ASSERT_TRUE(Police().IsActive());
    HideAndShow();  // the HUD shows the panel once the escape runs
    // On enable the meter takes the running pursuit's gap in place of the default one, without
    // smoothing towards it.
    EXPECT_FLOAT_EQ(meter->SmoothedDistance(), Police().Distance()) << "taken at once on enable";
    runner().RunFrames(4);
    // The target is compared, not the shown gap, because smoothing may leave the latter behind a
    // moving pursuit.
    EXPECT_FLOAT_EQ(meter->TargetDistance(), Police().Distance());
}

}  // namespace
