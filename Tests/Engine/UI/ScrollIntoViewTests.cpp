// A scroll view bringing a child into sight: the least movement or an alignment, a margin, the
// content's ends and the axes it does not scroll.
#include <gtest/gtest.h>

#include "Engine/UI/ScrollRect.h"
#include "Tests/Engine/UI/UiTestScene.h"

namespace {

using Engine::GameObject;
using Engine::ScrollAlignment;
using glm::vec2;

TEST(ScrollIntoView, MovesTheContentTheLeastOrToTheAlignmentWithinItsEnds) {
    struct Case {
        const char* name;
        vec2 childAt;  // the child's bottom-left corner in the viewport while the content rests at its top-left end
        vec2 childSize;
        ScrollAlignment alignment;
        float margin;
        bool horizontal;
        vec2 expected;  // the content's anchored position afterwards (it starts at 0, 0)
    };
    using enum ScrollAlignment;
    const Case cases[] = {
        {"in sight already", {100, 500}, {200, 100}, Nearest, 10, true, {0, 0}},
        {"below: up to the bottom edge", {100, -600}, {200, 100}, Nearest, 10, true, {0, 610}},
        {"right: over to the right edge", {1500, 500}, {200, 100}, Nearest, 10, true, {-710, 0}},
        {"partly out: moved in whole", {100, -50}, {200, 100}, Nearest, 0, true, {0, 50}},
        {"at the start: left and top edges", {1500, -600}, {200, 100}, Start, 10, true, {-1490, 1490}},
        {"in the centre", {1500, -600}, {200, 100}, Center, 10, true, {-1100, 1050}},
        {"at the end: right and bottom edges", {1500, -600}, {200, 100}, End, 10, true, {-710, 610}},
        {"never past the content's ends", {2800, -2000}, {200, 100}, Start, 10, true, {-2000, 2000}},
        {"larger than the view: its start shows", {100, -1500}, {200, 1500}, Nearest, 0, true, {0, 1000}},
        {"an axis it does not scroll stays", {1500, -600}, {200, 100}, Center, 10, false, {0, 1050}},
    };
    for (const Case& c : cases) {
        Engine::HeadlessRunner runner{1.0f / 64.0f};
        Engine::Screen::Reset();
        GameObject& canvas = Tests::MakeCanvas();
        GameObject& view = Tests::MakeRect(canvas, "View", {0, 0}, {1000, 1000});
        auto& scroll = view.AddComponent<Engine::ScrollRect>();
        scroll.horizontal = c.horizontal;
        GameObject& content = Tests::MakeRect(view, "Content", {0, 0}, {3000, 3000});
        content.rectTransform()->SetAnchors({0, 1}, {0, 1});
        content.rectTransform()->SetPivot({0, 1});
        content.rectTransform()->SetAnchoredPosition({0, 0});  // the content's top-left end shows
        scroll.content = &content;
        // The content spans y from -2000 to 1000 in the viewport; children sit on its bottom-left.
        GameObject& child = Tests::MakeRect(content, "Child", c.childAt + vec2(0, 2000), c.childSize);
        runner.Step();
        scroll.SetVelocity({0, 500});
        scroll.ScrollIntoView(*child.rectTransform(), c.alignment, c.margin);
        const vec2 moved = content.rectTransform()->anchoredPosition();
        EXPECT_NEAR(moved.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(moved.y, c.expected.y, 1e-3) << c.name;
        EXPECT_EQ(scroll.velocity(), vec2(0, 0)) << c.name;
    }
}

}  // namespace
