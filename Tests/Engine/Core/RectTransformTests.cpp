// Rectangle maths of canvas objects: anchors, pivots, offsets, nested parents, and the
// hierarchy calls that move them.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/RectTransform.h"

namespace {

using Engine::GameObject;
using Engine::Rect;
using Engine::RectTransform;
using Engine::TransformKind;
using glm::vec2;

// The root's edges lie at x = -200 and 200, y = -150 and 150, with y pointing up. The expected
// numbers in the tests are worked out from these edges unless a test resizes or moves the root.
class RectMaths : public ::testing::Test {
protected:
    // A root rectangle of 400 x 300 centred on the origin.
    RectMaths() : root(GameObject::Create("Root", nullptr, TransformKind::Rect)) { Root().SetSizeDelta({400, 300}); }
    // Dereferences without a check, which relies on the object having been created with
    // TransformKind::Rect.
    RectTransform& Root() { return *root.rectTransform(); }
    RectTransform& Child(GameObject& parent, const char* name = "Child") {
        return *GameObject::Create(name, &parent, TransformKind::Rect).rectTransform();
    }

    // Must stay declared ahead of root: members are initialised in this order, and the runner has
    // to exist before the constructor creates the first object.
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    GameObject& root;
};

// Size is the anchor span times the parent's size, plus sizeDelta. The local rectangle starts at
// minus pivot times size. The pivot's place in the parent is the point at the pivot's fraction
// between the anchors, plus anchoredPosition. offsetMin is anchoredPosition - pivot * sizeDelta,
// and offsetMax is anchoredPosition + (1 - pivot) * sizeDelta.
struct Placement {
    const char* name;
    vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;           // expected local rectangle
    vec2 localPosition;  // expected pivot position in the parent
    vec2 offsetMin, offsetMax;
};

TEST_F(RectMaths, PlacementFollowsAnchorsPivotAndSizeDelta) {
    // The right column, traced: width 0 * 400 + 120 = 120, height 1 * 300 - 40 = 260. With pivot
    // (1, 0.5) the rectangle starts at (-120, -130), and the pivot lies at x = 200 - 8 = 192, y =
    // 0. offsetMin is (-8 - 120, 0 + 20) = (-128, 20).
    const Placement cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {-50, -25, 100, 50},
         {10, 20},
         {-40, -5},
         {60, 45}},
        {"full stretch inset 10",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {-190, -140, 380, 280},
         {0, 0},
         {10, 10},
         {-10, -10}},
        {"bottom-left corner, pivot bottom-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {5, 5},
         {40, 30},
         {0, 0, 40, 30},
         {-195, -145},
         {5, 5},
         {45, 35}},
        {"top bar: stretched across, pinned to the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 100},
         {-200, -100, 400, 100},
         {0, 150},
         {0, -100},
         {0, 0}},
        {"right column, pivot right",
         {1, 0},
         {1, 1},
         {1, 0.5f},
         {-8, 0},
         {120, -40},
         {-120, -130, 120, 260},
         {192, 0},
         {-128, 20},
         {-8, -20}},
        {"stretch with off-centre pivot",
         {0.25f, 0},
         {0.75f, 1},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0, 200, 300},
         {-100, -150},
         {0, 0},
         {0, 0}},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = Child(root);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchoredPosition);
        rt.SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt.rect(), c.rect);
        EXPECT_EQ(vec2(rt.localPosition()), c.localPosition);
        EXPECT_EQ(rt.offsetMin(), c.offsetMin);
        EXPECT_EQ(rt.offsetMax(), c.offsetMax);

        // Writing the offsets back gives the same placement.
        RectTransform& copy = Child(root, "Copy");
        copy.SetAnchors(c.anchorMin, c.anchorMax);
        copy.SetPivot(c.pivot);
        // Anchors and pivot are in place by now, as the offsets are measured from the anchors and
        // split by the pivot. For the centred point, sizeDelta is (60, 45) - (-40, -5) = (100, 50)
        // and anchoredPosition is (-40 + 50, -5 + 25) = (10, 20).
        copy.SetOffsetMin(c.offsetMin);
        copy.SetOffsetMax(c.offsetMax);
        EXPECT_EQ(copy.rect(), c.rect);
        EXPECT_EQ(vec2(copy.localPosition()), c.localPosition);
    }
}

class DimensionsProbe : public Engine::Component {
public:
    void OnRectTransformDimensionsChange() override { ++changes; }
    int changes = 0;
};

TEST_F(RectMaths, ResizingAParentResizesStretchedDescendantsAndMovesPinnedOnes) {
    RectTransform& panel = Child(root, "Panel");
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetSizeDelta({-40, -40});  // 360 x 260
    RectTransform& fill = Child(panel.gameObject(), "Fill");
    fill.SetAnchors({0, 0}, {1, 1});
    fill.SetSizeDelta({0, 0});
    RectTransform& badge = Child(panel.gameObject(), "Badge");
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetPivot({1, 1});
    badge.SetSizeDelta({20, 20});
    // The probes are added after the layout is set up, so the counts below start from the resize
    // of the root.
    auto& fillProbe = fill.gameObject().AddComponent<DimensionsProbe>();
    auto& badgeProbe = badge.gameObject().AddComponent<DimensionsProbe>();

    Root().SetSizeDelta({600, 500});

    EXPECT_EQ(panel.size(), vec2(560, 460));
    EXPECT_EQ(fill.size(), vec2(560, 460));
    // Half of the panel's 560 x 460, measured from its central pivot. The badge's own pivot is its
    // top-right corner, so that corner lands on the panel's.
    EXPECT_EQ(vec2(badge.localPosition()), vec2(280, 230));  // follows the panel's top-right corner
    EXPECT_EQ(badge.size(), vec2(20, 20));
    EXPECT_EQ(fillProbe.changes, 1);
    // The badge moved but kept its size, and a move alone doesn't raise the callback.
    EXPECT_EQ(badgeProbe.changes, 0);
    // Same size again: nothing to tell.
    Root().SetSizeDelta({600, 500});
    EXPECT_EQ(fillProbe.changes, 1);
}

// Rectangles are read between the changes on purpose: a value kept from an earlier read must not
// outlive a change to any ancestor.
TEST_F(RectMaths, ARectangleAsksAgainAfterAnyChangeAboveIt) {
    // root 400 x 300 > panel (stretched, inset 20) > card (pinned, 100 x 80) > strip (stretched)
    RectTransform& panel = Child(root, "Panel");
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetSizeDelta({-40, -40});
    RectTransform& card = Child(panel.gameObject(), "Card");
    card.SetSizeDelta({100, 80});
    RectTransform& strip = Child(card.gameObject(), "Strip");
    strip.SetAnchors({0, 0}, {1, 0});
    strip.SetSizeDelta({-10, 12});
    // The strip spans the card's width: 100 - 10 = 90, so x starts at -45 from its central pivot.
    // Its anchors meet vertically, which leaves the height at sizeDelta's 12.
    EXPECT_EQ(strip.rect(), (Rect{-45, -6, 90, 12}));
    EXPECT_EQ(panel.rect(), (Rect{-180, -130, 360, 260}));

    Root().SetSizeDelta({500, 300});  // the card is pinned: the strip keeps its size
    EXPECT_EQ(panel.rect(), (Rect{-230, -130, 460, 260}));
    EXPECT_EQ(strip.rect(), (Rect{-45, -6, 90, 12}));
    card.SetSizeDelta({200, 80});
    EXPECT_EQ(strip.rect(), (Rect{-95, -6, 190, 12}));
    card.SetAnchors({0, 0}, {1, 1});  // now stretched with the panel: 460 + 200 wide
    // The card's sizeDelta of 200 now adds to the panel's 460, giving 660; the strip takes 10 off,
    // and half of 650 is 325.
    EXPECT_EQ(strip.rect(), (Rect{-325, -6, 650, 12}));
    Root().SetSizeDelta({400, 300});
    EXPECT_EQ(strip.rect(), (Rect{-275, -6, 550, 12}));
    // With false the strip keeps its anchors and sizeDelta, so its width follows the new parent:
    // 360 - 10 = 350.
    strip.gameObject().SetParent(&panel.gameObject(), false);  // 360 wide
    EXPECT_EQ(strip.rect(), (Rect{-175, -6, 350, 12}));
    strip.SetPivot({0, 0});
    EXPECT_EQ(strip.rect(), (Rect{0, 0, 350, 12}));
}

TEST_F(RectMaths, SizeWithCurrentAnchorsAndParentEdgeInsets) {
    RectTransform& rt = Child(root);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 250);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
    // With stretched anchors, sizeDelta is the wanted size less the anchor span: 250 - 400 = -150
    // and 100 - 300 = -200.
    EXPECT_EQ(rt.sizeDelta(), vec2(-150, -200));
    EXPECT_EQ(rt.size(), vec2(250, 100));

    RectTransform& row = Child(root, "Row");
    // One call settles one axis, so the two together place the row. Horizontally it runs from -200
    // + 12 = -188 to -188 + 200 = 12.
    row.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 30, 80);
    row.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 12, 200);
    auto corners = row.GetWorldCorners();
    EXPECT_EQ(vec2(corners[0]), vec2(-188, 40));  // bottom-left: 150 - 30 - 80
    EXPECT_EQ(vec2(corners[2]), vec2(12, 120));   // top-right
}

TEST_F(RectMaths, WorldCornersApplyParentScaleAndRotation) {
    Root().SetLocalScale({2, 2, 1});
    Root().SetLocalPosition({540, 1200, 0});
    RectTransform& rt = Child(root);
    rt.SetSizeDelta({100, 50});
    rt.SetAnchoredPosition({10, 0});
    auto corners = rt.GetWorldCorners();
    // The root's scale doubles the child's position and its half size: x = 540 + 2 * -40 = 460, y
    // = 1200 + 2 * -25 = 1150.
    EXPECT_EQ(corners[0], glm::vec3(540 + 2 * (10 - 50), 1200 - 50, 0));
    EXPECT_EQ(corners[2], glm::vec3(540 + 2 * (10 + 50), 1200 + 50, 0));
    EXPECT_EQ(rt.ScreenCentre(), vec2(540 + 2 * 10, 1200));

    // Checks from here on allow a tolerance, as a quarter turn isn't exact in floats. Corner 0
    // remains the rectangle's own bottom-left, though it now lies at the lower right.
    rt.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    corners = rt.GetWorldCorners();
    EXPECT_NEAR(rt.ScreenCentre().x, 540 + 2 * 10, 1e-3);  // it turns about its own centre
    EXPECT_NEAR(rt.ScreenCentre().y, 1200, 1e-3);
    // The bottom-left corner (-50, -25) turns to (25, -50) around the pivot.
    EXPECT_NEAR(corners[0].x, 540 + 2 * (10 + 25), 1e-3);
    EXPECT_NEAR(corners[0].y, 1200 - 2 * 50, 1e-3);
}

TEST_F(RectMaths, ReparentingKeepsTheWorldPlacementOrTheLocalValues) {
    RectTransform& left = Child(root, "Left");
    left.SetSizeDelta({100, 100});
    left.SetAnchoredPosition({-100, 0});
    RectTransform& right = Child(root, "Right");
    right.SetSizeDelta({100, 100});
    right.SetAnchoredPosition({100, 0});
    RectTransform& item = Child(left.gameObject(), "Item");
    item.SetSizeDelta({20, 20});
    item.SetAnchoredPosition({5, 5});

    item.SetParent(&right, /*worldPositionStays=*/true);
    // The world x is -100 + 5 = -95. Keeping it under a parent at 100 makes the anchored x -95 -
    // 100 = -195; going back with false keeps that -195 and moves the world x to -295.
    EXPECT_EQ(item.position(), glm::vec3(-95, 5, 0));
    EXPECT_EQ(item.anchoredPosition(), vec2(-195, 5));

    item.SetParent(&left, /*worldPositionStays=*/false);
    EXPECT_EQ(item.anchoredPosition(), vec2(-195, 5));
    EXPECT_EQ(item.position(), glm::vec3(-295, 5, 0));
}

TEST_F(RectMaths, SiblingOrderAndPathLookup) {
    GameObject& a = GameObject::Create("A", &root, TransformKind::Rect);
    GameObject& b = GameObject::Create("B", &root, TransformKind::Rect);
    GameObject& c = GameObject::Create("C", &root, TransformKind::Rect);
    GameObject::Create("Leaf", &b, TransformKind::Rect);
    // Order of the root's children: A B C, then C A B here, C B A once A goes last, and C A B
    // again when the index 99 is cut to the last place, 2.
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &c);
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    a.transform().SetAsLastSibling();
    EXPECT_EQ(root.GetChild(2), &a);
    b.transform().SetSiblingIndex(99);
    EXPECT_EQ(b.transform().GetSiblingIndex(), 2);
    EXPECT_EQ(root.transform().Find("B/Leaf"), &b.GetChild(0)->transform());
    EXPECT_EQ(root.transform().Find("B/Nope"), nullptr);
    EXPECT_EQ(root.transform().Find(""), nullptr);
}

TEST_F(RectMaths, SettingTheLocalPositionMovesTheAnchoredPosition) {
    RectTransform& rt = Child(root);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetLocalPosition({-150, -100, 3});
    // The anchor is the root's bottom-left corner, (-200, -150), so the anchored position is (-150
    // + 200, -100 + 150) = (50, 50). The depth of 3 stays in the local position.
    EXPECT_EQ(rt.anchoredPosition(), vec2(50, 50));
    EXPECT_EQ(rt.localPosition(), glm::vec3(-150, -100, 3));
}

}  // namespace
