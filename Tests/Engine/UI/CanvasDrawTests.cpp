// A canvas drawn on the headless GPU: each element's colour is found where its rectangle says,
// siblings cover earlier siblings, groups fade, masks clip, and text puts ink inside its box.
#include <gtest/gtest.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Shader.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/UIShaders.h"
#include "Tests/Support/GpuTest.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::TransformKind;
using glm::vec2;

// A quarter-size phone screen: the canvas is 1080 x 2400 units at scale 0.25.
constexpr int W = 270, H = 600;

// Each test builds a canvas, calls Draw once, and then looks up colours in the pixels that Draw
// read back.
class CanvasDraw : public ::testing::Test {
protected:
    // The result is stored because the tests return at once when it is false, before they touch
    // any graphics.
    void SetUp() override { started = Tests::StartHeadlessGraphics(W, H); }
    void TearDown() override {
        // The world ends before graphics stops, so objects that use graphics are gone while it is
        // still running.
        Engine::ShutdownWorld();
        Engine::Graphics::Stop();
    }

    GameObject& MakeCanvas() {
        GameObject& root = GameObject::Create("Canvas", nullptr, TransformKind::Rect);
        root.AddComponent<Engine::Canvas>();
        root.AddComponent<Engine::CanvasScaler>();
        return root;
    }
    // A box pinned at the canvas's bottom-left by its bottom-left corner, in canvas units.
    Engine::Image& Box(GameObject& parent, const char* name, vec2 pos, vec2 size, Color color) {
        GameObject& o = GameObject::Create(name, &parent, TransformKind::Rect);
        RectTransform& rt = *o.rectTransform();
        // With both anchors on the same corner, the size delta is the box's full size. The zero
        // pivot makes the position that of its lower-left corner, measured from the parent's.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(pos);
        rt.SetSizeDelta(size);
        auto& image = o.AddComponent<Engine::Image>();
        image.SetColor(color);
        return image;
    }
    Color32 PixelAtCanvas(vec2 p) {
        // Scales canvas units to pixels: (200, 200) becomes column 50, row 50. The rows are used
        // without a flip, so row 0 is the bottom one. Points must lie inside the canvas, below
        // 1080 and 2400, and Draw must have run.
        const int x = static_cast<int>(p.x * W / 1080.0f), y = static_cast<int>(p.y * H / 2400.0f);
        return pixels[static_cast<size_t>(y * W + x)];
    }
    void Draw() {
        // The step lets the canvas take its size and draw before the pixels are read. ASSERT_EQ
        // needs a function returning void, so the pixels are left in the member.
        runner.Step();
        pixels = Engine::Graphics::ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(W * H));
    }

    bool started = false;
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    std::vector<Color32> pixels;
};

TEST_F(CanvasDraw, EachElementShowsItsColourWhereItsRectangleSays) {
    if (!started) return;
    GameObject& canvas = MakeCanvas();
    Box(canvas, "Red", {100, 100}, {400, 400}, {1, 0, 0, 1});
    Box(canvas, "Green", {300, 300}, {400, 400}, {0, 1, 0, 1});  // covers the red one's corner
    auto& faded = Box(canvas, "Faded", {600, 1600}, {400, 400}, {0, 0, 1, 1});
    faded.gameObject().AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
    // The viewport's own image is fully transparent, so only the mask's rectangle matters for what
    // is seen.
    GameObject& viewport = Box(canvas, "Viewport", {100, 1000}, {400, 200}, {0, 0, 0, 0}).gameObject();
    viewport.AddComponent<Engine::RectMask2D>();
    // The child spans x from 100 to 900, but the viewport ends at 500. The probe at 300 finds
    // yellow and the one at 700 finds nothing.
    Box(viewport, "Clipped", {0, 0}, {800, 200}, {1, 1, 0, 1});
    Draw();

    EXPECT_EQ(PixelAtCanvas({200, 200}), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(PixelAtCanvas({400, 400}), (Color32{0, 255, 0, 255}));
    // Only the green box covers this point, since the red one ends at 500.
    EXPECT_EQ(PixelAtCanvas({650, 650}), (Color32{0, 255, 0, 255}));
    const Color32 half = PixelAtCanvas({800, 1800});
    // Half of 255 is 127.5, so a small tolerance allows for rounding in the blend.
    EXPECT_NEAR(half.b, 128, 2);
    EXPECT_EQ(half.r, 0);
    EXPECT_EQ(PixelAtCanvas({300, 1100}), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(PixelAtCanvas({700, 1100}).r, 0);  // past the mask
    EXPECT_EQ(PixelAtCanvas({1000, 100}).r, 0);  // nothing drawn there
}

TEST_F(CanvasDraw, TextPutsInkInsideItsBoxOnly) {
    if (!started) return;
    GameObject& canvas = MakeCanvas();
    GameObject& o = GameObject::Create("Label", &canvas, TransformKind::Rect);
    RectTransform& rt = *o.rectTransform();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({100, 1200});
    rt.SetSizeDelta({800, 200});
    auto& text = o.AddComponent<Engine::Text>();
    text.SetText("HEIST 12.5");
    text.SetFontSize(140);
    text.SetFontWeight(Engine::FontWeight::Black);
    text.SetColor({1, 1, 1, 1});
    Draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color32 c = pixels[static_cast<size_t>(y * W + x)];
            // Counts only pixels at least half bright, so the faint smoothed edges of the letters
            // do not matter.
            if (c.r < 128) continue;
            // The reverse of PixelAtCanvas, from pixels back to canvas units.
            const float cx = x * 1080.0f / W, cy = y * 2400.0f / H;
            // The box is 100 to 900 by 1200 to 1400. Ten units of slack on each side are 2.5
            // pixels.
            const bool in = cx >= 90 && cx <= 910 && cy >= 1190 && cy <= 1410;
            (in ? inside : outside)++;
        }
    // The box covers 200 x 50 pixels, so 200 bright ones are a low bar that blank or nearly
    // missing text still fails.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(CanvasDraw, AGlowMaterialGetsItsPropertiesAndDrawsTheBorderOnTheShapesEdge) {
    if (!started) return;
    GameObject& canvas = MakeCanvas();
    // A host of 400 x 200 at (300, 1000) and its glow quad 80 units larger on every side.
    auto& fx = Box(canvas, "FX", {220, 920}, {560, 360}, {1, 1, 1, 1});
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Find(Engine::UIShaders::RoundedRectSelectedFx));
    // Stops here if the shader is not found, since without it the colour checks below would mean
    // nothing.
    ASSERT_NE(material->shader(), nullptr);
    material->SetColor("_GlowColor", {1, 0, 0, 0});  // border only
    material->SetColor("_BorderColor", {0, 1, 0, 1});
    material->SetFloat("_BorderWidth", 12.0f);
    material->SetFloat("_CornerRadius", 0.0f);
    // The outer size must match the quad, 400 + 2 x 80 by 200 + 2 x 80, and the shape size must
    // match the host. Otherwise the border would not land on the edge probed below.
    material->SetVector("_OuterSize", {560, 360, 0, 0});
    material->SetVector("_ShapeSize", {400, 200, 0, 0});
    fx.SetMaterial(material);
    Draw();
    EXPECT_GT(PixelAtCanvas({300, 1100}).g, 200);  // on the left edge of the shape
    // This is the centre of the shape, 200 units from its left and right edges and 100 from the
    // top and bottom.
    EXPECT_EQ(PixelAtCanvas({500, 1100}).g, 0);    // inside: nothing
    EXPECT_EQ(PixelAtCanvas({230, 930}).g, 0);     // the quad's corner: nothing
}

TEST_F(CanvasDraw, ACanvasIsStillDrawnAfterAnEngineResetAndABackendThatCameLater) {
    if (!started) return;
    // A canvas that woke and was reset away (as a test before this one does, with or without a
    // GPU), then a new renderer: the next canvas is drawn, once.
    MakeCanvas();
    Engine::ResetForTests();
    ASSERT_TRUE(Tests::StartHeadlessGraphics(W, H));
    GameObject& canvas = MakeCanvas();
    Box(canvas, "Red", {100, 100}, {400, 400}, {1, 0, 0, 1});
    Box(canvas, "Faded", {600, 1600}, {400, 400}, {0, 0, 1, 1})
        .gameObject()
        .AddComponent<Engine::CanvasGroup>()
        .SetAlpha(0.5f);
    Draw();
    EXPECT_EQ(PixelAtCanvas({200, 200}), (Color32{255, 0, 0, 255}));
    EXPECT_NEAR(PixelAtCanvas({800, 1800}).b, 128, 2) << "drawn once: a second pass would blend it to 191";
}

}  // namespace
