// Layout groups, fitters and the sizes that texts and elements report.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/UI/AspectRatioFitter.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/HorizontalLayoutGroup.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/LayoutRebuilder.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/VerticalLayoutGroup.h"
#include "Tests/Engine/UI/UiTestScene.h"

namespace {

using Engine::GameObject;
using Engine::LayoutElement;
using Engine::RectTransform;
using Engine::TextAnchor;
using glm::vec2;

// Checks the rectangles and preferred sizes that layout groups, fitters, the canvas scaler and
// text produce. The first test is driven by a table: each case describes a group and its children,
// a value of -1 leaves that size unstated, and the expected rectangles stand in the order of the
// children. The others build one scene and change it step by step, so later checks rely on the
// state left by earlier ones. Sizes are read either after a forced rebuild, after a frame, or
// straight after a setter where the component applies it at once.
struct Child {
    float minH = -1, prefH = -1, flexH = -1, prefW = -1;
};
// Measured downwards from the group's top and rightwards from its left edge, padding included,
// although the engine's own y axis points up.
struct Expect {
    float top, height;  // distance of the child's top from the group's top, and its height
    float left, width;
};
// The two lists run in parallel: every child needs an expected entry at the same index, because
// the check loop reads one for each child it made.
struct VerticalCase {
    const char* name;
    vec2 groupSize;
    TextAnchor alignment;
    bool forceExpandWidth, forceExpandHeight;
    std::vector<Child> children;
    std::vector<Expect> expected;
};

class Layout : public ::testing::Test {
protected:
    Layout() { Engine::Screen::Reset(); }
    Engine::HeadlessRunner runner{1.0f / 64.0f};
};

TEST_F(Layout, VerticalGroupPlacesChildrenByPreferredFlexibleAndAlignment) {
    // Padding left 10, right 10, top 20, bottom 20; spacing 5.
    const VerticalCase cases[] = {
        {"preferred heights from the top, widths stretched",
         {400, 1000},
         TextAnchor::UpperLeft,
         true,
         false,
         {{-1, 100, -1, -1}, {-1, 200, -1, -1}},
         {{20, 100, 10, 380}, {125, 200, 10, 380}}},
        {"a flexible child takes the surplus",
         {400, 1000},
         TextAnchor::UpperLeft,
         true,
         false,
         {{-1, 100, -1, -1}, {-1, 200, 1, -1}},
         {{20, 100, 10, 380}, {125, 855, 10, 380}}},
        {"centred run of preferred sizes",
         {400, 1000},
         TextAnchor::MiddleCenter,
         false,
         false,
         {{-1, 100, -1, 150}, {-1, 200, -1, 150}},
         {{347.5f, 100, 125, 150}, {452.5f, 200, 125, 150}}},
        {"forced expansion shares the surplus evenly",
         {400, 1000},
         TextAnchor::UpperLeft,
         true,
         true,
         {{-1, 100, -1, -1}, {-1, 200, -1, -1}},
         {{20, 427.5f, 10, 380}, {452.5f, 527.5f, 10, 380}}},
        {"too small: between min and preferred",
         {400, 195},
         TextAnchor::UpperLeft,
         true,
         false,
         {{50, 100, -1, -1}, {50, 100, -1, -1}},
         {{20, 75, 10, 380}, {100, 75, 10, 380}}},
    };
    // The height left after padding and spacing is 1000 - 40 - 5 = 955, and preferred heights of
    // 100 and 200 leave a surplus of 655. One flexible child takes it all, 200 + 655 = 855; forced
    // expansion gives each 327.5. The centred run of 305 starts at 20 + (960 - 305) / 2 = 347.5.
    // In the small group 150 is left, halfway between the minimum total of 100 and the preferred
    // 200, so each child gets 75.
    for (const VerticalCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& canvas = Tests::MakeCanvas();
        GameObject& group = Tests::MakeRect(canvas, "Group", {0, 0}, c.groupSize);
        auto& vlg = group.AddComponent<Engine::VerticalLayoutGroup>();
        vlg.SetPadding({10, 10, 20, 20});
        vlg.SetSpacing(5);
        vlg.SetChildAlignment(c.alignment);
        vlg.SetChildForceExpandWidth(c.forceExpandWidth);
        vlg.SetChildForceExpandHeight(c.forceExpandHeight);
        std::vector<RectTransform*> rects;
        for (const Child& ch : c.children) {
            // The 10 by 10 size matches no expected value, so a child that the group failed to
            // size shows up at once.
            GameObject& o = Tests::MakeRect(group, "Row", {0, 0}, {10, 10});
            auto& e = o.AddComponent<LayoutElement>();
            e.SetMinHeight(ch.minH);
            e.SetPreferredHeight(ch.prefH);
            e.SetFlexibleHeight(ch.flexH);
            e.SetPreferredWidth(ch.prefW);
            rects.push_back(o.rectTransform());
        }
        // Lays the group out on the spot, so the rectangles can be read without running a frame.
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*group.rectTransform());
        const float groupTop = group.rectTransform()->rect().yMax();
        const float groupLeft = group.rectTransform()->rect().xMin();
        for (size_t i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE(i);
            const auto corners = rects[i]->GetWorldCorners();  // the group sits at the canvas origin
            // Corner 0 is the bottom left and corner 2 the top right, which together give an
            // upright rectangle in world space.
            const Engine::Rect r = Engine::Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
            // Taking off the group's position brings the child's top into the group's own
            // coordinates, where groupTop was measured.
            EXPECT_FLOAT_EQ(groupTop - (r.yMax() - group.rectTransform()->position().y), c.expected[i].top);
            EXPECT_FLOAT_EQ(r.height, c.expected[i].height);
            EXPECT_FLOAT_EQ(r.xMin() - group.rectTransform()->position().x - groupLeft, c.expected[i].left);
            EXPECT_FLOAT_EQ(r.width, c.expected[i].width);
        }
        // Each case makes its own canvas, so the old one is destroyed and a frame run before the
        // next is built.
        Engine::Destroy(&canvas);
        runner.Step();
    }
}

TEST_F(Layout, HorizontalGroupSkipsIgnoredAndInactiveChildrenAndReportsItsTotals) {
    GameObject& canvas = Tests::MakeCanvas();
    GameObject& bar = Tests::MakeRect(canvas, "Bar", {0, 0}, {1000, 120});
    auto& hlg = bar.AddComponent<Engine::HorizontalLayoutGroup>();
    hlg.SetPadding({20, 20, 10, 10});
    hlg.SetSpacing(10);
    hlg.SetChildForceExpandWidth(false);
    hlg.SetChildForceExpandHeight(false);
    hlg.SetChildAlignment(TextAnchor::MiddleLeft);
    float widths[] = {200, 300, 100};
    std::vector<RectTransform*> items;
    for (float w : widths) {
        GameObject& o = Tests::MakeRect(bar, "Item", {0, 0}, {1, 1});
        auto& e = o.AddComponent<LayoutElement>();
        e.SetPreferredWidth(w);
        e.SetPreferredHeight(60);
        items.push_back(o.rectTransform());
    }
    // If this child were counted, it would add its own width and another gap to the totals below.
    Tests::MakeRect(bar, "Glow", {0, 0}, {5, 5}).AddComponent<LayoutElement>().SetIgnoreLayout(true);
    // The middle item drops out together with one gap: the sum has a single spacing of 10, and the
    // third item moves up next to the first.
    items[1]->gameObject().SetActive(false);
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*bar.rectTransform());

    EXPECT_FLOAT_EQ(hlg.preferredWidth(), 20 + 200 + 10 + 100 + 20);
    EXPECT_FLOAT_EQ(hlg.preferredHeight(), 60 + 20);
    // Items from the left edge, centred vertically (the bar's rectangle runs from 0 to 1000).
    auto left = [](const RectTransform* r) { return r->localPosition().x - r->size().x * r->pivot().x; };
    // The local position marks the pivot, so size times pivot steps back from it to the edge.
    auto bottom = [](const RectTransform* r) { return r->localPosition().y - r->size().y * r->pivot().y; };
    EXPECT_FLOAT_EQ(left(items[0]), 20);
    EXPECT_FLOAT_EQ(left(items[2]), 20 + 200 + 10);
    EXPECT_FLOAT_EQ(items[0]->size().y, 60);
    // The padding of 10 above and below leaves 100 of the bar's 120, and the item of 60 is centred
    // in that: 10 + (100 - 60) / 2 = 30.
    EXPECT_FLOAT_EQ(bottom(items[0]), 30);
}

TEST_F(Layout, FittersSizeToContentAndToAspect) {
    GameObject& canvas = Tests::MakeCanvas();
    GameObject& sheet = Tests::MakeRect(canvas, "Sheet", {0, 0}, {600, 10});
    auto& vlg = sheet.AddComponent<Engine::VerticalLayoutGroup>();
    vlg.SetPadding({0, 0, 30, 30});
    vlg.SetSpacing(12);
    auto& fitter = sheet.AddComponent<Engine::ContentSizeFitter>();
    fitter.SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    for (float h : {100.0f, 50.0f})
        Tests::MakeRect(sheet, "Row", {0, 0}, {1, 1}).AddComponent<LayoutElement>().SetPreferredHeight(h);
    // Runs the pending layout now: the group adds up its rows, and the fitter then replaces the
    // sheet's starting height of 10 with the total.
    Engine::Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(sheet.rectTransform()->size().y, 30 + 100 + 12 + 50 + 30);
    EXPECT_FLOAT_EQ(Engine::LayoutUtility::GetPreferredHeight(*sheet.rectTransform()), 222);

    // A child added later is laid out before the next draw.
    Tests::MakeRect(sheet, "Row", {0, 0}, {1, 1}).AddComponent<LayoutElement>().SetPreferredHeight(40);
    runner.Step();
    EXPECT_FLOAT_EQ(sheet.rectTransform()->size().y, 222 + 12 + 40);

    GameObject& panel = Tests::MakeRect(canvas, "Panel", {0, 0}, {400, 1000});
    GameObject& preview = Tests::MakeRect(panel, "Preview", {0, 0}, {1, 1});
    auto& aspect = preview.AddComponent<Engine::AspectRatioFitter>();
    aspect.SetAspectMode(Engine::AspectRatioFitter::AspectMode::FitInParent);
    aspect.SetAspectRatio(460.0f / 1024.0f);
    // The width is the limit here: filling the height of 1000 would need a width of about 449 in a
    // panel of 400. No frame runs in between, since the fitter applies a new setting at once.
    EXPECT_FLOAT_EQ(preview.rectTransform()->size().x, 400);
    EXPECT_NEAR(preview.rectTransform()->size().y, 400 * 1024.0f / 460.0f, 1e-3);
    aspect.SetAspectRatio(2.0f);
    EXPECT_EQ(preview.rectTransform()->size(), vec2(400, 200));
    EXPECT_EQ(vec2(preview.rectTransform()->localPosition()), vec2(0, 0));  // centred
    aspect.SetAspectMode(Engine::AspectRatioFitter::AspectMode::EnvelopeParent);
    // Enveloping takes the larger fit: a width of 400 would give a height of only 200, so the
    // height of 1000 decides and the width becomes 2000.
    EXPECT_EQ(preview.rectTransform()->size(), vec2(2000, 1000));
    panel.rectTransform()->SetSizeDelta({300, 300});  // follows the parent
    EXPECT_EQ(preview.rectTransform()->size(), vec2(600, 300));
    // A ratio of zero describes no shape to fit, so the setter keeps the last good value.
    aspect.SetAspectRatio(0.0f);  // refused
    EXPECT_FLOAT_EQ(aspect.aspectRatio(), 2.0f);
}

TEST_F(Layout, ALabelThatChangesOftenFollowsTheGroupsAboveItAsTheyComeGoAndMove) {
    GameObject& canvas = Tests::MakeCanvas();
    GameObject& row = Tests::MakeRect(canvas, "Row", {0, 0}, {100, 50});
    // The fitter asks its own object for a preferred width. The label is a child, so its width
    // only counts while a layout group on the row passes it on.
    row.AddComponent<Engine::ContentSizeFitter>().SetHorizontalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    GameObject& labelObject = Tests::MakeRect(row, "Label", {0, 0}, {100, 50});
    auto& label = labelObject.AddComponent<Engine::Text>();
    label.SetFontSize(40);
    // With wrapping off, a longer text makes the label wider, not taller, which is what the row's
    // width is watched for.
    label.SetEnableWordWrapping(false);
    auto width = [&] { return row.rectTransform()->size().x; };
    auto show = [&](const char* text) {
        label.SetText(text);
        runner.Step();
    };
    show("1");
    show("12");  // no group above: the row's fitter finds no content
    EXPECT_FLOAT_EQ(width(), 0);

    auto& group = row.AddComponent<Engine::HorizontalLayoutGroup>();
    group.SetChildControlWidth(true);
    runner.Step();
    const float two = width();
    EXPECT_GT(two, 0);
    show("12345678");
    // Eight characters against two should be about four times as wide; asking for three times
    // leaves room for digits of different widths.
    EXPECT_GT(width(), two * 3) << "the row follows the label through the group that came";

    group.SetEnabled(false);
    show("1");
    // Read after the group is disabled and the text changed, so the comparison is between two
    // texts shown without a working group.
    const float unchanged = width();
    show("12");
    EXPECT_FLOAT_EQ(width(), unchanged) << "a disabled group lays nothing out";

    group.SetEnabled(true);
    runner.Step();
    // The label still reads "12" at this point, so this too compares two characters with eight.
    const float one = width();
    show("12345678");
    EXPECT_GT(width(), one * 3) << "and again once it is back";

    GameObject& other = Tests::MakeRect(canvas, "Other", {0, 0}, {100, 50});
    // Passing false keeps the local placement instead of the world position, so the label sits in
    // its new parent as it did in the old one.
    labelObject.transform().SetParent(&other.transform(), false);
    show("1");
    EXPECT_FLOAT_EQ(width(), 0) << "the row has nothing left to fit";
    labelObject.transform().SetParent(&row.transform(), false);
    show("12");
    const float back = width();
    show("12345678");
    EXPECT_GT(width(), back * 3) << "a label moved under the group drives it again";
}

TEST_F(Layout, TheScalerKeepsTheReferenceCanvasOnAnyScreen) {
    // Match 0 follows the width and 1 the height, against a reference of 1080 by 2400. In between,
    // the two ratios blend as a geometric mean: at 1440 by 2400 they are 4/3 and 1, and halfway
    // gives the square root of 4/3, about 1.155, where a plain average would give 1.167.
    struct Case {
        glm::vec2 screen;
        float match, factor;
    } cases[] = {{{1080, 2400}, 0.0f, 1.0f}, {{1080, 2400}, 1.0f, 1.0f}, {{540, 1200}, 0.5f, 0.5f},
                 {{2160, 2400}, 0.0f, 2.0f}, {{2160, 2400}, 1.0f, 1.0f}, {{1440, 2400}, 0.5f, std::sqrt(4.0f / 3.0f)}};
    // Needs no game object: the factor comes from the scaler's own fields and the screen size
    // passed in.
    Engine::CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.factor, 1e-5) << c.match;
    }
    scaler.uiScaleMode = Engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 1.5f;
    // In this mode the screen size plays no part, so even a screen of one pixel returns the fixed
    // factor.
    EXPECT_EQ(scaler.ComputeScaleFactor({1, 1}), 1.5f);

    // The root canvas is the screen over the factor, with world positions in pixels.
    Engine::Screen::SetSize(540, 1200);
    GameObject& canvas = Tests::MakeCanvas();
    runner.Step();
    EXPECT_EQ(canvas.rectTransform()->size(), vec2(1080, 2400));
    GameObject& corner = Tests::MakeRect(canvas, "Corner", {1000, 2300}, {80, 100});
    // The child's top right is at 1080, 2400 in canvas units; the factor of 0.5 turns that into
    // the last pixel corner of the screen.
    EXPECT_EQ(glm::vec2(corner.rectTransform()->GetWorldCorners()[2]), vec2(540, 1200));
    // The screen size is shared state, so the small screen must not reach whatever runs next.
    Engine::Screen::Reset();
}

TEST_F(Layout, TextReportsItsUnwrappedWidthAndItsWrappedHeight) {
    GameObject& canvas = Tests::MakeCanvas();
    // Far wider than the text, so the first measurements are those of a single line.
    GameObject& o = Tests::MakeRect(canvas, "Label", {0, 0}, {5000, 100});
    auto& text = o.AddComponent<Engine::Text>();
    text.SetFontSize(40);
    text.SetText("Tap anywhere to close");
    const float oneLineWidth = text.preferredWidth();
    const float oneLineHeight = text.preferredHeight();
    EXPECT_GT(oneLineWidth, 300);
    EXPECT_LT(oneLineWidth, 600);
    EXPECT_GT(oneLineHeight, 40);
    EXPECT_LT(oneLineHeight, 70);
    // At 0.6 of its natural width the text no longer fits on one line. The preferred width must
    // not follow the narrower rectangle, while the height must.
    o.rectTransform()->SetSizeDelta({oneLineWidth * 0.6f, 100});
    EXPECT_FLOAT_EQ(text.preferredWidth(), oneLineWidth);
    EXPECT_GT(text.preferredHeight(), oneLineHeight * 1.8f);  // wrapped onto a second line
    text.SetEnableWordWrapping(false);
    // The rectangle is still too narrow, but without wrapping the text goes back to the height of
    // one line.
    EXPECT_FLOAT_EQ(text.preferredHeight(), oneLineHeight);
    // Line breaks written in the text count even with wrapping off, so three lines come to well
    // over 2.5 times the height of one.
    text.SetText("A\nB\nC");
    EXPECT_GT(text.preferredHeight(), oneLineHeight * 2.5f);
}

}  // namespace
