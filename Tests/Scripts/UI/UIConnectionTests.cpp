// The skill tree's connector lines: the band and its glow for each target state, the colours,
// the cases that draw nothing, and the late step that rebuilds the mesh by itself.
#include <gtest/gtest.h>

#include "Scripts/UI/UIConnection.h"
#include "Tests/Scripts/UI/SkillTreeFixture.h"

namespace Orvanta::UI::Testing {
namespace {

// Builds connector lines between two nodes of the booted skill tree and checks the mesh each line
// generates: vertex and triangle counts, colours and positions. Most cases change a node's state
// or a field of the line, mark the vertices dirty and read the mesh again. The last test marks
// nothing dirty and lets the runner's step find the change, so that path is covered by itself.
class UIConnectionTest : public SkillTreeFixture {
protected:
    // The order of the ends matters: the state of the second node, the target, picks the colours
    // and the glow. Each call adds another line object to the layer and leaves earlier ones in
    // place.
    UIConnection& Connect(const Core::SkillTreeNodeData* from, const Core::SkillTreeNodeData* to) {
        Engine::GameObject& o = Tests::MakeRect(*layer, "Line", {0, 0}, {10, 10});
        auto& line = o.AddComponent<UIConnection>();
        line.SetEndpoints(Parts(from).view, Parts(to).view);
        return line;
    }
    static int Vertices(UIConnection& line) { return line.mesh().currentVertCount(); }
    static int Triangles(UIConnection& line) { return line.mesh().currentIndexCount() / 3; }
};

TEST_F(UIConnectionTest, TheTargetsStateDecidesTheGlowAndTheLineColours) {
    BootScreen();
    UIConnection& line = Connect(quick, vaultB);
    EXPECT_FALSE(line.raycastTarget()) << "never takes taps";
    struct Case {
        NodeState state;
        int vertices;  // glow 8 + gradient line 6, or the line alone
        Engine::Color32 centre;
    };
    const Engine::Color32 inactive = Engine::ToColor32({0.3f, 0.3f, 0.3f, 1});
    const Engine::Color32 active = Engine::ToColor32({1, 1, 1, 1});
    const Case cases[] = {
        {NodeState::Inactive, 6, inactive},   {NodeState::ComingSoon, 14, inactive},
        {NodeState::Available, 14, inactive}, {NodeState::Selected, 14, inactive},
        {NodeState::Active, 14, active},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.state));
        Parts(vaultB).view->SetState(c.state);
        line.SetVerticesDirty();
        ASSERT_EQ(Vertices(line), c.vertices);
        // The glow's 8 vertices are four pairs across the line, which make three quads or 6
        // triangles. The line's 6 vertices are three pairs, two quads or 4 triangles, so both
        // together give 10.
        EXPECT_EQ(Triangles(line), c.vertices == 14 ? 10 : 4);
        // The glow comes first in the mesh so that the line is drawn over it. The line therefore
        // starts at 14 - 6 = 8 with a glow and at 0 without one, and its centre pair is two
        // vertices further on.
        const int lineStart = c.vertices - 6;
        EXPECT_EQ(line.mesh().vertices()[lineStart + 2].color, c.centre) << "the line's centre";
        EXPECT_EQ(line.mesh().vertices()[lineStart].color.a, 255);
    }
}

TEST_F(UIConnectionTest, TheGlowFadesFromTheLineEdgesAndItsPeakIsClamped) {
    BootScreen();
    UIConnection& line = Connect(quick, street);  // street: Available
    line._thickness = 4;
    line._glowWidth = 10;
    line._glowPower = 4;  // 0.3 x 4 = 1.2, clamped to 1
    line.SetVerticesDirty();
    const auto& v = line.mesh().vertices();
    ASSERT_EQ(v.size(), 14u);
    EXPECT_EQ(v[0].color.a, 0);
    // Unclamped, 1.2 times 255 would be 306, more than a colour byte holds.
    EXPECT_EQ(v[2].color.a, 255);
    EXPECT_EQ(v[7].color.a, 0);
    // Across the line (nodes on a horizontal row): the glow reaches 2 + 10 beyond the centre.
    EXPECT_NEAR(v[0].position.y - v[2].position.y, -10.0f, 1e-3f);
    // Vertices 2 and 4 are the source-end corners on the two edges of the line, so they lie one
    // thickness apart.
    EXPECT_NEAR(v[4].position.y - v[2].position.y, 4.0f, 1e-3f);
    for (const Engine::UIVertex& vertex : v) EXPECT_EQ(vertex.position.z, 0.0f);
}

TEST_F(UIConnectionTest, ALaneRisesBesideTheSourceRunsAcrossAndDropsIntoTheTarget) {
    BootScreen();
    UIConnection& line = Connect(quick, street);  // a row, left to right
    line._glowWidth = 0;
    line._inactiveOuter = line._inactiveInner;  // one quad per band: its centre is the mean of its corners
    line._lane = 40;
    line._laneStart = 10;
    line.SetVerticesDirty();
    const auto& v = line.mesh().vertices();
    ASSERT_EQ(v.size(), 12u) << "three bands";
    const glm::vec2 a{Parts(quick).view->transform().position()};
    const glm::vec2 b{Parts(street).view->transform().position()};
    // Even corners of a band lie at its start and odd ones at its end. The end of band 2 is thus
    // the mean of vertices 9 and 11, taken from the line's local space to world space to compare
    // with the nodes.
    const auto centre = [&](int band, int end) {  // of a band's start (0) or end (1)
        const glm::vec3 p = (v[band * 4 + end].position + v[band * 4 + end + 2].position) / 2.0f;
        return line.transform().TransformPoint(p);
    };
    EXPECT_NEAR(centre(0, 0).x, a.x + 10, 1e-3f) << "rises beside the source's centre";
    EXPECT_NEAR(centre(0, 1).y, a.y + 40, 1e-3f);
    EXPECT_NEAR(centre(1, 0).y, a.y + 40, 1e-3f) << "runs across in the lane";
    EXPECT_NEAR(centre(1, 1).y, b.y + 40, 1e-3f);
    EXPECT_NEAR(centre(2, 1).x, b.x, 1e-3f) << "drops into the target";
    EXPECT_NEAR(centre(2, 1).y, b.y, 1e-3f);
}

TEST_F(UIConnectionTest, EqualColoursOneQuadNoGlowOrNothingAtAll) {
    BootScreen();
    struct Case {
        const char* name;
        void (*edit)(UIConnection&);
        int vertices;
    };
    // The target is Available, so an unedited line has 8 + 6 vertices. Equal inner and outer
    // colours need no centre pair, which leaves 4 for the line.
    const Case cases[] = {
        {"equal inactive colours", [](UIConnection& l) { l._inactiveOuter = l._inactiveInner; }, 8 + 4},
        {"no glow width", [](UIConnection& l) { l._glowWidth = 0; }, 6},
        {"transparent glow", [](UIConnection& l) { l._glowColor.a = 0; }, 6},
        {"no target", [](UIConnection& l) { l._targetNode = nullptr; }, 0},
        {"no source", [](UIConnection& l) { l._from = nullptr; }, 0},
    };
    for (const Case& c : cases) {
        // A new line for each case keeps one edit from carrying over into the next.
        UIConnection& line = Connect(quick, street);
        c.edit(line);
        line.SetVerticesDirty();
        EXPECT_EQ(Vertices(line), c.vertices) << c.name;
    }
    // Endpoints closer than 0.1 units.
    UIConnection& line = Connect(street, street);
    EXPECT_EQ(Vertices(line), 0);
    Parts(vaultB).view->transform().SetPosition(Parts(street).view->transform().position() + glm::vec3(0.09f, 0, 0));
    line.SetEndpoints(Parts(street).view, Parts(vaultB).view);
    EXPECT_EQ(Vertices(line), 0) << "0.09 units apart";
}

TEST_F(UIConnectionTest, TheLateStepRebuildsOnlyForAMovedEndOrANewTargetState) {
    BootScreen();
    UIConnection& line = Connect(quick, street);
    // This step and the mesh read settle the new line, so a dirty flag after the next step could
    // come only from that step.
    runner().Step();
    (void)line.mesh();
    EXPECT_FALSE(line.verticesDirty());
    runner().Step();
    EXPECT_FALSE(line.verticesDirty()) << "a still tree costs no mesh work";

    Give(1500);
    ASSERT_TRUE(Tree().TryUnlock(street));
    runner().Step();
    EXPECT_EQ(line.mesh().vertices()[8 + 2].color, Engine::ToColor32({1, 1, 1, 1}))
        << "the active colours without any call from the screen";

    // Copied by value, because the rebuild replaces the vertices. Odd indices lie at the target's
    // end.
    const glm::vec3 before = line.mesh().vertices()[1].position;  // at the target's end
    Parts(street).view->transform().SetPosition(Parts(street).view->transform().position() + glm::vec3(0, 40, 0));
    runner().Step();
    // The tolerance is wide because raising one end tilts the line, which also turns the sideways
    // offset of this outer glow corner a little.
    EXPECT_NEAR(line.mesh().vertices()[1].position.y - before.y, 40.0f, 1.0f) << "a moved end is seen by itself";
}

}  // namespace
}  // namespace Orvanta::UI::Testing
