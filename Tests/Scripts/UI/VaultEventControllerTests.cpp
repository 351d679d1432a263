// The vault sequence: the hub's loot, gold and escape calls at their times, the border blinks in
// the loot tier's colour, the stamp's punch, and a sequence that survives being cancelled from
// inside the events its own calls raise.
#include <gtest/gtest.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/VaultLootRules.h"
#include "Scripts/UI/RunHUDController.h"
#include "Scripts/UI/UIGlowBorderFx.h"
#include "Scripts/UI/VaultEventController.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace {

using Orvanta::Core::RunPhase;
using Orvanta::Core::VaultLootRules;
using Orvanta::Core::VaultLootTier;
using Orvanta::UI::RunHUDController;
using Orvanta::UI::UIGlowBorderFx;
using Orvanta::UI::VaultEventController;
using PursuitTest::GameState;
using PursuitTest::MissionTier;
using PursuitTest::RunMode;

// One step is 1/64 s, a power of two, so frame times add up without rounding and a frame count
// maps exactly to a time: 20 frames are 0.3125 s, the first step at or past 0.3 s.
constexpr float Frame = 1.0f / 64.0f;

// Compares the channels exactly, without tolerance, so it suits colours that are passed on
// unchanged; one that was computed or blended could miss by a rounding step.
bool SameColor(const Engine::Color& a, const glm::vec4& b) {
    return a.r == b.x && a.g == b.y && a.b == b.z && a.a == b.w;
}

// Builds a canvas with the stamp, the flash and a HUD around one controller, then lets a test
// start the vault and step frames. The pointers are set by Build, so a test calls Build before
// ReachVault, Glow or StampScale.
class VaultSequenceTest : public PursuitTest::PursuitFixture {
protected:
    // `configure` sets the controller's fields before its Awake, as the scene builder does.
    void Build(const std::function<void(VaultEventController&)>& configure = {}, PursuitTest::SceneSetup setup = {}) {
        Boot(setup, Frame);
        Engine::GameObject& canvas = Tests::MakeCanvas();
        stamp = &Tests::MakeRect(canvas, "Stamp", {90, 1000}, {900, 300}).AddComponent<Engine::Text>();
        Tests::MakeImage(canvas, "Other", {0, 0}, {100, 100});
        flash = Tests::MakeImage(canvas, "ScreenFlash", {0, 0}, {1080, 2400}).GetComponent<Engine::Image>();
        flash->gameObject().SetActive(false);
        Engine::GameObject& hudRoot = Tests::MakeRect(canvas, "HudRoot", {0, 0}, {1080, 2400});
        hudGold = &Tests::MakeRect(hudRoot, "HudGold", {0, 2200}, {300, 100}).AddComponent<Engine::Text>();
        Engine::GameObject& hudObject = Engine::GameObject::Create("Hud");
        // Kept inactive while its fields are filled in, so that it wakes with them set; the vault
        // controller below is put together in the same order.
        hudObject.SetActive(false);
        hud = &hudObject.AddComponent<RunHUDController>();
        hud->ingameHUD = &hudRoot;
        hud->goldLabel = hudGold;
        hudObject.SetActive(true);

        Engine::GameObject& host = Engine::GameObject::Create("VaultEventController");
        host.SetActive(false);
        vault = &host.AddComponent<VaultEventController>();
        vault->screenFlash = flash;
        vault->stampLabel = stamp;
        vault->hudController = hud;
        if (configure) configure(*vault);
        host.SetActive(true);
        runner().Step();
    }
    // Starts a 4000 m run, puts it at half its distance and triggers the vault directly, without
    // stepping a frame, so the caller's first step is frame 1 of the sequence. The session is
    // returned so that tests can read the gold and the loot tier.
    std::shared_ptr<PursuitTest::RunSession> ReachVault() {
        auto session = BeginRun(MissionTier::VaultRun, RunMode::Standard, 4000.0f);
        session->DistanceCoveredMeters = 2000.0f;
        Hub().TriggerVaultEvent();
        return session;
    }
    float Glow() const { return vault->FlashGlow()->GlowColor().a; }
    float StampScale() const { return stamp->transform().localScale().x; }

    Engine::Text* stamp = nullptr;
    Engine::Text* hudGold = nullptr;
    Engine::Image* flash = nullptr;
    RunHUDController* hud = nullptr;
    VaultEventController* vault = nullptr;
};

TEST_F(VaultSequenceTest, SetupPutsTheFlashAndTheStampOnTopAndInvisible) {
    Build();
    EXPECT_TRUE(flash->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(flash->color().a, 0.0f);
    EXPECT_FALSE(flash->raycastTarget());
    const UIGlowBorderFx* glow = vault->FlashGlow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow, flash->GetComponent<UIGlowBorderFx>());
    EXPECT_TRUE(glow->useGlow);
    EXPECT_FALSE(glow->useBorder);
    EXPECT_FLOAT_EQ(glow->cornerRadius, 50.0f);
    EXPECT_EQ(glow->glowPadding, glm::vec2(32.0f, 32.0f));
    EXPECT_EQ(glow->shapeSizeOffset, glm::vec2(-40.0f, -40.0f));
    EXPECT_FLOAT_EQ(glow->GlowColor().a, 0.0f);
    EXPECT_FLOAT_EQ(glow->BorderColor().a, 0.0f);
    EXPECT_FLOAT_EQ(stamp->color().a, 0.0f);
    EXPECT_FLOAT_EQ(StampScale(), 0.0f);
    // The flash was made last after the stamp, so it is the canvas's last child.
    const Engine::Transform* canvas = flash->transform().parent();
    // Build makes HudRoot after the flash, so creation order alone would leave HudRoot last; the
    // check needs the flash to have been moved during set-up.
    EXPECT_EQ(canvas->GetChild(canvas->childCount() - 1), &flash->transform());
}

TEST_F(VaultSequenceTest, CallsTheHubAtItsTimesAndCountsTheGoldUp) {
    Build();
    auto session = ReachVault();
    EXPECT_EQ(Hub().CurrentState(), GameState::VaultEvent);
    EXPECT_EQ(session->GoldEarned, 0);
    EXPECT_TRUE(SameColor(vault->ActiveFlashColor(), VaultLootRules::FlashColor(VaultLootTier::Normal)));
    // Gold at 0.3 s (the first frame from then), with the phase switched to the escape.
    runner().RunFrames(19);  // 0.297 s
    EXPECT_EQ(session->GoldEarned, 0);
    runner().Step();
    EXPECT_GT(session->GoldEarned, 0);
    EXPECT_EQ(session->CurrentPhase, RunPhase::Escape);
    // The phase moves to the escape first, while the hub's state stays in the vault until the
    // sequence ends; the two changes are 2.5 s apart.
    EXPECT_EQ(Hub().CurrentState(), GameState::VaultEvent);
    // Back to the run at 2.8 s.
    EXPECT_TRUE(runner().RunUntil([] { return Hub().CurrentState() == GameState::InRun; }, 200));
    EXPECT_FALSE(vault->IsSequenceRunning());
    EXPECT_EQ(hudGold->text(), Engine::ToString(session->GoldEarned, "N0"));
    EXPECT_FLOAT_EQ(Glow(), 0.0f);
    EXPECT_FLOAT_EQ(stamp->color().a, 0.0f);
}

TEST_F(VaultSequenceTest, EdgeTimings) {
    struct Case {
        const char* name;
        float goldAssignDelay, totalDuration;
        int goldFrame;    // the first frame after the vault with the gold assigned
        int escapeFrame;  // the first with the state back in InRun
    };
    // Frame counts are delays rounded up to whole steps. 0.05 s is 3.2 steps, so the stamp falls
    // on frame 4; 0.3 s is 19.2, so frame 20. In the first case the remaining 2.8 s are 179.2
    // steps, hence 180 more after frame 4, which gives 184. In the last two nothing remains after
    // the gold, and a total below the delay must not bring the escape forward.
    const Case cases[] = {
        {"no delay: the gold comes with the stamp at 0.05 s", 0.0f, 2.8f, 4, 184},
        {"the escape follows the gold in the same step", 0.3f, 0.3f, 20, 20},
        {"a total below the gold delay", 0.3f, 0.1f, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build([&](VaultEventController& v) {
            v.goldAssignDelay = c.goldAssignDelay;
            v.totalDuration = c.totalDuration;
        });
        auto session = ReachVault();
        int frame = 0, goldFrame = -1, escapeFrame = -1;
        while (frame < 400 && escapeFrame < 0) {
            runner().Step();
            ++frame;
            // Both checks run in the same pass, so gold and escape can be noted for one frame, as
            // the cases with 20 and 20 need.
            if (goldFrame < 0 && session->GoldEarned > 0) goldFrame = frame;
            if (Hub().CurrentState() == GameState::InRun) escapeFrame = frame;
        }
        EXPECT_EQ(goldFrame, c.goldFrame);
        EXPECT_EQ(escapeFrame, c.escapeFrame);
    }
}

TEST_F(VaultSequenceTest, TheBorderBlinksThreeTimesInTheLootColour) {
    Build();
    ReachVault();
    int rises = 0;
    float last = Glow(), peak = 0.0f;
    bool rising = false;
    for (int i = 0; i < 96; ++i) {
        runner().Step();
        const float now = Glow();
        if (now > last && !rising) ++rises;
        // An unchanged value keeps the direction, so a plateau does not split a climb. The alphas
        // 0, 0.2, 0.2, 0.4, 0 and 0.2 give two rises: one at the first 0.2 and one at the last.
        rising = now > last ? true : now < last ? false : rising;
        peak = std::max(peak, now);
        last = now;
        EXPECT_FLOAT_EQ(vault->FlashGlow()->BorderColor().a, 0.0f);
    }
    EXPECT_EQ(rises, 3);
    EXPECT_FLOAT_EQ(peak, VaultLootRules::FlashColor(VaultLootTier::Normal).a);
    EXPECT_FLOAT_EQ(Glow(), 0.0f) << "over by 0.9 s";
}

TEST_F(VaultSequenceTest, NoBlinksLeaveTheBorderInvisible) {
    Build([](VaultEventController& v) { v.flashBlinkCount = 0; });
    ReachVault();
    for (int i = 0; i < 64; ++i) {
        runner().Step();
        ASSERT_FLOAT_EQ(Glow(), 0.0f);
    }
}

TEST_F(VaultSequenceTest, TheStampPunchesShrinksPastItsSizeAndSettles) {
    // The punch curve is static and takes progress from 0 to 1, so its key points can be checked
    // before any scene is built.
    EXPECT_FLOAT_EQ(VaultEventController::StampPunchScale(0.0f), 1.6f);
    EXPECT_FLOAT_EQ(VaultEventController::StampPunchScale(0.6f), 0.92f);
    EXPECT_FLOAT_EQ(VaultEventController::StampPunchScale(1.0f), 1.0f);
    EXPECT_LT(VaultEventController::StampPunchScale(0.3f), 1.6f);
    EXPECT_GT(VaultEventController::StampPunchScale(0.3f), 0.92f);
    EXPECT_GT(VaultEventController::StampPunchScale(0.8f), 0.92f);
    Build();
    ReachVault();
    EXPECT_FLOAT_EQ(StampScale(), 0.0f) << "the stamp starts at 0.05 s";
    runner().RunFrames(4);
    EXPECT_EQ(stamp->text(), "CRACKED");
    EXPECT_FLOAT_EQ(stamp->color().a, 1.0f);
    // Frame 4, at 0.0625 s, is the stamp's first, and the punch starts from that frame: the scale
    // is still exactly the 1.6 of progress 0, with nothing taken off for the 0.0125 s past 0.05 s.
    EXPECT_FLOAT_EQ(StampScale(), 1.6f);
    runner().RunFrames(16);  // past the punch
    EXPECT_FLOAT_EQ(StampScale(), 1.0f);
    runner().RunFrames(100);  // 1.88 s: held
    EXPECT_FLOAT_EQ(stamp->color().a, 1.0f);
    runner().RunFrames(30);  // 2.34 s: faded
    EXPECT_FLOAT_EQ(stamp->color().a, 0.0f);
    EXPECT_FLOAT_EQ(StampScale(), 0.0f);
}

TEST_F(VaultSequenceTest, AJackpotRollShowsItsStampAndPurpleFlash) {
    // The seed whose first loot roll is a jackpot.
    uint32_t seed = 1;
    for (; seed < 1000; ++seed) {
        Engine::Random::Shared().InitState(seed);
        if (VaultLootRules::Roll() == VaultLootTier::Jackpot) break;
    }
    ASSERT_LT(seed, 1000u);
    Build({}, {.progression = true, .perks = {{Orvanta::Core::SkillEffectType::SafecrackerLootRoll, 1.0f}}});
    // Seeded after Build, because the search above has drawn numbers and the set-up may do so too;
    // the loot roll must be the first draw from here on.
    Engine::Random::Shared().InitState(seed);
    auto session = ReachVault();
    ASSERT_EQ(session->VaultLootTier, VaultLootTier::Jackpot);
    runner().RunFrames(4);
    EXPECT_EQ(stamp->text(), "JACKPOT");
    EXPECT_TRUE(SameColor(vault->ActiveFlashColor(), VaultLootRules::FlashColor(VaultLootTier::Jackpot)));
}

TEST_F(VaultSequenceTest, AnAbortFromItsOwnGoldCallEndsTheSequenceWithoutFurtherCalls) {
    Build();
    auto session = ReachVault();
    // The gold call raises this phase change, so the abort runs while the sequence is still inside
    // its own call to the hub.
    Engine::Subscription abortOnEscape = Hub().OnPhaseChanged.Subscribe(this, [](RunPhase phase) {
        if (phase == RunPhase::Escape) Hub().AbortRun();
    });
    runner().RunFrames(30);
    EXPECT_EQ(Hub().CurrentState(), GameState::MainMenu);
    EXPECT_FALSE(vault->IsSequenceRunning());
    // A marker text that any later count-up step would overwrite. The 200 frames are 3.125 s,
    // enough to pass the usual escape at 2.8 s.
    hudGold->SetText("after the abort");
    runner().RunFrames(200);
    EXPECT_EQ(hudGold->text(), "after the abort") << "no count-up for a run that was aborted";
    EXPECT_EQ(Hub().CurrentState(), GameState::MainMenu) << "no switch to the escape after the abort";
}

TEST_F(VaultSequenceTest, ItsOwnSwitchToTheEscapeCancelsItAndANewVaultStartsAfresh) {
    Build();
    ReachVault();
    int inRunChanges = 0;
    Engine::Subscription count = Hub().OnStateChanged.Subscribe(this, [&](GameState state) {
        if (state == GameState::InRun) ++inRunChanges;
    });
    ASSERT_TRUE(runner().RunUntil([] { return Hub().CurrentState() == GameState::InRun; }, 200));
    runner().RunFrames(2);
    EXPECT_FALSE(vault->IsSequenceRunning());
    EXPECT_EQ(inRunChanges, 1);
    // A second run reaches its vault: the sequence plays again from its start.
    Hub().AbortRun();
    ReachVault();
    EXPECT_TRUE(vault->IsSequenceRunning());
    ASSERT_TRUE(runner().RunUntil([] { return Hub().CurrentState() == GameState::InRun; }, 200));
    // One from the first sequence, one as the second run begins inside ReachVault, and one from
    // the second sequence. The first run's own start is not counted, since the subscription was
    // made after it.
    EXPECT_EQ(inRunChanges, 3);
}

TEST_F(VaultSequenceTest, LeavingTheVaultEarlyClearsTheVisuals) {
    Build();
    ReachVault();
    runner().RunFrames(8);
    ASSERT_GT(stamp->color().a, 0.0f);
    Hub().AbortRun();
    // No frame is stepped after the abort, so the clean-up has to happen within the hub's state
    // change itself.
    EXPECT_FALSE(vault->IsSequenceRunning());
    EXPECT_FLOAT_EQ(StampScale(), 0.0f);
    EXPECT_FLOAT_EQ(stamp->color().a, 0.0f);
}

TEST_F(VaultSequenceTest, TheAnimationEndHookAssignsTheGoldAndSwitchesToTheEscape) {
    Build();
    auto session = ReachVault();
    // Called with no frame stepped, so the hook has to assign the gold and make the switch at
    // once, without waiting for the 0.3 s delay.
    vault->OnAnimationComplete();
    EXPECT_GT(session->GoldEarned, 0);
    EXPECT_EQ(Hub().CurrentState(), GameState::InRun);
    runner().RunFrames(90);  // the count-up's 1.3 s
    EXPECT_EQ(hudGold->text(), Engine::ToString(session->GoldEarned, "N0"));
}

}  // namespace
