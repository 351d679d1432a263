// The heat meter's jammer during a helicopter search: shown only with the perk, its button open
// exactly while a charge is left and no jam runs, and a tap on the screen that reaches the
// director and jams the helicopter.
#include <gtest/gtest.h>

#include "Engine/Input/Input.h"
#include "Engine/UI/Button.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/UI/HeatMeterController.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

namespace {

using Orvanta::Routing::RoutePolyline;
using Orvanta::UI::HeatMeterController;
using Phase = SpecialEvents::HelicopterController::Phase;

class HeatMeterJammerTest : public PursuitFixture {
protected:
    // charges 0: no jammer perk. The jam lasts one second.
    void Build(int charges) {
        SceneSetup setup;
        setup.director = true;
        setup.gps = true;
        setup.helicopter = true;
        setup.progression = true;
        if (charges >= 1) setup.perks = {{Core::SkillEffectType::HelicopterJammer, 1.0f}};
        if (charges >= 2) setup.perks.push_back({Core::SkillEffectType::DoubleJammerCharge, 0.0f});
        Boot(setup, 1.0f / 64.0f);
        Engine::GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();
        Engine::GameObject& canvas = Tests::MakeCanvas();
        panel = &Tests::MakeImage(canvas, "HeatPanel", {48, 1900}, {984, 220});
        panel->SetActive(false);
        Engine::GameObject& countdown = Tests::MakeRect(*panel, "Countdown", {0, 0}, {984, 220});
        Engine::GameObject& jammer = Tests::MakeRect(countdown, "Jammer", {700, 40}, {240, 140});
        button = &Tests::MakeImage(jammer, "JammerBtn", {0, 0}, {240, 140}).AddComponent<Engine::Button>();
        meter = &panel->AddComponent<HeatMeterController>();
        meter->countdownGroup = &countdown;
        panel->SetActive(true);

        auto session = StartEscape(MissionTier::VaultRun, RunMode::HotJob, 4000.0f, 1000.0f);
        session->RouteWaypoints = {RoutePolyline::Destination(FixLatitude, FixLongitude, 180.0, 1000.0),
                                   RoutePolyline::Destination(FixLatitude, FixLongitude, 0.0, 3000.0)};
        session->RouteLengthMeters = RoutePolyline::RouteLengthMeters(session->RouteWaypoints);
        Runner().speedMs = 0.0f;  // the player stays inside the circle
        Police().OnSegmentChanged.Invoke(IntervalSegment(IntervalIntensity::Work, 0.0f, 60.0f, 1));
        ASSERT_TRUE(Heli().IsEventActive());
        // The countdown, and the jammer with it, shows once the helicopter has arrived.
        ASSERT_TRUE(runner().RunUntil([] { return Heli().CurrentPhase() == Phase::Escaping; }, 64 * 4));
        runner().Step();
    }
    void TapThroughOneJam(bool secondChargeLeft);
    bool Shown() const { return meter->jammerGroup->activeInHierarchy(); }
    // A finger on the button's centre, as the player taps it.
    void TapTheButton() {
        const auto corners = button->rectTransform()->GetWorldCorners();
        const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        Engine::ScriptedInput::TouchDown(2, centre);
        runner().Step();
        Engine::ScriptedInput::TouchUp(2, centre);
        runner().Step();
    }

    Engine::GameObject* panel = nullptr;
    Engine::Button* button = nullptr;
    HeatMeterController* meter = nullptr;
};

TEST_F(HeatMeterJammerTest, WithoutThePerkTheJammerIsNeverShown) {
    Build(0);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(button->interactable());
}

// One search: the button open, a tap that jams, closed during the jam, and after it open exactly
// when a second charge is left.
void HeatMeterJammerTest::TapThroughOneJam(bool secondChargeLeft) {
    ASSERT_TRUE(Shown()) << "the perk and a search in progress show the jammer";
    EXPECT_TRUE(button->interactable());

    TapTheButton();
    EXPECT_TRUE(Heli().IsJammed()) << "the tap reached the director";
    EXPECT_FALSE(button->interactable()) << "no second jam while one runs";
    EXPECT_TRUE(Shown());

    ASSERT_TRUE(runner().RunUntil([] { return !Heli().IsJammed(); }, 64 * 3));
    runner().Step();
    ASSERT_EQ(Heli().CurrentPhase(), Phase::Escaping) << "the search goes on";
    EXPECT_TRUE(Shown());
    EXPECT_EQ(button->interactable(), secondChargeLeft) << "against the charges left";
    TapTheButton();
    EXPECT_EQ(Heli().IsJammed(), secondChargeLeft) << "a closed button jams nothing";

    Heli().Cancel();
    runner().Step();
    EXPECT_FALSE(Shown()) << "no search, no jammer";
}

TEST_F(HeatMeterJammerTest, WithTheOnlyChargeUsedTheButtonStaysShownButClosed) {
    Build(1);
    TapThroughOneJam(false);
}

TEST_F(HeatMeterJammerTest, WithASecondChargeTheButtonOpensAgainAfterTheFirstJam) {
    Build(2);
    TapThroughOneJam(true);
}

}  // namespace

}  // namespace PursuitTest
