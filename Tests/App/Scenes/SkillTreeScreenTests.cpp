// The skill-tree tab as the Game scene builds it: one node view per shipped node, copied from the
// node templates with their settings, the lines between them, and the sheet reached by taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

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
        tree = Orvanta::App::BuildSkillTreeScreen(panel, definition).view;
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
    Orvanta::UI::SkillTreeView& other = *Orvanta::App::BuildSkillTreeScreen(host, definition).view;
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

// The tab as wide as the menu's card (its units), where neighbouring columns stand 68 apart.
class MenuSizedSkillTreeTest : public SkillTreeScreenTest {
protected:
    void SetUp() override {
        SkillTreeScreenTest::SetUp();
        Engine::GameObject& host = Tests::MakeRect(Tests::MakeCanvas("Menu"), "Host", {0, 0}, {492, 1400});
        menuTree = Orvanta::App::BuildSkillTreeScreen(host, definition).view;
        runner().Step();
    }

    // A point of a view in the connection's own space, as the connection reads its endpoints.
    static glm::vec2 InLine(const Orvanta::UI::UIConnection& line, const Engine::Transform& t) {
        const glm::vec3 local = line.transform().InverseTransformPoint(t.position());
        return {local.x, local.y};
    }
    static float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
        const glm::vec2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::length(p - (a + t * ab));
    }

    Orvanta::UI::SkillTreeView* menuTree = nullptr;
};

// Each line shows its own link only: it passes over no other node's disc, so that no node seems
// to need a node it does not need.
TEST_F(MenuSizedSkillTreeTest, NoConnectorRunsThroughAnotherNode) {
    const auto lines = menuTree->GetComponentsInChildren<Orvanta::UI::UIConnection>();
    ASSERT_FALSE(lines.empty());
    int lanes = 0;
    for (const Orvanta::UI::UIConnection* line : lines) {
        const SkillTreeNodeView* from = line->_from.Get();
        const SkillTreeNodeView* to = line->_targetNode.Get();
        ASSERT_TRUE(from && to);
        const glm::vec2 a = InLine(*line, from->transform());
        const glm::vec2 b = InLine(*line, to->transform());
        std::vector<glm::vec2> path{a, b};
        if (line->_lane != 0.0f) {
            ++lanes;
            const float toward = a.x <= b.x ? 1.0f : -1.0f;
            const glm::vec2 rise = a + glm::vec2{toward * line->_laneStart, 0.0f};
            path = {rise, rise + glm::vec2{0, line->_lane}, b + glm::vec2{0, line->_lane}, b};
        }
        for (const auto& ref : menuTree->NodeViews()) {
            const SkillTreeNodeView* other = ref.Get();
            if (!other || other == from || other == to) continue;
            const float radius = other->Type() == SkillTreeNodeView::NodeType::Main ? 31.0f : 25.0f;
            const glm::vec2 centre = InLine(*line, other->transform());
            for (size_t i = 0; i + 1 < path.size(); ++i)
                EXPECT_GT(DistanceToSegment(centre, path[i], path[i + 1]), radius)
                    << from->gameObject().name() << " -> " << to->gameObject().name() << " crosses "
                    << other->gameObject().name();
        }
    }
    EXPECT_GE(lanes, 4) << "the row links past a neighbour: fall guy, scanner chatter, regular hours, checkpoint map";
}

// Titles as drawn: neighbours in a row keep a gap, and no title breaks inside a word.
TEST_F(MenuSizedSkillTreeTest, NeighbouringTitlesKeepApartAndBreakOnlyBetweenWords) {
    struct Drawn {
        std::string name;
        float left = 1e9f, right = -1e9f, top = -1e9f;
        int lines = 0, words = 0;
    };
    std::vector<Drawn> titles;
    for (const auto& ref : menuTree->NodeViews()) {
        SkillTreeNodeView* view = ref.Get();
        ASSERT_NE(view, nullptr);
        Engine::Text& text = *view->_titleLabel;
        const auto& vertices = text.mesh().vertices();
        ASSERT_FALSE(vertices.empty()) << view->gameObject().name();
        Drawn d{.name = view->gameObject().name()};
        std::vector<float> centres;  // of each glyph's quad, up the screen
        for (size_t q = 0; q + 3 < vertices.size(); q += 4) {
            float low = 1e9f, high = -1e9f;
            for (size_t k = q; k < q + 4; ++k) {
                const glm::vec3 world = text.transform().TransformPoint(vertices[k].position);
                d.left = std::min(d.left, world.x);
                d.right = std::max(d.right, world.x);
                low = std::min(low, world.y);
                high = std::max(high, world.y);
            }
            d.top = std::max(d.top, high);
            centres.push_back((low + high) / 2);
        }
        // Glyphs of one line stand within a few units of each other; lines are a size apart.
        std::sort(centres.begin(), centres.end());
        d.lines = centres.empty() ? 0 : 1;
        for (size_t i = 1; i < centres.size(); ++i)
            if (centres[i] - centres[i - 1] > 0.6f * text.fontSize()) ++d.lines;
        std::istringstream words(text.text());
        for (std::string w; words >> w;) ++d.words;
        titles.push_back(d);
    }
    for (const Drawn& t : titles) EXPECT_LE(t.lines, t.words) << t.name << ": a word was broken";
    for (const Drawn& a : titles)
        for (const Drawn& b : titles) {
            if (&a == &b || a.left > b.left || std::fabs(a.top - b.top) > 20.0f) continue;  // b to the right, same row
            if (b.left - a.left > 100.0f) continue;                                         // not neighbours
            // Nine units: eighteen pixels on the phone, a clear gap between two names.
            EXPECT_GE(b.left - a.right, 9.0f) << a.name << " and " << b.name << " touch";
        }
}

// The node sheet dims the whole layer it is given (the menu's screen), not only the tab.
TEST_F(SkillTreeScreenTest, TheNodeSheetsDimCoversTheLayerItIsGiven) {
    Engine::GameObject& screen = Tests::MakeCanvas("Screen");
    Engine::GameObject& tab = Tests::MakeRect(screen, "Tab", {0, 300}, {492, 600});
    Orvanta::UI::SkillTreeView& other = *Orvanta::App::BuildSkillTreeScreen(tab, definition, &screen).view;
    runner().Step();
    const Engine::GameObject* dim = other._bottomSheet->_dimBackground.Get();
    ASSERT_NE(dim, nullptr);
    const auto covered = dim->rectTransform()->GetWorldCorners();
    const auto whole = screen.rectTransform()->GetWorldCorners();
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_NEAR(covered[i].x, whole[i].x, 1e-3f);
        EXPECT_NEAR(covered[i].y, whole[i].y, 1e-3f);
    }
    for (const Engine::GameObject* o = dim; o; o = o->parent())
        EXPECT_NE(o, &tab) << "outside the tab, which a mask may clip";
}

}  // namespace
