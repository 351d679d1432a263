// The skill-tree tab as the Game scene builds it: one node view per shipped node, copied from the
// node templates with their settings, the lines between them, and the sheet reached by taps.
#include <gtest/gtest.h>

#include "App/Scenes/ProgressionSceneObjects.h"
#include "App/Scenes/SkillTreeScreen.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/IO/Resources.h"
#include "Engine/UI/Text.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"
#include "Scripts/UI/SkillTreeView.h"
#include "Scripts/UI/UIConnection.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Scripts/Core/Progression/ProgressionFixture.h"

namespace {

using Orvanta::Core::SkillTreeDefinition;
using Orvanta::UI::SkillTreeNodeView;
using NodeState = SkillTreeNodeView::NodeState;

class SkillTreeScreenTest : public Orvanta::Core::Testing::ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        Engine::Paths::SetBuiltAssetsPath(ORVANTA_BUILT_ASSETS_DIR);
        definition = Engine::Resources::Load<SkillTreeDefinition>(
            Orvanta::App::ProgressionSceneObjects::SkillTreeDefinitionName);
        ASSERT_NE(definition, nullptr);
        Boot({.perks = false, .dailyJobs = false, .definition = definition});
        Engine::GameObject& canvas = Tests::MakeCanvas();
        Engine::GameObject& panel = Tests::MakeRect(canvas, "Panel", {0, 0}, {1080, 1400});
        tree = &Orvanta::App::SkillTreeScreen::Build(panel, definition);
        runner().Step();
    }
    void TearDown() override {
        Engine::Paths::SetBuiltAssetsPath({});
        ProgressionFixture::TearDown();
    }
    const SkillTreeDefinition* definition = nullptr;
    Orvanta::UI::SkillTreeView* tree = nullptr;
};

TEST_F(SkillTreeScreenTest, EveryShippedNodeHasAViewCopiedFromItsTemplate) {
    ASSERT_EQ(tree->NodeViews().size(), definition->AllNodes.size());
    for (const auto* node : definition->AllNodes) {
        SkillTreeNodeView* view = tree->FindNodeView(node->NodeId);
        ASSERT_NE(view, nullptr) << node->NodeId;
        EXPECT_FALSE(Engine::IsPrefab(view->gameObject()));
        EXPECT_EQ(view->Type() == SkillTreeNodeView::NodeType::Main, node->Branch == Orvanta::Core::SkillBranch::Spine)
            << node->NodeId;
        EXPECT_NE(view->IconSprite(), nullptr) << node->NodeId << ": every branch has its icon";
    }
    EXPECT_EQ(tree->FindNodeView("quick_job")->CurrentState(), NodeState::Active);
    EXPECT_EQ(tree->FindNodeView("street_sweep")->CurrentState(), NodeState::Available);
    EXPECT_EQ(tree->FindNodeView("scanner_chatter")->CurrentState(), NodeState::Inactive);
    // Every node but the first is joined to what it needs.
    EXPECT_GE(tree->GetComponentsInChildren<Orvanta::UI::UIConnection>().size(), definition->AllNodes.size() - 1);
}

TEST_F(SkillTreeScreenTest, AnOwnedSideNodesTitleRisesIntoThePlaceOfItsPrice) {
    // Owned before the screen first shows: drawn before the copies' own Awake.
    Engine::GameObject& host = Tests::MakeRect(Tests::MakeCanvas("Other"), "Host", {0, 0}, {1080, 1400});
    host.SetActive(false);
    Profile().AddGold(200);
    ASSERT_TRUE(Tree().TryUnlock(definition->GetNode("regular_hours")));
    Orvanta::UI::SkillTreeView& other = Orvanta::App::SkillTreeScreen::Build(host, definition);
    host.SetActive(true);
    SkillTreeNodeView* early = other.FindNodeView("regular_hours");
    SkillTreeNodeView* unowned = other.FindNodeView("loose_change");
    EXPECT_GT(early->_titleLabel->gameObject().rectTransform()->anchoredPosition().y,
              unowned->_titleLabel->gameObject().rectTransform()->anchoredPosition().y);

    SkillTreeNodeView* view = tree->FindNodeView("loose_change");
    Engine::RectTransform& title = *view->_titleLabel->gameObject().rectTransform();
    const glm::vec2 resting = title.anchoredPosition();
    ASSERT_TRUE(view->_sideTitleDefaultPosCaptured) << "captured on the template, carried by the copy";
    Profile().AddGold(150);
    ASSERT_TRUE(Tree().TryUnlock(definition->GetNode("loose_change")));
    EXPECT_EQ(view->CurrentState(), NodeState::Active);
    EXPECT_GT(title.anchoredPosition().y, resting.y);
}

}  // namespace
