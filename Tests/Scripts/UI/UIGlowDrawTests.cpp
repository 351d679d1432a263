// The glow-and-border effect drawn on the headless GPU: the border sits on the shape's edge, the
// glow is strongest there and fades out within the padding, and the inside stays clear.
// ORVANTA_TEST_PICTURES=DIR writes the frame as DIR/glow-border.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Scripts/UI/PoliceLightsController.h"
#include "Scripts/UI/UIGlowBorderFx.h"
#include "Tests/Support/GpuTest.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::GameObject;
using glm::vec2;
using Orvanta::UI::UIGlowBorderFx;

// Half a phone screen: the canvas is 1080 x 2400 units at scale 0.5.
constexpr int W = 540, H = 1200;
constexpr Color Night{0.043f, 0.059f, 0.090f, 1.0f};

class GlowDraw : public ::testing::Test {
protected:
    void SetUp() override { started = Tests::StartHeadlessGraphics(W, H); }
    void TearDown() override {
        Engine::ShutdownWorld();
        Engine::Graphics::Stop();
    }
    GameObject& Box(GameObject& parent, const char* name, vec2 pos, vec2 size, Color color) {
        GameObject& o = GameObject::Create(name, &parent, Engine::TransformKind::Rect);
        Engine::RectTransform& rt = *o.rectTransform();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(pos);
        rt.SetSizeDelta(size);
        o.AddComponent<Engine::Image>().SetColor(color);
        return o;
    }
    Color32 At(vec2 canvasPoint) const {
        const int x = static_cast<int>(canvasPoint.x * W / 1080.0f), y = static_cast<int>(canvasPoint.y * H / 2400.0f);
        return pixels[static_cast<size_t>(y * W + x)];
    }
    void Draw() {
        runner.Step();
        runner.Step();
        pixels = Engine::Graphics::ReadPixels();
        if (const char* folder = std::getenv("ORVANTA_TEST_PICTURES"))
            Engine::WritePng(std::string(folder) + "/glow-border.png", W, H, pixels);
    }

    bool started = false;
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    std::vector<Color32> pixels;
};

TEST_F(GlowDraw, TheGlowFadesOutWithinThePaddingAndTheBorderSitsOnTheEdge) {
    if (!started) return;
    GameObject& canvas = GameObject::Create("Canvas", nullptr, Engine::TransformKind::Rect);
    canvas.AddComponent<Engine::Canvas>();
    canvas.AddComponent<Engine::CanvasScaler>();
    Box(canvas, "Night", {0, 0}, {1080, 2400}, Night);

    // The defaults: an orange glow around a panel of the panel colour.
    GameObject& panel = Box(canvas, "Panel", {240, 1700}, {600, 200}, {0.02f, 0.03f, 0.05f, 0.66f});
    panel.AddComponent<UIGlowBorderFx>();

    // A selected card in heist blue, as the menus draw it.
    GameObject& card = Box(canvas, "Card", {240, 1200}, {600, 240}, {0.02f, 0.03f, 0.05f, 0.66f});
    card.SetActive(false);
    auto& blue = card.AddComponent<UIGlowBorderFx>();
    blue.glowColor = {0.23f, 0.6f, 1.0f, 0.55f};
    blue.borderColor = {0.23f, 0.6f, 1.0f, 1.0f};
    blue.cornerRadius = 32;
    blue.borderWidth = 1.5f;
    card.SetActive(true);

    // Police lights on a car, drawn large.
    GameObject& car = Box(canvas, "Car", {440, 600}, {200, 100}, {0.85f, 0.87f, 0.9f, 1.0f});
    GameObject& lightsObject = GameObject::Create("Lights", &canvas, Engine::TransformKind::Rect);
    lightsObject.SetActive(false);
    auto& lights = lightsObject.AddComponent<Orvanta::UI::PoliceLightsController>();
    lights.carImage = &car;
    lights.leftLightOffset = {-40, 30};
    lights.rightLightOffset = {40, 30};
    lights.lightSize = {40, 30};
    lights.glowPadding = {40, 40};
    lightsObject.SetActive(true);
    lights.ApplyAt(0.0625f);  // an eighth of a cycle: both lights half bright

    Draw();
    const Color32 night = At({100, 2200});
    // Along the panel's middle row, leftwards from its edge at x = 240 to the quad's edge at 200.
    const float y = 1800;
    const int edge = At({241, y}).r, near = At({232, y}).r, far = At({215, y}).r, end = At({201, y}).r;
    EXPECT_GT(edge, night.r + 60) << "the border on the edge";
    EXPECT_GT(near, night.r + 12) << "the glow just outside";
    EXPECT_GT(near, far) << "fading outwards";
    EXPECT_GE(far, night.r);
    EXPECT_LE(end, night.r + 2) << "gone by the quad's edge";
    EXPECT_LE(At({400, y}).r, 20) << "the inside shows only the panel";
    // The blue card glows blue.
    const Color32 cardEdge = At({241, 1320});
    EXPECT_GT(cardEdge.b, cardEdge.r + 60);
}

}  // namespace
