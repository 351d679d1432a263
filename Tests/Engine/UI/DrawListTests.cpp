// What the canvases hand the renderer, without a GPU: draw order, group alpha, masks and
// batching.
#include <gtest/gtest.h>

#include "Engine/Render/Material.h"
#include "Engine/Render/Shader.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasRendering.h"
#include "Engine/UI/RectMask2D.h"
#include "Tests/Engine/UI/UiTestScene.h"

namespace {

using Engine::GameObject;

// Builds small canvas scenes, runs one frame and checks the draw list that
// CanvasRendering::BuildDrawList makes from them. The list holds the drawn graphics in paint
// order, four vertices per image in that same order, and batches that split the sequence where the
// clip changes. Graphics are compared by address, and an image's vertices are found from its place
// in the drawn order. The frame has to run after the scene is set up and before the list is built.
class DrawList : public ::testing::Test {
protected:
    DrawList() { Engine::Screen::Reset(); }
    const Engine::Graphic* G(GameObject& o) { return o.GetComponent<Engine::Graphic>(); }
    // A 64th of a second is exact in binary floating point, so frame times add up without rounding
    // drift.
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    Engine::CanvasDrawList list;
};

TEST_F(DrawList, HierarchyOrderThenSortingOrderAndInactiveOrInvisibleLeftOut) {
    // Made before the back canvas yet drawn after it: sorting order 10 against 0 decides, not the
    // order of creation.
    GameObject& front = Tests::MakeCanvas("Front", 10);
    GameObject& back = Tests::MakeCanvas("Back", 0);
    GameObject& a = Tests::MakeImage(back, "A", {0, 0}, {10, 10});
    GameObject& b = Tests::MakeImage(a, "B", {0, 0}, {10, 10});
    GameObject& c = Tests::MakeImage(back, "C", {0, 0}, {10, 10});
    GameObject& d = Tests::MakeImage(front, "D", {0, 0}, {10, 10});
    GameObject& hidden = Tests::MakeImage(back, "Hidden", {0, 0}, {10, 10});
    hidden.SetActive(false);
    Tests::MakeImage(back, "Plain", {0, 0}, {10, 10});
    GameObject& faded = Tests::MakeImage(back, "Faded", {0, 0}, {10, 10});
    faded.AddComponent<Engine::CanvasGroup>().SetAlpha(0.0f);
    // A nested canvas that sorts itself draws in its own turn, after the front canvas.
    GameObject& popup = Tests::MakeImage(c, "Popup", {0, 0}, {10, 10});
    auto& nested = popup.AddComponent<Engine::Canvas>();
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(20);
    // Moves C ahead of A, which was created first, so the expected order follows siblings and not
    // creation. B still comes right after its parent A.
    c.transform().SetAsFirstSibling();
    runner.Step();
    Engine::CanvasRendering::BuildDrawList(list);
    ASSERT_EQ(list.drawn.size(), 6u);  // C, A, B, Plain; then D; then the popup
    EXPECT_EQ(list.drawn[0], G(c));
    EXPECT_EQ(list.drawn[1], G(a));
    EXPECT_EQ(list.drawn[2], G(b));
    EXPECT_EQ(list.drawn[4], G(d));
    EXPECT_EQ(list.drawn[5], G(popup));
    EXPECT_EQ(list.batches.size(), 1u);  // one texture, one material, no clip
}

TEST_F(DrawList, AFullyTransparentImageIsLeftOutUnlessItsMaterialIsItsOwn) {
    GameObject& canvas = Tests::MakeCanvas("Canvas", 0);
    GameObject& clear = Tests::MakeImage(canvas, "Clear", {0, 0}, {1080, 2400});
    clear.GetComponent<Engine::Graphic>()->SetColor({1, 0, 0, 0});
    GameObject& faint = Tests::MakeImage(canvas, "Faint", {0, 0}, {10, 10});
    // One step above zero in eight-bit colour, the smallest alpha that can still leave a mark, so
    // this image has to stay.
    faint.GetComponent<Engine::Graphic>()->SetColor({1, 0, 0, 1.0f / 255.0f});
    GameObject& own = Tests::MakeImage(canvas, "OwnMaterial", {0, 0}, {10, 10});
    own.GetComponent<Engine::Graphic>()->SetColor({1, 0, 0, 0});
    // Built on the UI/Default shader, yet a material object of its own is enough to keep an alpha
    // 0 image in the list.
    own.GetComponent<Engine::Graphic>()->SetMaterial(
        std::make_shared<Engine::Material>(Engine::Shader::Find("UI/Default")));
    runner.Step();
    Engine::CanvasRendering::BuildDrawList(list);
    ASSERT_EQ(list.drawn.size(), 2u) << "the default material over alpha 0 changes no pixel";
    EXPECT_EQ(list.drawn[0], G(faint));
    EXPECT_EQ(list.drawn[1], G(own)) << "another material may draw whatever the vertex alpha";
}

TEST_F(DrawList, GroupAlphaMultipliesDownUnlessAGroupIgnoresItsParentsAndMasksClip) {
    GameObject& canvas = Tests::MakeCanvas();
    GameObject& outer = Tests::MakeImage(canvas, "Outer", {0, 0}, {100, 100});
    outer.AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
    GameObject& inner = Tests::MakeImage(outer, "Inner", {0, 0}, {100, 100});
    inner.AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
    GameObject& own = Tests::MakeImage(inner, "Own", {0, 0}, {100, 100});
    auto& ownGroup = own.AddComponent<Engine::CanvasGroup>();
    ownGroup.SetIgnoreParentGroups(true);
    ownGroup.SetAlpha(0.8f);
    GameObject& mask = Tests::MakeRect(canvas, "Mask", {200, 200}, {50, 50});
    mask.AddComponent<Engine::RectMask2D>();
    Tests::MakeImage(mask, "Clipped", {0, 0}, {500, 500});
    GameObject& free = Tests::MakeImage(mask, "Unmasked", {0, 0}, {500, 500});
    free.GetComponent<Engine::Image>()->SetMaskable(false);
    runner.Step();
    Engine::CanvasRendering::BuildDrawList(list);
    ASSERT_EQ(list.drawn.size(), 5u);
    // Vertex alphas are bytes: 0.5 gives 127.5, stored as 128; 0.5 times 0.5 gives 63.75, stored
    // as 64; 0.8 gives 204.
    auto alphaOf = [&](size_t i) { return list.vertices[i * 4].color.a; };  // four vertices per image
    EXPECT_EQ(alphaOf(0), 128);
    EXPECT_EQ(alphaOf(1), 64);
    EXPECT_EQ(alphaOf(2), 204);
    // The last image is unclipped like the first three but cannot join their batch, because the
    // clipped image is drawn between them.
    ASSERT_EQ(list.batches.size(), 3u);  // unclipped, clipped, unclipped again
    ASSERT_TRUE(list.batches[1].clip.has_value());
    EXPECT_EQ(*list.batches[1].clip, (Engine::Rect{200, 200, 50, 50}));
    EXPECT_FALSE(list.batches[2].clip.has_value());
    // Multiplying the groups above it in would give 0.8 times 0.25, which is 0.2.
    EXPECT_FLOAT_EQ(Engine::CanvasGroup::AlphaFor(own), 0.8f);
    EXPECT_FLOAT_EQ(Engine::CanvasGroup::AlphaFor(inner), 0.25f);
}

}  // namespace
