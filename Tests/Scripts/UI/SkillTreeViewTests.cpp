// The skill-tree screen: each node's computed state and its look, the labels, the taps that open
// and close the sheet, and the redraws after a purchase, a balance change and a disable.
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Engine/UI/ScrollRect.h"
#include "Scripts/Debug/DebugCheatSupport.h"
#include "Scripts/UI/SkillTreeTabController.h"
#include "Tests/Scripts/UI/SkillTreeFixture.h"

namespace Orvanta::UI::Testing {
namespace {

using Core::SkillTreeNodeData;

// Checks the screen at two levels: the state ComputeState derives for a node, and what the node's
// view draws for a given state. Changes to the profile or tree reach the view as events, and it
// redraws its nodes from their computed states. A tap goes through the node view's OnTapped to the
// screen, which opens the sheet and lays Selected over the computed state of a node not yet owned.
// Several tests call SetState directly to force a look, and it holds until the next redraw.
// BootScreen must run first, because it wires the fields before activating the root.
class SkillTreeViewTest : public SkillTreeFixture {};

TEST_F(SkillTreeViewTest, EachNodeTakesTheStateTheTreeGivesIt) {
    BootScreen();
    struct Case {
        const SkillTreeNodeData* node;
        NodeState before;  // with quick_job owned only
        NodeState after;   // once street, the StreetSweep spine, is owned
    };
    // Street is Available at a balance of 0, so the state depends on prerequisites and not on
    // whether the player can pay. In the same way, free costs nothing but still has to be unlocked
    // before it counts as owned.
    const Case cases[] = {
        {quick, NodeState::Active, NodeState::Active},
        {street, NodeState::Available, NodeState::Active},
        {vaultB, NodeState::Inactive, NodeState::Available},  // needs its row's spine
        {hidden, NodeState::Inactive, NodeState::Available},
        {cop, NodeState::ComingSoon, NodeState::ComingSoon},  // deferred, prerequisites met
        {free, NodeState::Available, NodeState::Available},
        {nullptr, NodeState::Inactive, NodeState::Inactive},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkillTreeView::ComputeState(c.node), c.before) << (c.node ? c.node->NodeId : "none");
    // The null row is skipped because Parts falls back to the first view for a node it cannot
    // find, and that would check the wrong node.
    for (const Case& c : cases)
        if (c.node) EXPECT_EQ(Parts(c.node).view->CurrentState(), c.before) << c.node->NodeId << " drawn on enable";

    Give(1500);
    // Unlocks through the tree itself, without the sheet or a call to the screen, so the states
    // below are right only if the screen redraws on the tree's own event.
    ASSERT_TRUE(Tree().TryUnlock(street));
    for (const Case& c : cases)
        if (c.node) EXPECT_EQ(Parts(c.node).view->CurrentState(), c.after) << c.node->NodeId << " after the purchase";
    // Street's prerequisites are met and it is owned, so an open sheet leaves it Active; cop
    // cannot be bought, but is still marked while its sheet is open.
    EXPECT_FALSE(SkillTreeView::UsesSelectedVisual(street)) << "owned";
    EXPECT_TRUE(SkillTreeView::UsesSelectedVisual(cop));
    EXPECT_FALSE(SkillTreeView::UsesSelectedVisual(nullptr));
}

TEST_F(SkillTreeViewTest, WithoutTheSkillTreeEveryNodeIsInactiveAndNoTapOpensTheSheet) {
    BootScreen(/*withTree=*/false);
    // This includes quick_job, which is otherwise always owned: with no tree to ask, ownership
    // cannot be established.
    for (const NodeParts& p : views)
        EXPECT_EQ(p.view->CurrentState(), NodeState::Inactive) << p.view->NodeData()->NodeId;
    EXPECT_FALSE(SkillTreeView::UsesSelectedVisual(street));
    Tap(street);
    EXPECT_EQ(view->OpenSheetNode(), nullptr);
    EXPECT_FALSE(sheet.sheet->gameObject().activeSelf());
}

TEST_F(SkillTreeViewTest, EachStateHasItsBackdropLockPriceAndIconTint) {
    BootScreen();
    // The states are forced on one side node, whatever the tree says about it. It costs 400, so
    // there is a price to show or hide.
    NodeParts& p = Parts(vaultB);
    struct Case {
        NodeState state;
        const char* backdrop;  // null: hidden
        bool lock, price;
        float iconAlpha;
    };
    // Rows with and without a backdrop alternate, so SetState has to switch the object on as well
    // as off; setting just the sprite would fail at Selected, which follows a hidden one.
    const Case cases[] = {
        {NodeState::Available, "available", true, true, 0.35f}, {NodeState::Inactive, nullptr, true, true, 0.35f},
        {NodeState::Selected, "selected", true, true, 0.35f},   {NodeState::ComingSoon, nullptr, true, false, 0.35f},
        {NodeState::Active, "active", false, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.state));
        p.view->SetState(c.state);
        EXPECT_EQ(p.background->gameObject().activeSelf(), c.backdrop != nullptr);
        if (c.backdrop) EXPECT_EQ(p.background->sprite()->name, c.backdrop);
        EXPECT_EQ(p.lock->activeSelf(), c.lock);
        EXPECT_EQ(p.goldGroup->activeSelf(), c.price);
        // vault_b has no icon, so its icon object is inactive, yet the tint is still written to
        // the image.
        EXPECT_FLOAT_EQ(p.icon->color().a, c.iconAlpha);
    }

    // A state whose sprite is not set keeps the backdrop shown before.
    p.view->_spriteSelected = nullptr;
    // The loop ended on the "active" backdrop. Going through Available first gives the missing
    // sprite a different, known one to leave in place.
    p.view->SetState(NodeState::Available);
    p.view->SetState(NodeState::Selected);
    EXPECT_EQ(p.background->sprite()->name, "available");
}

TEST_F(SkillTreeViewTest, TitlesPricesAndIconsFollowTheNodeAndItsState) {
    BootScreen();
    NodeParts& h = Parts(hidden);
    // Its row's spine is not owned yet, so the view masks both the name and the icon, here with
    // the sprite set as _hiddenIcon.
    EXPECT_EQ(h.title->text(), "Hidden");
    EXPECT_EQ(h.icon->sprite()->name, "hidden");
    EXPECT_TRUE(h.icon->gameObject().activeSelf());
    EXPECT_EQ(Parts(street).gold->text(), "1,500 G");
    EXPECT_EQ(Parts(free).gold->text(), "") << "a node costing nothing shows no price";
    EXPECT_EQ(Parts(vaultB).title->text(), "Steady Hands") << "a side node keeps its name on one line";
    EXPECT_FALSE(Parts(vaultB).icon->gameObject().activeSelf()) << "a node without an icon hides the icon";

    Give(1500);
    ASSERT_TRUE(Tree().TryUnlock(street));
    EXPECT_EQ(h.title->text(), "Fall Guy") << "shown once available";
    EXPECT_EQ(h.icon->sprite()->name, "UI/Lock");

    // A main node: one word a line, and a larger, brighter title once owned.
    NodeParts& s = Parts(street);
    // Changing the type redraws nothing by itself; the SetState that follows applies it. Street is
    // owned by now, but SetState draws the state it is given without asking the tree.
    s.view->_nodeType = SkillTreeNodeView::NodeType::Main;
    s.view->SetState(NodeState::Available);
    EXPECT_EQ(s.title->text(), "Street\nSweep\nRun");
    EXPECT_FLOAT_EQ(s.title->fontSize(), 12.0f);
    EXPECT_FLOAT_EQ(s.title->color().a, 0.5f);
    s.view->SetState(NodeState::Active);
    EXPECT_FLOAT_EQ(s.title->fontSize(), 16.0f);
    EXPECT_FLOAT_EQ(s.title->color().a, 1.0f);
}

TEST_F(SkillTreeViewTest, ASideTitleDropsWhenOwnedOnlyOnceItsRestingPlaceIsCaptured) {
    BootScreen();
    NodeParts& p = Parts(vaultB);
    Engine::RectTransform& title = *p.title->gameObject().rectTransform();
    // Differs from the (0, -60) the fixture gives titles, so the checks below can pass only if the
    // position is read from the title and not assumed.
    title.SetAnchoredPosition({5, -70});
    p.view->SetState(NodeState::Active);
    EXPECT_EQ(title.anchoredPosition(), glm::vec2(5, -70)) << "nothing captured yet: never moved";

    // Editing the scene: the preview in a locked state captures the resting place.
    p.view->_previewState = NodeState::Available;
    // Validation does two things here: it draws the preview state and, as that state is not
    // Active, records where the title rests.
    p.view->OnValidate();
    EXPECT_TRUE(p.view->_sideTitleDefaultPosCaptured);
    EXPECT_EQ(p.view->_sideTitleDefaultPos, glm::vec2(5, -70));
    p.view->_previewState = NodeState::Active;
    p.view->OnValidate();
    EXPECT_EQ(title.anchoredPosition(), glm::vec2(5, -90)) << "the Active preview shows the drop";
    // Were the dropped position captured, the resting place would become -90 and the next drop
    // would end at -110, sinking further with each validation.
    EXPECT_EQ(p.view->_sideTitleDefaultPos, glm::vec2(5, -70)) << "not captured while previewing Active";
    p.view->_previewState = NodeState::Inactive;
    // The title stands at -90 when this runs, so it must be put back to the stored -70 and not
    // have -90 recorded as its new resting place.
    p.view->OnValidate();
    EXPECT_EQ(title.anchoredPosition(), glm::vec2(5, -70));

    // SetState at run time uses the same stored position: Active places the title 20 units below
    // it and a locked state puts it back, so repeated changes do not add up.
    p.view->SetState(NodeState::Active);
    EXPECT_EQ(title.anchoredPosition(), glm::vec2(5, -90));
    p.view->SetState(NodeState::Available);
    EXPECT_EQ(title.anchoredPosition(), glm::vec2(5, -70));
}

TEST_F(SkillTreeViewTest, TapsOpenTheSheetMarkTheLockedNodeAndCloseOnASecondTap) {
    BootScreen();
    Tap(hidden);  // Inactive: ignored
    EXPECT_EQ(view->OpenSheetNode(), nullptr);

    Tap(vaultB);  // Inactive too
    Tap(street);
    // The balance is 0 here: a sheet opens for a node the player cannot afford yet, and it is
    // still marked Selected.
    EXPECT_EQ(view->OpenSheetNode(), Parts(street).view);
    EXPECT_EQ(Parts(street).view->CurrentState(), NodeState::Selected);
    EXPECT_EQ(sheet.sheet->Node(), street);
    EXPECT_TRUE(sheet.sheet->gameObject().activeSelf());

    // Another node while the sheet is open: the first closes at once, the second opens.
    Tap(cop);
    // Street gets its computed state back during the switch, so two nodes are not marked Selected
    // at once.
    EXPECT_EQ(Parts(street).view->CurrentState(), NodeState::Available);
    EXPECT_EQ(Parts(cop).view->CurrentState(), NodeState::Selected) << "a deferred node's sheet marks it too";
    EXPECT_EQ(sheet.sheet->Node(), cop);

    // The same node again: closed with the slide, its computed state back.
    Tap(cop);
    // The screen clears its open node and restores the look immediately; the sheet object outlasts
    // both until its slide ends.
    EXPECT_EQ(view->OpenSheetNode(), nullptr);
    EXPECT_EQ(Parts(cop).view->CurrentState(), NodeState::ComingSoon);
    EXPECT_TRUE(sheet.sheet->IsSliding());
    FinishSlide();
    EXPECT_FALSE(sheet.sheet->gameObject().activeSelf());

    // An owned node opens its sheet and keeps its Active look.
    Tap(quick);
    EXPECT_EQ(view->OpenSheetNode(), Parts(quick).view);
    EXPECT_EQ(Parts(quick).view->CurrentState(), NodeState::Active);
    EXPECT_EQ(sheet.sheet->Node(), quick);
}

TEST_F(SkillTreeViewTest, ABalanceChangeKeepsTheOpenNodeSelectedAndRedrawsTheOthers) {
    BootScreen();
    Tap(street);
    // The computed state of free is Available throughout, so a wrong state is planted by hand to
    // make a redraw visible.
    Parts(free).view->SetState(NodeState::Inactive);  // out of date until the next redraw
    // 10 gold changes no node's computed state, so the redraw must come from the balance change
    // itself.
    Give(10);
    EXPECT_EQ(Parts(street).view->CurrentState(), NodeState::Selected);
    EXPECT_EQ(Parts(free).view->CurrentState(), NodeState::Available);

    // 10 + 1490 is exactly the price of 1500. The purchase bypasses the sheet's button, so street
    // is still the open node when the redraw comes, and being owned has to win over Selected.
    Give(1490);
    ASSERT_TRUE(Tree().TryUnlock(street));
    EXPECT_EQ(Parts(street).view->CurrentState(), NodeState::Active) << "once bought, drawn like the others";
}

TEST_F(SkillTreeViewTest, DisablingTheScreenClosesTheSheetAtOnceAndRestoresTheNode) {
    BootScreen();
    Tap(street);
    // No frame is stepped between this and the checks, so disabling has to finish the close in the
    // call instead of starting a slide.
    root->SetActive(false);
    EXPECT_FALSE(sheet.sheet->gameObject().activeSelf());
    EXPECT_EQ(sheet.sheet->Node(), nullptr);
    EXPECT_EQ(Parts(street).view->CurrentState(), NodeState::Available);
    EXPECT_TRUE(view->NodeViews().empty()) << "collected again on the next enable";

    // Enabled again: collected, subscribed and drawn anew; a tap still reaches the screen once.
    root->SetActive(true);
    EXPECT_EQ(view->NodeViews().size(), views.size());
    // Disabling must drop the old subscription. With two, a single tap would be handled twice: the
    // first call would open the sheet and the second would close it as a repeated tap.
    EXPECT_EQ(Parts(street).view->OnTapped.Count(), 1);
    Tap(street);
    EXPECT_EQ(view->OpenSheetNode(), Parts(street).view);
}

TEST_F(SkillTreeViewTest, ATapReachesTheNodeThroughTheEventSystem) {
    BootScreen();
    runner().Step();
    // Half of the node's 120 by 120 size is added to its corner, which puts the touch in the
    // middle of the node.
    const glm::vec3 centre = Parts(street).view->transform().position() + glm::vec3(60, 60, 0);
    Engine::ScriptedInput::TouchDown(1, {centre.x, centre.y});
    // The press and the release get a frame each, at the same point, so the event system sees a
    // complete tap.
    runner().Step();
    Engine::ScriptedInput::TouchUp(1, {centre.x, centre.y});
    runner().Step();
    EXPECT_EQ(view->OpenSheetNode(), Parts(street).view);
}

TEST_F(SkillTreeViewTest, WithoutItsNodesLayerTheScreenLogsEachEnableAndShowsNothing) {
    BootScreen();
    // Starts after the boot, so that only messages from the toggling below are counted.
    Engine::LogCapture capture;
    root->SetActive(false);
    // Cleared while the screen is disabled, so the two enables that follow both run without a
    // layer and log one error each.
    view->_nodesLayer = nullptr;
    root->SetActive(true);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 2) << capture.Joined();
    EXPECT_TRUE(capture.ContainsExact("[SkillTreeView] _nodesLayer is not assigned."));
    EXPECT_TRUE(view->NodeViews().empty());
}

TEST_F(SkillTreeViewTest, TheCheatsRedrawEveryTreeAfterChangingTheProfile) {
    BootScreen();
    Debugging::DebugCheatSupport::UnlockAllSkillNodes();  // no unlock event: the cheat redraws
    // Covers cop as well: once owned, a node is Active even if its kind is otherwise drawn as
    // ComingSoon.
    for (const NodeParts& p : views) EXPECT_EQ(p.view->CurrentState(), NodeState::Active) << p.view->NodeData()->NodeId;
    Debugging::DebugCheatSupport::ResetProfile();
    // After the reset quick_job is still owned, which keeps street Available, while vault_b has
    // lost its row's spine and falls back to Inactive.
    EXPECT_EQ(Parts(street).view->CurrentState(), NodeState::Available);
    EXPECT_EQ(Parts(vaultB).view->CurrentState(), NodeState::Inactive);
}

TEST_F(SkillTreeViewTest, TheTabScrollsToTheTopCentredWhenShownAndTellsItsCardHeight) {
    BootScreen();
    Engine::GameObject& panel = Engine::GameObject::Create("Tab", canvas, Engine::TransformKind::Rect);
    // Inactive until the scroll view has its content, so the tab first enables with everything in
    // place.
    panel.SetActive(false);
    Fill(panel);
    Engine::GameObject& viewport = Engine::GameObject::Create("Viewport", &panel, Engine::TransformKind::Rect);
    Fill(viewport);
    auto& scroll = viewport.AddComponent<Engine::ScrollRect>();
    Engine::GameObject& content = Engine::GameObject::Create("Content", &viewport, Engine::TransformKind::Rect);
    // The content has to be larger than the viewport, otherwise there is no scroll range for a
    // normalized position to describe.
    content.rectTransform()->SetSizeDelta({2000, 6000});
    scroll.content = &content;
    auto& tab = panel.AddComponent<SkillTreeTabController>();
    EXPECT_FLOAT_EQ(tab.CardHeight(), 780.0f);
    panel.SetActive(true);
    // Moves away to the bottom left, so the second enable has to scroll again; a tab that did so
    // on its first showing alone would stay at (0, 0).
    scroll.SetNormalizedPosition({0.0f, 0.0f});
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_NEAR(scroll.normalizedPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(scroll.normalizedPosition().y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace Orvanta::UI::Testing
