// The main menu against the hub: the gold label in the player's culture for as long as the menu
// lives, the route's arrival with and without a countdown or an animator, back while a route is
// being fetched, the warning without a hub, the mode a generate press sends, the layout reset
// before the tier cards are looked at again, and the transitions' interrupted and repeated calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Text/Culture.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Debug/DemoRunCheats.h"
#include "Scripts/UI/CountdownController.h"
#include "Scripts/UI/MainMenuController.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/RunModeOption.h"
#include "Scripts/UI/RunModeSelector.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Scripts/Core/Progression/ProgressionFixture.h"
#include "Tests/Support/GameManagerTestAccess.h"

namespace {

using Engine::GameObject;
using Orvanta::Core::GameState;
using Orvanta::Core::MissionTier;
using Orvanta::Core::RunMode;
using Orvanta::Core::SkillBranch;
using Orvanta::Core::SkillEffectType;
using Tests::RectObject;
using namespace Orvanta::UI;

// At 1/64 s a frame, 400 frames are 6.25 s. That leaves ample room for the longest wait, a
// countdown of a little over three seconds, so reaching the limit means something is stuck.
constexpr int FrameLimit = 400;
// The tests work out expected positions from these values. The card, the route setup and the gold
// label stand away from zero, so a reset that just cleared positions would be noticed.
constexpr float CardY = -900.0f, PlayY = 0.0f, RouteY = 10.0f, GoldX = 380.0f, CanvasHeight = 2400.0f;

// Which parts of the menu a case builds.
struct MenuParts {
    // A case names just what differs from these defaults: {.hub = false} still builds the
    // transition and the mode selector, and no countdown.
    bool hub = true;
    bool transition = true;
    bool countdown = false;
    bool modeSelector = true;
};

// A menu without the play tab's own refresh: the tier selector sits outside the play content that
// the transitions hide, its cards inside it, so only its return-to-menu refresh looks at them.
// The controller is created last, after the selector, as a builder may well do.
class MainMenuControllerTest : public Orvanta::Core::Testing::ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        // Whether the demo cheat is visible is static state, shared by the whole test program. It
        // is set here and again in TearDown, so no test inherits it from another.
        Orvanta::Debugging::DemoRunCheats::SetIsVisible(false);
        // Both nodes start locked. A test opens the StreetSweep tier or the extra run mode by
        // calling Unlock with the node's id.
        nodes.Add("spine_street", SkillBranch::Spine, MissionTier::StreetSweep, 10);
        nodes.Effect("hot", SkillEffectType::UnlocksRunMode, 1.0f);
    }
    void TearDown() override {
        // The culture is global as well. If the comma culture of the gold test stayed set, later
        // tests would format their numbers with it.
        Engine::Culture::SetCurrent(Engine::Culture::Invariant());
        Orvanta::Debugging::DemoRunCheats::SetIsVisible(false);
        ProgressionFixture::TearDown();
    }
    // Without a profile the skill tree and the perks are left out too.
    void BootServices(bool profile = true) {
        Boot({.profile = profile,
              .skillTree = profile,
              .perks = profile,
              .dailyJobs = false,
              .definition = &nodes.definition});
        // The reset has to come before the recompute, so that the perks are worked out from the
        // emptied profile. In tests that loop over cases this lets each case start without earlier
        // gold or unlocks.
        if (profile) Profile().Debug_ResetProfile();
        if (profile) Perks().Recompute();
    }
    void Unlock(const char* id) {
        // The gold is added first because the unlock has to be paid for; 10 is the price SetUp
        // gives to spine_street.
        Profile().AddGold(10);
        ASSERT_TRUE(Tree().TryUnlock(Tree().GetNode(id))) << id;
    }

    // The whole tree is built under an inactive canvas, wired, and then switched on at once, so no
    // component wakes up with half of its references. Parts that a case leaves out stay null, both
    // in the fixture and in the controller.
    void BuildMenu(const MenuParts& parts = {}) {
        hub = nullptr;  // a table's earlier case left its scene
        modes = nullptr;
        countdown = nullptr;
        transition = nullptr;
        if (parts.hub) hub = &GameObject::Create("Hub").AddComponent<Orvanta::Core::GameManager>();
        GameObject& canvasObject = RectObject("Canvas", nullptr, {1080, CanvasHeight});
        canvasObject.SetActive(false);
        canvasObject.AddComponent<Engine::Canvas>();
        root = &RectObject("MainMenu", &canvasObject, {1080, CanvasHeight});
        // The heights return in the expected values: 405 is the card's resting height, 425 the
        // route setup's, which the card takes on while that is shown, and 341 the distance the
        // play content has to clear.
        card = &RectObject("Card", root, {900, 405}, {0, CardY});
        play = &RectObject("Play", card, {900, 341}, {0, PlayY});
        routeSetup = &RectObject("RouteSetup", card, {900, 425}, {0, RouteY});
        tabBar = &RectObject("TabBar", card, {900, 64}, {0, -170});
        back = &RectObject("Back", root, {120, 120}, {-430, 1100});
        gold = &RectObject("Gold", root, {300, 100}, {GoldX, 1100});
        goldLabel = &gold->AddComponent<Engine::Text>();
        // A placeholder that no balance can produce, so a test can tell whether the controller has
        // written the label.
        goldLabel->SetText("--");

        tiers = &RectObject("TierSelector", root, {0, 0}).AddComponent<MissionTierSelector>();
        // QuickJob comes first because the selector falls back to the first card. A selection of
        // QuickJob where another tier is expected therefore shows that the selector found its
        // cards hidden.
        for (MissionTier tier : {MissionTier::QuickJob, MissionTier::StreetSweep, MissionTier::DemoRun}) {
            GameObject& o = RectObject(Orvanta::Core::ToString(tier), play, {120, 150});
            o.AddComponent<Engine::Image>();
            auto& option = o.AddComponent<MissionTierOption>();
            option.tier = tier;
            tiers->options.emplace_back(&option);
        }
        if (parts.modeSelector) modes = &AddModeSelector(*play);
        if (parts.countdown) countdown = &AddCountdown(canvasObject);
        if (parts.transition) {
            transition = &root->AddComponent<MainMenuTransition>();
            transition->playContent = play;
            transition->mainMenu = root;
            transition->tabBar = tabBar;
            transition->routeSetupGroup = routeSetup;
            transition->card = card;
            transition->backButton = back;
            transition->goldBalance = gold;
        }
        controller = &RectObject("Controller", &canvasObject, {0, 0}).AddComponent<MainMenuController>();
        // The mode selector is not handed over, unlike the other parts. The controller has to find
        // it in the scene by itself.
        controller->transition = transition;
        controller->tierSelector = tiers;
        controller->countdown = countdown;
        controller->goldBalanceLabel = goldLabel;
        canvasObject.SetActive(true);
        // One frame lets the start-up code run, so a test begins with the label written and a tier
        // selected.
        runner().Step();
    }
    // This is static and takes any parent, so a test can also add a selector to a menu that is
    // already running. The options are merely placed under the row; unlike the tier cards they are
    // not put into a list.
    static RunModeSelector& AddModeSelector(GameObject& parent) {
        GameObject& row = RectObject("Modes", &parent, {900, 48});
        auto& selector = row.AddComponent<RunModeSelector>();
        for (RunMode mode : {RunMode::GhostProtocol, RunMode::HotJob}) {
            GameObject& o = RectObject(Orvanta::Core::ToString(mode), &row, {150, 48});
            o.AddComponent<Engine::Image>();
            o.AddComponent<RunModeOption>().mode = mode;
        }
        selector._modeLabel = &RectObject("ModeLabel", &row, {150, 48}).AddComponent<Engine::Text>();
        return selector;
    }
    static CountdownController& AddCountdown(GameObject& parent) {
        GameObject& overlay = RectObject("Countdown", &parent, {1080, CanvasHeight});
        auto& countdown = overlay.AddComponent<CountdownController>();
        countdown.dimOverlayCG = &RectObject("Dim", &overlay, {1080, CanvasHeight}).AddComponent<Engine::CanvasGroup>();
        GameObject& number = RectObject("Number", &overlay, {300, 300});
        // The group and the text sit on one object, so fading the group fades the number.
        countdown.countContentCG = &number.AddComponent<Engine::CanvasGroup>();
        countdown.countText = &number.AddComponent<Engine::Text>();
        // The overlay starts inactive, and whoever begins the countdown has to switch it on. The
        // tests use its active flag to tell whether a countdown is running.
        overlay.SetActive(false);
        return countdown;
    }

    // Runs frames until done, returning how many it took.
    int FramesUntil(const std::function<bool()>& done) {
        // The condition is checked before each step, so one that already holds returns 0 and runs
        // no frame. It is asked once more after the loop, so it must not change anything. On a
        // timeout the test is marked as failed and goes on with 400.
        int frames = 0;
        for (; frames < FrameLimit && !done(); ++frames) runner().Step();
        EXPECT_TRUE(done()) << "not reached within " << FrameLimit << " frames";
        return frames;
    }
    void Settle() {
        // This needs a menu built with a transition.
        FramesUntil([&] { return !transition->IsTransitionRunning(); });
    }
    static float Y(GameObject* o) { return o->rectTransform()->anchoredPosition().y; }
    static float X(GameObject* o) { return o->rectTransform()->anchoredPosition().x; }
    // BuildMenu puts no CanvasGroup on the menu's parts, so this may be asked just for parts that
    // have been given one since.
    static float Alpha(GameObject* o) { return o->GetComponent<Engine::CanvasGroup>()->alpha(); }
    float CardHeight() const { return card->rectTransform()->size().y; }
    // The comparison with zero is exact, so a menu that is still fading does not count as hidden.
    bool MenuHidden() const { return root->GetComponent<Engine::CanvasGroup>()->alpha() == 0.0f; }

    // The initial layout, as the reset leaves it.
    void ExpectInitialLayout() const {
        EXPECT_FALSE(transition->IsTransitionRunning());
        EXPECT_FALSE(transition->InRouteSetup());
        EXPECT_TRUE(play->activeSelf());
        EXPECT_FLOAT_EQ(Y(play), PlayY);
        EXPECT_FLOAT_EQ(Alpha(play), 1.0f);
        EXPECT_TRUE(tabBar->activeSelf());
        EXPECT_FALSE(routeSetup->activeSelf());
        EXPECT_FALSE(back->activeSelf());
        EXPECT_FLOAT_EQ(Y(card), CardY);
        EXPECT_FLOAT_EQ(Alpha(card), 1.0f);
        // This is the height BuildMenu gave the card, not the 425 it has while the route setup is
        // shown.
        EXPECT_FLOAT_EQ(CardHeight(), 405.0f);
        EXPECT_TRUE(gold->activeSelf());
        EXPECT_FLOAT_EQ(X(gold), GoldX);
        EXPECT_FLOAT_EQ(Alpha(gold), 1.0f);
        EXPECT_FALSE(MenuHidden());
    }

    // BootServices passes a pointer to the definition in here, so it is a member and lives as long
    // as the fixture.
    Orvanta::Core::Testing::NodeFixture nodes;
    Orvanta::Core::GameManager* hub = nullptr;
    GameObject *root = nullptr, *card = nullptr, *play = nullptr, *routeSetup = nullptr, *tabBar = nullptr;
    GameObject *back = nullptr, *gold = nullptr;
    Engine::Text* goldLabel = nullptr;
    MissionTierSelector* tiers = nullptr;
    RunModeSelector* modes = nullptr;
    CountdownController* countdown = nullptr;
    MainMenuTransition* transition = nullptr;
    MainMenuController* controller = nullptr;
};

// --- Gold label ---

TEST_F(MainMenuControllerTest, TheGoldLabelShowsTheBalanceInThePlayersCultureForAsLongAsTheMenuLives) {
    // The culture is set before the menu is built, because the first text is already formatted at
    // start. In this culture a dot separates the groups.
    Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());
    BootServices();
    // This gold is added before the menu exists, so the first text has to come from reading the
    // balance and not from a change event.
    Profile().AddGold(1234);
    BuildMenu();
    EXPECT_EQ(goldLabel->text(), "1.234") << "shown at start, grouped, no unit";
    Profile().AddGold(1000000);
    EXPECT_EQ(goldLabel->text(), "1.001.234");

    // During a run it still follows.
    Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, MissionTier::QuickJob, RunMode::Standard, 2000.0f);
    hub->StartRun();
    // 1,001,234 - 1,234 leaves the round million, and spending that leaves 0, which must read "0"
    // and not an empty label.
    ASSERT_TRUE(Profile().TrySpend(1234));
    EXPECT_EQ(goldLabel->text(), "1.000.000");
    ASSERT_TRUE(Profile().TrySpend(1000000));
    EXPECT_EQ(goldLabel->text(), "0");

    // The controller sits on an object of its own, so the label outlives it and can still be read.
    // The step lets the destruction take effect. A handler still attached would then write "5".
    Engine::Destroy(&controller->gameObject());
    runner().Step();
    Profile().AddGold(5);  // the handler left with the menu
    EXPECT_EQ(goldLabel->text(), "0");
}

TEST_F(MainMenuControllerTest, WithoutAProfileTheGoldLabelKeepsTheScenesText) {
    BootServices(/*profile=*/false);
    BuildMenu();
    EXPECT_EQ(goldLabel->text(), "--");
}

// --- Route ready, countdown, run start ---

TEST_F(MainMenuControllerTest, ARouteThatArrivesClosesTheMenuThenCountsDownWhenThereIsACountdownThenStartsTheRun) {
    struct Case {
        const char* name;
        bool transition, countdown;
        bool runsAtOnce;     // started inside the press
        bool runsWithClose;  // started in the frame the menu has left the screen
    };
    const Case cases[] = {
        {"menu and countdown", true, true, false, false},
        {"menu, no countdown", true, false, false, true},
        {"countdown, no menu animator", false, true, false, false},
        {"neither", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootServices();
        // The cheat must be visible before the menu is built, so that the selector can settle on
        // the demo card when it starts.
        Orvanta::Debugging::DemoRunCheats::SetIsVisible(true);  // the demo route is ready in the same frame
        BuildMenu({.transition = c.transition, .countdown = c.countdown});
        ASSERT_EQ(tiers->SelectedTier(), MissionTier::DemoRun);
        controller->OnGenerateRoutePressed();
        ASSERT_NE(hub->CurrentSession(), nullptr);
        // With neither part there is nothing to wait for, and the run has to be under way when the
        // press returns.
        EXPECT_EQ(hub->CurrentState() == GameState::InRun, c.runsAtOnce);
        if (c.transition) {
            // Half a second at 1/64 s is 32 steps. The press takes the first one, which leaves 31
            // to count here.
            const int closeFrames = FramesUntil([&] { return MenuHidden(); });
            EXPECT_EQ(closeFrames, 31) << "0.5 s at 1/64 s, the first step inside the press";
            // No further frame is run before this check: without a countdown the run starts in the
            // very frame in which the menu reaches zero alpha.
            EXPECT_EQ(hub->CurrentState() == GameState::InRun, c.runsWithClose);
        }
        if (c.countdown) {
            EXPECT_TRUE(countdown->gameObject().activeSelf()) << "the countdown runs once the menu has left";
            // The hub stays in the route state for the whole countdown; the run begins when the
            // countdown is over, not when the route arrives.
            EXPECT_EQ(hub->CurrentState(), GameState::GeneratingRoute);
            const int countFrames = FramesUntil([&] { return hub->CurrentState() == GameState::InRun; });
            // This is a lower bound, 192 frames. The upper one is the frame limit of the wait
            // itself.
            EXPECT_GT(countFrames, 64 * 3) << "three numbers of a second each";
            EXPECT_FALSE(countdown->gameObject().activeSelf());
        }
        EXPECT_EQ(hub->CurrentState(), GameState::InRun);
    }
}

TEST_F(MainMenuControllerTest, ARouteReadyWhileTheRouteSetupSlidesInClosesFromWhereItStandsAndTheResetBringsAllBack) {
    BootServices();
    Orvanta::Debugging::DemoRunCheats::SetIsVisible(true);
    BuildMenu();
    controller->OnStartMissionPressed();
    // Two steps put the slide clearly under way and far from its end. Position and height are
    // noted at that moment, to compare with after the close.
    runner().Step();
    runner().Step();
    const float playY = Y(play);
    const float height = CardHeight();
    ASSERT_GT(playY, PlayY) << "the play content is on its way out";
    controller->OnGenerateRoutePressed();  // the demo route: ready inside the press
    FramesUntil([&] { return hub->CurrentState() == GameState::InRun; });
    EXPECT_FLOAT_EQ(Y(play), playY) << "the route setup stopped where it stood";
    // The slide would have switched the play content off at its end. Still being active proves
    // that it was cut short and not run to its end.
    EXPECT_TRUE(play->activeSelf()) << "its end never ran";
    EXPECT_FLOAT_EQ(CardHeight(), height);
    // The card moves down by the canvas height, its own height and 100 more. With a height of 405
    // that is -900 - 2905 = -3805; the height used is the one at which the slide was stopped.
    EXPECT_FLOAT_EQ(Y(card), CardY - (CanvasHeight + height + 100.0f)) << "down from the card's captured origin";
    EXPECT_FALSE(gold->activeSelf());
    EXPECT_FALSE(back->activeSelf());

    // No frame runs between this call and the check, so the reset must be complete when the hub's
    // state change returns.
    hub->GoToMainMenu();  // after the run
    ExpectInitialLayout();
}

// --- Back, failed route ---

TEST_F(MainMenuControllerTest, BackPlaysTheReturnInTheMenuAndSnapsWhenTheHubLeavesARouteSearch) {
    struct Case {
        const char* name;
        std::function<void()> act;
        bool snapped;
    };
    const Case cases[] = {
        {"back in the main menu", [this] { controller->OnBackPressed(); }, false},
        {"back while a route is fetched",
         [this] {
             // The session puts the hub into a route search, so going back is a real state change
             // and not a repeat of the main menu state.
             Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, MissionTier::StreetSweep, RunMode::Standard,
                                                               3000.0f);
             controller->OnBackPressed();
         },
         true},
        {"generate without a GPS fix", [this] { controller->OnGenerateRoutePressed(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootServices();
        BuildMenu();
        controller->OnStartMissionPressed();
        // The route setup has to be fully shown first, or the return would start from a menu that
        // is still moving.
        Settle();
        ASSERT_FALSE(play->activeSelf());
        std::vector<GameState> states;
        // The subscription comes after the setup, so the list holds just the changes that the
        // case's own action causes.
        auto seen = hub->OnStateChanged.Subscribe(this, [&](GameState s) { states.push_back(s); });
        c.act();
        EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
        EXPECT_EQ(hub->CurrentSession(), nullptr);
        if (c.snapped) {
            // Just the last state is compared, because a failed generate may pass through others
            // on its way back.
            EXPECT_EQ(states.back(), GameState::MainMenu);
            ExpectInitialLayout();
            continue;
        }
        // The hub has nothing to change here, so no event can trigger a reset. The controller must
        // start the return animation itself.
        EXPECT_TRUE(states.empty()) << "already in the main menu";
        EXPECT_TRUE(transition->IsTransitionRunning()) << "the full return animation";
        // The return has just begun: the play content is active again but still fully transparent,
        // and it fades in from there.
        EXPECT_FLOAT_EQ(Alpha(play), 0.0f);
        Settle();
        ExpectInitialLayout();
    }
}

// --- Without a hub ---

TEST_F(MainMenuControllerTest, WithoutAHubTheControllerWarnsOnceAndItsButtonsSkipTheHubSilently) {
    BootServices();
    // The capture begins before the menu is built, because the warning is written while the
    // controller starts.
    Engine::LogCapture log;
    BuildMenu({.hub = false});
    // Just this exact message is counted, so other lines written during the build do not disturb
    // the result.
    const auto warnings = std::ranges::count_if(log.Lines(), [](const Engine::LogLine& l) {
        return l.message == "[MainMenuController] GameManager not found.";
    });
    EXPECT_EQ(warnings, 1) << log.Joined();
    EXPECT_EQ(goldLabel->text(), "0") << "the profile is still shown";

    log.Clear();
    controller->OnStartMissionPressed();
    Settle();
    EXPECT_TRUE(transition->InRouteSetup());
    // Without a hub this press does nothing. The back press after it still leads to the main menu,
    // because that needs the transition alone.
    controller->OnGenerateRoutePressed();
    controller->OnBackPressed();
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
    Settle();
    ExpectInitialLayout();
}

// --- The mode a generate press sends ---

TEST_F(MainMenuControllerTest, AGeneratePressSendsTheModeOfTheSelectorFoundAtThatPressOrStandard) {
    struct Case {
        const char* name;
        bool selectorAfterCreation;  // a selector that appears only after the controller was created
        RunMode expected;
    };
    for (const Case c : {Case{"no selector in the scene", false, RunMode::Standard},
                         Case{"a selector added later", true, RunMode::HotJob}}) {
        SCOPED_TRACE(c.name);
        BootServices();
        // The mode is unlocked in both cases. Standard in the first one therefore comes from the
        // lack of a selector and not from a locked mode.
        Unlock("hot");
        Orvanta::Debugging::DemoRunCheats::SetIsVisible(true);
        BuildMenu({.transition = false, .modeSelector = false});
        if (c.selectorAfterCreation) {
            // The controller has already started by now, so a selector it had looked up once at
            // start would be missed, and Standard would be sent.
            RunModeSelector& late = AddModeSelector(*play);
            // The new selector needs a frame to start up before its button is pressed.
            runner().Step();
            late.OnHotJobPressed();
        }
        controller->OnGenerateRoutePressed();
        ASSERT_NE(hub->CurrentSession(), nullptr);
        EXPECT_EQ(hub->CurrentSession()->Mode, c.expected);
        EXPECT_EQ(hub->CurrentSession()->Tier, MissionTier::DemoRun);
    }
}

// --- The reset comes before the tier cards are looked at ---

TEST_F(MainMenuControllerTest, OnTheReturnFromTheRouteSetupTheCardsAreShownBeforeTheSelectorPicksOne) {
    BootServices();
    // The unlock has to come before the menu is built: the selector then starts on StreetSweep, a
    // choice that can be told apart from its fallback to the first card.
    Unlock("spine_street");
    BuildMenu();
    ASSERT_EQ(tiers->SelectedTier(), MissionTier::StreetSweep);
    controller->OnStartMissionPressed();
    Settle();
    ASSERT_FALSE(play->activeSelf());
    Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, MissionTier::StreetSweep, RunMode::Standard, 3000.0f);
    // The one state change has two effects: the layout reset, which shows the play content again,
    // and the selector's refresh. The cards are children of that content, so a refresh that ran
    // first would find them all inactive and choose QuickJob. The selector is created before the
    // controller, so creation order alone does not give the right sequence.
    hub->GoToMainMenu();  // the route failed
    EXPECT_TRUE(play->activeSelf());
    EXPECT_EQ(tiers->SelectedTier(), MissionTier::StreetSweep) << "a refresh over hidden cards takes the first one";
}

// --- Transitions: repeated and interrupted calls ---

TEST_F(MainMenuControllerTest, ASecondRouteSetupRequestIsIgnoredAndGoingBackMidwayPlaysTheWholeReturn) {
    BootServices();
    BuildMenu();
    transition->ShowRouteSetup();
    Settle();
    // If this call were not ignored, the play content would be shown and slide out a second time.
    transition->ShowRouteSetup();  // shown already: ignored
    EXPECT_FALSE(transition->IsTransitionRunning());
    EXPECT_FLOAT_EQ(Y(routeSetup), RouteY);
    EXPECT_FALSE(play->activeSelf());

    transition->ShowMainMenu();
    Settle();
    transition->ShowRouteSetup();
    // Ten frames are about 0.16 s. The check below makes sure that the route setup is still more
    // than 100 units from its place, so the return really interrupts something.
    for (int i = 0; i < 10; ++i) runner().Step();  // the route setup is still coming in
    ASSERT_GT(Y(routeSetup), RouteY + 100.0f);
    transition->ShowMainMenu();
    // The elements jump to the return's start positions (the route setup has taken one step from its origin).
    EXPECT_NEAR(Y(routeSetup), RouteY, 10.0f);
    // The play content starts its own height plus a gap of 20 away, 0 + 341 + 20 = 361, wherever
    // the interrupted slide had left it.
    EXPECT_FLOAT_EQ(Y(play), PlayY + 341.0f + 20.0f);
    EXPECT_FLOAT_EQ(Alpha(play), 0.0f);
    // The tab bar follows the same rule in the other direction: -170 - 84 = -254.
    EXPECT_FLOAT_EQ(Y(tabBar), -170.0f - (64.0f + 20.0f));
    // The card starts from the full height of the route setup, although the slide was stopped
    // before its end.
    EXPECT_FLOAT_EQ(CardHeight(), 425.0f);
    // 0.36 × 64 = 23.04, so the animation needs a 24th step to finish. The 1 is the step taken
    // inside ShowMainMenu. A return shortened because of the interruption would give a smaller
    // number.
    EXPECT_EQ(1 + FramesUntil([&] { return !transition->IsTransitionRunning(); }), 24) << "0.36 s in full";
    ExpectInitialLayout();
}

}  // namespace
