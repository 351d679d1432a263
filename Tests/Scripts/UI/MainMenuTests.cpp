// The main menu: its transitions (first step inside the call, the card height applied at once on
// an inactive object), the tab framework (slide directions, interruptions, the screen-width
// fallback, a panel without a controller), the tier selector (highest open tier, taps on closed
// cards, the reset before the refresh on a return to the main menu) and the run-mode selector
// (a mode that stops being unlocked falls back).
#include <gtest/gtest.h>

#include <optional>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Debug/DemoRunCheats.h"
#include "Scripts/UI/MainMenuController.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/PlayTabController.h"
#include "Scripts/UI/RunModeOption.h"
#include "Scripts/UI/RunModeSelector.h"
#include "Scripts/UI/TabContentSlider.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Scripts/Core/Progression/ProgressionFixture.h"
#include "Tests/Support/GameManagerTestAccess.h"

namespace {

using Engine::GameObject;
using Orvanta::Core::MissionTier;
using Orvanta::Core::RunMode;
using Orvanta::Core::SkillBranch;
using Orvanta::Core::SkillEffectType;
using Tests::RectObject;
using namespace Orvanta::UI;

// Builds a small menu out of bare objects and real UI components, then drives it frame by frame. A
// test boots the services, unlocks what it needs and then builds the menu, in that order, because
// the selectors make their first choice when the menu is shown. Calls then go straight to the
// slider, transition, selectors or hub. Checks run either in the same frame, to catch what a call
// does at once, or after Until has stepped the runner to the end of a movement. The limit bounds
// those waits: 200 frames of 1/64 s are 3.125 s.
constexpr int FrameLimit = 200;

// A tab controller with a settable height. BuildMenu puts it on the missions panel, so selecting
// that tab asks the card for a height of its own.
class FixedTab : public TabController {
public:
    // Differs from the 405 the card starts with, so a card that fails to follow the tab shows up
    // in the height checks.
    float height = 505.0f;
    float CardHeight() const override { return height; }
};

// Holds the services and one menu at a time. The pointers below stay null until BuildMenu has run,
// and a table test that builds a menu per case gets them overwritten, so copies taken in an
// earlier case go stale.
class MainMenuTest : public Orvanta::Core::Testing::ProgressionFixture {
protected:
    // A tree whose rows StreetSweep and VaultRun open with their spines, and two mode perks.
    void BootServices(bool withTree = true) {
        // The demo switch is set through a static call and outlives a menu, so a case that turned
        // it on must not leak into the next boot.
        Orvanta::Debugging::DemoRunCheats::SetIsVisible(false);
        // The node list belongs to the fixture and survives a second boot in the same test.
        // Without the check for an empty list, the second case of a table would add the four nodes
        // again.
        if (withTree && nodes.definition.AllNodes.empty()) {
            nodes.Add("spine_street", SkillBranch::Spine, MissionTier::StreetSweep, 10);
            nodes.Add("spine_vault", SkillBranch::Spine, MissionTier::VaultRun, 10);
            // The effect value picks the mode: 0 opens GhostProtocol and 1 opens HotJob, as the
            // run-mode tests below rely on.
            nodes.Effect("ghost", SkillEffectType::UnlocksRunMode, 0.0f);
            nodes.Effect("hot", SkillEffectType::UnlocksRunMode, 1.0f);
        }
        Boot({.skillTree = withTree, .perks = withTree, .dailyJobs = false, .definition = &nodes.definition});
        // A table's cases share the data folder: each starts from an empty wallet.
        Profile().Debug_ResetProfile();
        // Must follow the reset. The perks are worked out from the unlocked nodes, so without this
        // a mode unlocked in an earlier case could still count as open.
        if (withTree) Perks().Recompute();
    }
    // Pays for the node first, since BootServices leaves no gold. A failed ASSERT_TRUE leaves only
    // this helper, not the calling test, which then goes on with the node still locked.
    void Unlock(const char* id) {
        Profile().AddGold(100);
        ASSERT_TRUE(Tree().TryUnlock(Tree().GetNode(id))) << id;
    }

    // The menu as the scene builder makes it: fields set while the root is inactive, then shown.
    void BuildMenu(bool withHub = true) {
        // Created before the canvas, so the hub already exists when the menu's components wake.
        if (withHub) hub = &GameObject::Create("Hub").AddComponent<Orvanta::Core::GameManager>();
        GameObject& canvasObject = RectObject("Canvas", nullptr, {0, 0});
        canvasObject.SetActive(false);
        canvas = &canvasObject.AddComponent<Engine::Canvas>();
        root = &RectObject("MainMenu", &canvasObject, {1080, 2400});
        // Later checks are computed from these numbers: 405 is the default card height and -900
        // its resting position.
        card = &RectObject("Card", root, {900, 405}, {0, -900});
        GameObject& panels = RectObject("Panels", card, {900, 341});
        play = &RectObject("Play", &panels, {900, 341});
        missions = &RectObject("Missions", &panels, {900, 341});
        stats = &RectObject("Stats", &panels, {900, 341});
        // Stats gets no controller on purpose. The slider then has no height to ask for and must
        // log the panel's name.
        missions->AddComponent<FixedTab>();
        // 425 is also the height the card ends at in the route setup, 20 more than in the main
        // menu, so the change between the two can be seen.
        routeSetup = &RectObject("RouteSetup", card, {900, 425}, {0, 10});
        tabBar = &RectObject("TabBar", card, {900, 64}, {0, -170});
        back = &RectObject("Back", root, {120, 120}, {-430, 1100});
        gold = &RectObject("Gold", root, {300, 100}, {380, 1100});

        GameObject& strip = RectObject("Tiers", play, {900, 200});
        // Created out of order, QuickJob second, so that the check for a sorted option list proves
        // something.
        for (MissionTier tier : {MissionTier::VaultRun, MissionTier::QuickJob, MissionTier::DemoRun,
                                 MissionTier::StreetSweep, MissionTier::CityHeist}) {
            GameObject& o = RectObject(Orvanta::Core::ToString(tier), &strip, {120, 150});
            o.AddComponent<Engine::Image>();
            o.AddComponent<MissionTierOption>().tier = tier;
        }
        tiers = &strip.AddComponent<MissionTierSelector>();
        GameObject& modeRow = RectObject("Modes", play, {900, 48});
        modes = &modeRow.AddComponent<RunModeSelector>();
        // Neither these options nor the tier cards are handed to their selectors. The selectors
        // find them on their own, and the tests read them back from there.
        for (RunMode mode : {RunMode::GhostProtocol, RunMode::HotJob}) {
            GameObject& o = RectObject(Orvanta::Core::ToString(mode), &modeRow, {150, 48});
            o.AddComponent<Engine::Image>();
            o.AddComponent<RunModeOption>().mode = mode;
        }
        modes->_modeLabel = &RectObject("ModeLabel", &modeRow, {150, 48}).AddComponent<Engine::Text>();
        // This component ties the tier selection to the panel's visibility: showing the play panel
        // again refreshes the selector.
        auto& playTab = play->AddComponent<PlayTabController>();
        playTab._tierSelector = tiers;
        playTab._runModeSelector = modes;

        transition = &root->AddComponent<MainMenuTransition>();
        transition->playContent = play;
        transition->mainMenu = root;
        transition->tabBar = tabBar;
        transition->routeSetupGroup = routeSetup;
        transition->card = card;
        transition->backButton = back;
        transition->goldBalance = gold;
        slider = &card->AddComponent<TabContentSlider>();
        // The position in this list is the tab index, 0 for play, 1 for missions and 2 for stats,
        // and it decides the side a panel comes from.
        slider->panels = {play, missions, stats};
        // Through this link the slider passes a tab's height to the transition, which resizes the
        // card.
        slider->menuTransition = transition;
        // Sits beside the menu root rather than under it, so deactivating the root leaves the
        // controller active.
        controller = &RectObject("Controller", &canvasObject, {0, 0}).AddComponent<MainMenuController>();
        controller->transition = transition;
        controller->tierSelector = tiers;
        controller->mainMenu = root;
        // Everything wakes here, after the wiring is complete. The frame that follows lets the
        // components settle before a test looks at them.
        canvasObject.SetActive(true);
        runner().Step();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner().Step();
    }
    // Tests the condition before stepping, so one that already holds costs no frame. On a timeout
    // the assertion ends this helper only; the test body continues and its later checks run on an
    // unfinished state.
    void Until(const std::function<bool()>& done) {
        for (int i = 0; i < FrameLimit && !done(); ++i) runner().Step();
        ASSERT_TRUE(done()) << "not reached within " << FrameLimit << " frames";
    }
    static float Y(GameObject* o) { return o->rectTransform()->anchoredPosition().y; }
    static float X(GameObject* o) { return o->rectTransform()->anchoredPosition().x; }
    // Needs a CanvasGroup on the object. BuildMenu adds none itself, so this works just for
    // objects that the menu code has given one, such as the card and the route setup.
    static float Alpha(GameObject* o) { return o->GetComponent<Engine::CanvasGroup>()->alpha(); }
    float CardHeight() const { return card->rectTransform()->size().y; }
    // Empty when no tier is selected, so comparing it with a tier fails cleanly instead of reading
    // a missing value.
    std::optional<MissionTier> Selected() const { return tiers->SelectedTier(); }

    // Boot receives a pointer to the definition inside, so the nodes have to live as long as the
    // services that use them.
    Orvanta::Core::Testing::NodeFixture nodes;
    Orvanta::Core::GameManager* hub = nullptr;
    Engine::Canvas* canvas = nullptr;
    GameObject *root = nullptr, *card = nullptr, *play = nullptr, *missions = nullptr, *stats = nullptr;
    GameObject *routeSetup = nullptr, *tabBar = nullptr, *back = nullptr, *gold = nullptr;
    MissionTierSelector* tiers = nullptr;
    RunModeSelector* modes = nullptr;
    MainMenuTransition* transition = nullptr;
    TabContentSlider* slider = nullptr;
    MainMenuController* controller = nullptr;
};

// --- Transitions ---

TEST_F(MainMenuTest, StartsInTheInitialLayout) {
    BootServices();
    BuildMenu();
    EXPECT_TRUE(play->activeSelf());
    EXPECT_TRUE(tabBar->activeSelf());
    EXPECT_FALSE(routeSetup->activeSelf());
    EXPECT_FALSE(back->activeSelf());
    // The hidden button is parked to the left of its place by its width of 120 plus a gap of 20,
    // at x = -570.
    EXPECT_FLOAT_EQ(X(back), -430.0f - 120.0f - 20.0f);
    EXPECT_FLOAT_EQ(CardHeight(), 405.0f);
    EXPECT_FALSE(transition->InRouteSetup());
}

TEST_F(MainMenuTest, EveryTransitionTakesItsFirstStepInsideTheCall) {
    BootServices();
    BuildMenu();
    transition->ShowRouteSetup();
    // Before any frame: the route setup is placed above the card and shown, the tab bar has moved.
    EXPECT_TRUE(transition->InRouteSetup());
    EXPECT_TRUE(routeSetup->activeSelf());
    EXPECT_TRUE(back->activeSelf());
    // Raised by the card's default height: 10 + 405 = 415. From there it comes down to its resting
    // 10.
    EXPECT_FLOAT_EQ(Y(routeSetup), 10.0f + 405.0f);
    EXPECT_FLOAT_EQ(Alpha(routeSetup), 0.0f) << "the entering part waits for the overlap delay";
    EXPECT_LT(Y(tabBar), -170.0f);
    // Growth towards 425 also starts in the call, in step with the leaving tab bar.
    EXPECT_GT(CardHeight(), 405.0f);
    Until([&] { return !transition->IsTransitionRunning(); });
    // The play content is switched off by the end of the transition, which is why a tier refresh
    // during the route setup finds no card on screen.
    EXPECT_FALSE(play->activeSelf());
    EXPECT_FLOAT_EQ(Y(routeSetup), 10.0f);
    EXPECT_FLOAT_EQ(Alpha(routeSetup), 1.0f);
    EXPECT_FLOAT_EQ(X(back), -430.0f);
    EXPECT_FLOAT_EQ(CardHeight(), 425.0f);

    bool closed = false;
    transition->CloseMenu([&] { closed = true; });
    EXPECT_LT(Y(card), -900.0f) << "the card starts down in the calling frame";
    // The callback belongs to the end of the fall, so it must not run inside the call although the
    // card has already moved.
    EXPECT_FALSE(closed);
}

TEST_F(MainMenuTest, TheRouteSetupTakesThirtySixHundredthsOfASecondAndRepeatsAreIgnored) {
    BootServices();
    BuildMenu();
    transition->ShowMainMenu();  // already there: ignored
    EXPECT_FALSE(transition->IsTransitionRunning());
    transition->ShowRouteSetup();
    // The entering part waits for its delay. After the step in the call and two frames, 3/64 s or
    // about 0.047 s, it still stands at this height.
    const float start = Y(routeSetup);
    Frames(2);
    transition->ShowRouteSetup();  // while it comes in: ignored, it goes on from where it was
    EXPECT_TRUE(transition->IsTransitionRunning());
    EXPECT_FLOAT_EQ(Y(routeSetup), start);
    // Counts the step inside the call as well as the two frames above. Had the repeated call
    // restarted the transition, its own first step would go uncounted and 23 more would follow,
    // giving 26 instead of 24.
    int frames = 1;  // the first step ran inside the call
    frames += 2;
    // The limit makes a transition that never ends fail the count below instead of hanging the
    // test.
    while (transition->IsTransitionRunning() && frames < FrameLimit) {
        runner().Step();
        ++frames;
    }
    // 0.36 s at 1/64 s: the step whose elapsed time reaches 23.04 frames ends it.
    EXPECT_EQ(frames, 24);
}

TEST_F(MainMenuTest, TheCardHeightIsAnimatedUnlessTheTransitionsObjectIsInactive) {
    BootServices();
    BuildMenu();
    transition->SetTabHeight(505.0f);
    EXPECT_TRUE(transition->IsCardHeightChanging());
    EXPECT_LT(CardHeight(), 505.0f);
    Until([&] { return !transition->IsCardHeightChanging(); });
    EXPECT_FLOAT_EQ(CardHeight(), 505.0f);

    // The comparison is with the last requested height, so a repeated request must not start an
    // animation that moves nothing.
    transition->SetTabHeight(505.0f);  // the height last asked for: nothing
    EXPECT_FALSE(transition->IsCardHeightChanging());

    transition->SetTabHeight(780.0f);
    // The height animation takes 0.26 s, or 16.64 frames. After its first step and three more the
    // card is still on its way from 505 to 780.
    Frames(3);
    transition->SetTabHeight(405.0f);  // within 0.26 s: starts from where the card stands
    // Proves the new animation set out from the height reached so far. Starting again from 505
    // would already have put the card below it.
    EXPECT_GT(CardHeight(), 505.0f);
    Until([&] { return !transition->IsCardHeightChanging(); });
    EXPECT_FLOAT_EQ(CardHeight(), 405.0f);

    // The transition component sits on the root, so with the root inactive no animation could
    // advance and the height has to be set directly.
    root->SetActive(false);
    transition->SetTabHeight(780.0f);
    EXPECT_FALSE(transition->IsCardHeightChanging());
    EXPECT_FLOAT_EQ(CardHeight(), 780.0f) << "applied at once on an inactive object";
}

TEST_F(MainMenuTest, HeightsAskedForInTheRouteSetupAreNotAppliedAndTheReturnEndsAtTheDefault) {
    BootServices();
    BuildMenu();
    transition->ShowRouteSetup();
    Until([&] { return !transition->IsTransitionRunning(); });
    transition->SetTabHeight(505.0f);
    // 30 frames are about 0.47 s, longer than the 0.26 s of a height animation, so a request that
    // was wrongly accepted would have finished by now.
    Frames(30);
    EXPECT_FLOAT_EQ(CardHeight(), 425.0f);
    transition->ShowMainMenu();
    Until([&] { return !transition->IsTransitionRunning(); });
    // Ends at 405 and not at the 505 asked for meanwhile: the refused request is not kept for the
    // return.
    EXPECT_FLOAT_EQ(CardHeight(), 405.0f);
    EXPECT_FALSE(routeSetup->activeSelf());
    EXPECT_FALSE(back->activeSelf());
    EXPECT_TRUE(play->activeSelf());
}

TEST_F(MainMenuTest, TheCloseWithoutCanvasBackOrGoldMovesOnlyTheCardAndTheResetBringsItBack) {
    BootServices();
    BuildMenu();
    // Both fields are optional. The close has to reach its callback with nothing there to move.
    transition->backButton = nullptr;
    transition->goldBalance = nullptr;
    // A canvas would give its height: without one the card falls by 3 x its height + its height + 100.
    Engine::Destroy(canvas);
    // Gives the destruction of the canvas a frame to take effect before the close looks for one.
    Frames(1);
    // A count rather than a flag, so a callback that ran twice in the last step would be noticed.
    int completions = 0;
    transition->CloseMenu([&] { ++completions; });
    Until([&] { return completions > 0; });
    EXPECT_EQ(completions, 1);
    // 4 x 405 + 100 = 1720, which takes the card from -900 to -2620.
    EXPECT_FLOAT_EQ(Y(card), -900.0f - (4 * 405.0f + 100.0f));
    EXPECT_FLOAT_EQ(Alpha(card), 0.0f);
    auto* rootGroup = root->GetComponent<Engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(rootGroup->alpha(), 0.0f);
    EXPECT_FALSE(rootGroup->interactable());
    EXPECT_FALSE(rootGroup->blocksRaycasts());
    // The closed menu is hidden by its group alone: alpha 0, no interaction, no raycasts. The root
    // stays active, so its components keep running.
    EXPECT_TRUE(root->activeSelf());

    // The reset is immediate. The checks after it run without a single frame in between.
    transition->ResetToInitialState();
    EXPECT_FLOAT_EQ(Y(card), -900.0f);
    EXPECT_FLOAT_EQ(Alpha(card), 1.0f);
    EXPECT_FLOAT_EQ(rootGroup->alpha(), 1.0f);
    EXPECT_TRUE(rootGroup->interactable());
}

// --- Tab framework ---

TEST_F(MainMenuTest, PanelsSlideInFromTheSideOfTheirTabAndTheCardFollowsTheTab) {
    BootServices();
    BuildMenu();
    // Going from index 0 to 1 puts the new panel on the right and pushes the old one out to the
    // left. The first step runs in the call, so both positions show at once.
    slider->SelectTab(1);
    EXPECT_TRUE(missions->activeSelf());
    EXPECT_GT(X(missions), 0.0f) << "a later tab comes in from the right";
    EXPECT_LT(X(play), 0.0f);
    // The slide and the card height are separate animations and either may finish last, so both
    // are waited for.
    Until([&] { return !slider->IsSliding() && !transition->IsCardHeightChanging(); });
    EXPECT_FALSE(play->activeSelf());
    EXPECT_FLOAT_EQ(X(missions), 0.0f);
    EXPECT_FLOAT_EQ(CardHeight(), 505.0f);

    slider->SelectTab(0);
    EXPECT_LT(X(play), 0.0f) << "an earlier tab comes in from the left";
    EXPECT_GT(X(missions), 0.0f);
    Until([&] { return !slider->IsSliding() && !transition->IsCardHeightChanging(); });
    EXPECT_FLOAT_EQ(CardHeight(), 405.0f);
    slider->SelectTab(0);  // the tab shown: nothing
    EXPECT_FALSE(slider->IsSliding());
}

TEST_F(MainMenuTest, ATabChosenDuringASlideIsTheOneShownOnceTheSlidesAreOver) {
    struct Case {
        int first, second;
        float cardHeight;  // the stats panel has no controller: the height asked for before it stays
    };
    // With missions then stats, missions asks for 505 and stats asks for nothing, so 505 stays.
    // With play as the second tab, the height returns to 405.
    for (const Case c : {Case{1, 2, 505.0f}, Case{1, 0, 405.0f}, Case{2, 1, 505.0f}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        BootServices();
        BuildMenu();
        // Filled inside the loop because BuildMenu has just replaced the pointers; an array made
        // before it would hold another case's panels.
        GameObject* panels[] = {play, missions, stats};
        slider->SelectTab(c.first);
        // 8 frames are 0.125 s, which leaves the first slide under way when the second choice
        // arrives.
        Frames(8);
        slider->SelectTab(c.second);
        Until([&] { return !slider->IsSliding() && !transition->IsCardHeightChanging(); });
        // Checks all three panels: the one whose slide was cut short must be hidden too, not just
        // the one shown at the start.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(panels[i]->activeSelf(), i == c.second) << i;
        EXPECT_FLOAT_EQ(X(panels[c.second]), 0.0f);
        EXPECT_EQ(slider->Current(), c.second);
        EXPECT_FLOAT_EQ(transition->CurrentCardHeight(), c.cardHeight);
    }
}

TEST_F(MainMenuTest, APanelWithoutControllerIsNamedAndWithoutParentRectanglesPanelsSpanTheScreen) {
    BootServices();
    BuildMenu();
    Engine::LogCapture log;
    slider->SelectTab(2);
    EXPECT_TRUE(
        log.ContainsExact("[TabContentSlider] Panel 'Stats' has no TabController — add PlayTabController / "
                          "StatsTabController / etc."));

    Engine::Screen::SetSize(720, 1600);
    // Neither panel has a parent, so there is no parent rectangle to take a width from.
    GameObject& a = RectObject("A", nullptr, {300, 300});
    GameObject& b = RectObject("B", nullptr, {300, 300});
    GameObject& holder = GameObject::Create("Holder");
    // Kept inactive until the panels are set, as in BuildMenu. This slider is given no transition
    // either, so it also shows that sliding works without a card to resize.
    holder.SetActive(false);
    auto& loose = holder.AddComponent<TabContentSlider>();
    loose.panels = {&a, &b};
    holder.SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(X(&b), 720.0f) << "the screen's width stands in for the panels' parent";
    EXPECT_FALSE(b.activeSelf());
    loose.SelectTab(1);
    // The slide starts one screen width to the right, at 720. The step in the call may move it a
    // little or not at all, but by less than 120.
    EXPECT_LE(X(&b), 720.0f);
    EXPECT_GT(X(&b), 600.0f);
}

// --- Tier selector ---

TEST_F(MainMenuTest, TheHighestOpenTierOnScreenIsPreselected) {
    struct Case {
        std::vector<const char*> unlocked;
        bool demo;
        MissionTier expected;
    };
    // QuickJob is open without any node. In the last case the visible demo tier is picked over
    // StreetSweep, although StreetSweep is unlocked.
    const Case cases[] = {
        {{}, false, MissionTier::QuickJob},
        {{"spine_street"}, false, MissionTier::StreetSweep},
        {{"spine_street", "spine_vault"}, false, MissionTier::VaultRun},
        {{"spine_street"}, true, MissionTier::DemoRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unlocked.size() << " spines, demo " << c.demo);
        BootServices();
        for (const char* id : c.unlocked) Unlock(id);
        // Has to stand between the two calls: BootServices turns the demo off again, and BuildMenu
        // makes the preselection.
        Orvanta::Debugging::DemoRunCheats::SetIsVisible(c.demo);
        BuildMenu();
        EXPECT_EQ(Selected(), c.expected);
        EXPECT_EQ(tiers->options.front()->tier, MissionTier::QuickJob) << "sorted by tier";
    }
}

TEST_F(MainMenuTest, ATapOnAClosedCardChangesNothingAndAPickLastsUntilTheNextRefresh) {
    BootServices();
    Unlock("spine_street");
    Unlock("spine_vault");
    BuildMenu();
    ASSERT_EQ(Selected(), MissionTier::VaultRun);
    Engine::PointerEventData tap;
    // Finds a card by its tier, since its index depends on how the selector sorted the list. Gives
    // null if no card has that tier, and the calls below use the result unchecked.
    const auto option = [&](MissionTier tier) {
        for (const auto& o : tiers->options)
            if (o->tier == tier) return o.Get();
        // The cast gives both returns the same type. With a plain nullptr the lambda's return type
        // could not be deduced.
        return static_cast<MissionTierOption*>(nullptr);
    };
    // The tree holds no spine for CityHeist, so its card stays locked with both other spines open.
    option(MissionTier::CityHeist)->OnPointerClick(tap);
    EXPECT_EQ(Selected(), MissionTier::VaultRun);
    EXPECT_EQ(option(MissionTier::CityHeist)->LockState(), TierLockState::Locked);
    option(MissionTier::StreetSweep)->OnPointerClick(tap);
    EXPECT_EQ(Selected(), MissionTier::StreetSweep);
    EXPECT_TRUE(option(MissionTier::StreetSweep)->IsSelected());
    EXPECT_FALSE(option(MissionTier::VaultRun)->IsSelected());

    const int before = tiers->SelectedIndex();
    // One index before the first card and one past the last: both are out of range and must leave
    // the selection alone.
    tiers->SelectOption(-1);
    tiers->SelectOption(static_cast<int>(tiers->options.size()));
    EXPECT_EQ(tiers->SelectedIndex(), before);

    // Leaving the play tab hides its panel and coming back shows it, which triggers the refresh
    // that drops the StreetSweep pick.
    slider->SelectTab(1);
    Until([&] { return !slider->IsSliding(); });
    slider->SelectTab(0);
    Until([&] { return !slider->IsSliding(); });
    EXPECT_EQ(Selected(), MissionTier::VaultRun) << "showing the play tab preselects again";
}

TEST_F(MainMenuTest, WhileTheCardsAreHiddenTheFirstIsSelectedAndTheNextRefreshOnScreenPicksTheHighest) {
    BootServices();
    Unlock("spine_street");
    BuildMenu();
    // With the panel hidden no card counts as on screen, so the refresh falls back to the first
    // card even though StreetSweep is open.
    play->SetActive(false);
    tiers->Refresh();
    EXPECT_EQ(Selected(), MissionTier::QuickJob);
    play->SetActive(true);  // the play tab shown again refreshes
    EXPECT_EQ(Selected(), MissionTier::StreetSweep);
}

TEST_F(MainMenuTest, OnTheReturnToTheMainMenuTheLayoutIsResetBeforeTheTierCardsAreLookedAt) {
    BootServices();
    Unlock("spine_street");
    BuildMenu();
    // After the route setup the play content is hidden; the hub passes through a route search.
    transition->ShowRouteSetup();
    Until([&] { return !transition->IsTransitionRunning(); });
    ASSERT_FALSE(play->activeSelf());
    // Gives the hub a run to come back from, so that GoToMainMenu is a real change of state which
    // its subscribers hear about.
    Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, MissionTier::StreetSweep, RunMode::Standard, 3000.0f);
    // A refresh of the selector alone would now select the first card.
    std::vector<std::optional<MissionTier>> seenOnMainMenu;
    // Subscribed after the menu was built, so it is meant to run behind the menu's own handlers
    // and record the selection they leave.
    auto late =
        hub->OnStateChanged.Subscribe(this, [&](Orvanta::Core::GameState) { seenOnMainMenu.push_back(Selected()); });
    hub->GoToMainMenu();
    EXPECT_TRUE(play->activeSelf());
    EXPECT_FALSE(routeSetup->activeSelf());
    ASSERT_EQ(seenOnMainMenu.size(), 1u);
    EXPECT_EQ(seenOnMainMenu.front(), MissionTier::StreetSweep) << "the selector refreshed after the reset";
}

TEST_F(MainMenuTest, AGeneratePressWithoutATierIsRefusedWithAWarning) {
    BootServices();
    BuildMenu();
    // Takes away the card objects as well as the list, so no open card is left on screen for the
    // selector to offer.
    for (const auto& o : tiers->options) o->gameObject().SetActive(false);
    tiers->options.clear();
    Engine::LogCapture log;
    controller->OnGenerateRoutePressed();
    EXPECT_TRUE(log.ContainsExact("[MainMenuController] No tier selected."));
    // The refusal must come before any change of state: a press without a tier leaves the hub
    // where it was.
    EXPECT_EQ(hub->CurrentState(), Orvanta::Core::GameState::MainMenu);
}

// --- Run-mode selector ---

TEST_F(MainMenuTest, OnlyUnlockedModesAreOfferedAndTheLabelNamesTheChoice) {
    struct Case {
        std::vector<const char*> unlocked;
        bool ghostShown, hotShown, labelShown;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{"ghost"}, true, false, true},
        {{"ghost", "hot"}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unlocked.size() << " modes");
        BootServices();
        for (const char* id : c.unlocked) Unlock(id);
        BuildMenu();
        EXPECT_EQ(modes->_ghostOption->gameObject().activeSelf(), c.ghostShown);
        EXPECT_EQ(modes->_hotOption->gameObject().activeSelf(), c.hotShown);
        EXPECT_EQ(modes->_modeLabel->gameObject().activeSelf(), c.labelShown);
        // Unlocking a mode merely offers it. Until a press the choice stays Standard, and the
        // label says so.
        if (c.labelShown) EXPECT_EQ(modes->_modeLabel->text(), "Standard Mode");
        modes->OnHotJobPressed();
        // The handler is called directly, even when its option is hidden. With just "ghost"
        // unlocked the press on HotJob is ignored and the mode stays Standard.
        EXPECT_EQ(modes->SelectedMode(), c.hotShown ? RunMode::HotJob : RunMode::Standard);
    }
}

TEST_F(MainMenuTest, ModeTogglesExcludeEachOtherAndASecondPressTurnsTheModeOff) {
    BootServices();
    Unlock("ghost");
    Unlock("hot");
    BuildMenu();
    modes->OnGhostProtocolPressed();
    EXPECT_EQ(modes->_modeLabel->text(), "Ghost Protocol Active");
    modes->OnHotJobPressed();
    EXPECT_EQ(modes->SelectedMode(), RunMode::HotJob);
    EXPECT_EQ(modes->_modeLabel->text(), "Hot Job Active");
    EXPECT_FALSE(modes->_ghostOption->IsSelected());
    // Turning HotJob off leads to Standard, not back to the GhostProtocol choice it replaced.
    modes->OnHotJobPressed();
    EXPECT_EQ(modes->SelectedMode(), RunMode::Standard);
    EXPECT_EQ(modes->_modeLabel->text(), "Standard Mode");
}

TEST_F(MainMenuTest, AChosenModeThatBecomesLockedFallsBackToStandardAtTheNextRefresh) {
    BootServices();
    Unlock("ghost");
    BuildMenu();
    modes->OnGhostProtocolPressed();
    ASSERT_EQ(modes->SelectedMode(), RunMode::GhostProtocol);
    Profile().Debug_ResetProfile();
    // Clearing the profile alone does not reach the perks. They are worked out again so that the
    // later refresh finds the mode locked.
    Perks().Recompute();
    EXPECT_EQ(modes->SelectedMode(), RunMode::GhostProtocol) << "only a refresh looks again";
    modes->Refresh();
    EXPECT_EQ(modes->SelectedMode(), RunMode::Standard);
    EXPECT_FALSE(modes->_ghostOption->gameObject().activeSelf());
    modes->OnGhostProtocolPressed();  // hidden: nothing
    EXPECT_EQ(modes->SelectedMode(), RunMode::Standard);
}

}  // namespace
