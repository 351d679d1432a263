// Overlay passes (what the UI draws with) and lines, on the headless GPU context.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Overlay.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Render/Volume.h"
#include "Tests/Support/GpuTest.h"

namespace {

using Engine::Color32;

// Keeps the keys that AddPass returns, so the passes a test registers can be removed when it ends
// instead of drawing into the frames of the next test.
class OverlayDrawing : public Tests::GpuTest {
protected:
    void TearDown() override {
        // Some passes capture locals of the test body by reference, and those are already gone
        // when TearDown runs. The passes therefore have to go before anything can render another
        // frame.
        for (int key : keys) Engine::Overlay::RemovePass(key);
        GpuTest::TearDown();
    }
    // A rectangle in pixels as two triangles.
    static void Rect(std::vector<Engine::OverlayVertex>& v, std::vector<uint32_t>& i, float x0, float y0, float x1,
                     float y1, Color32 c) {
        // Indices count from the vertices already in v, so several rectangles can share one batch.
        // A second rectangle has base 4 and adds 4, 5, 6, 4, 6, 7.
        const auto base = static_cast<uint32_t>(v.size());
        v.push_back({{x0, y0}, c, {0, 0}});
        v.push_back({{x1, y0}, c, {1, 0}});
        v.push_back({{x1, y1}, c, {1, 1}});
        v.push_back({{x0, y1}, c, {0, 1}});
        i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    std::vector<int> keys;
};

TEST_F(OverlayDrawing, BatchesDrawInPassOrderInPixelsOverTheToneMappedSceneAndInsideTheirClip) {
    auto& cameraObject = Engine::GameObject::Create("Main Camera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.backgroundColor = {0.2f, 0.2f, 0.2f, 1.0f};
    camera.allowHDR = true;
    camera.renderPostProcessing = true;

    // Later order draws later: the green pass covers the red one where they overlap.
    keys.push_back(Engine::Overlay::AddPass(10, [] {
        std::vector<Engine::OverlayVertex> v;
        std::vector<uint32_t> i;
        Rect(v, i, 0, 0, Width, Height / 2.0f, {0, 255, 0, 255});  // bottom half
        // The green rectangle spans the full width, so the clip alone keeps it out of the right
        // half.
        const Engine::ClipRect leftHalf{0, 0, Width / 2, Height};
        Engine::Overlay::DrawTriangles(v, i, nullptr, nullptr, &leftHalf);
    }));
    // Registered second but with the lower order, so it must still draw first. If registration
    // order decided, red would cover the green.
    keys.push_back(Engine::Overlay::AddPass(0, [] {
        std::vector<Engine::OverlayVertex> v;
        std::vector<uint32_t> i;
        Rect(v, i, 0, 0, Width, Height, {255, 0, 0, 255});
        Rect(v, i, 0, Height * 0.75f, Width, Height, {255, 255, 255, 128});  // half-transparent white on top
        Engine::Overlay::DrawTriangles(v, i);
    }));
    RenderFrame();
    EXPECT_EQ(Pixel(10, 10), (Color32{0, 255, 0, 255})) << "bottom left: green, inside the clip";
    EXPECT_EQ(Pixel(Width - 10, 10), (Color32{255, 0, 0, 255})) << "bottom right: clipped away, red shows";
    EXPECT_EQ(Pixel(Width - 10, Height / 2 + 10), (Color32{255, 0, 0, 255})) << "exact 8-bit colour, no tone mapping";
    // This pixel lies in the top quarter, where white with alpha 128/255 (about 0.502) covers red.
    // Green becomes 0.502 x 255 = 128, while red mixes 255 with 255 and stays full.
    const Color32 blended = Pixel(10, Height - 10);
    EXPECT_EQ(blended.r, 255);
    EXPECT_NEAR(blended.g, 128, 1);
    // Blending alpha with the same factors as the colour would leave 0.502 x 0.502 + 0.498, about
    // 0.75, so this shows that alpha is handled apart.
    EXPECT_EQ(blended.a, 255) << "the screen stays opaque";
}

TEST_F(OverlayDrawing, ATextureAndAMaterialOfTheOverlaysShaderTintIt) {
    auto texture = std::make_shared<Engine::Texture2D>(2, 1);
    // The two texels are stretched over the whole width. Point filtering keeps each half one flat
    // colour instead of a ramp from blue to yellow.
    texture->filterMode = Engine::FilterMode::Point;
    texture->SetPixel(0, 0, {0, 0, 1, 1});
    texture->SetPixel(1, 0, {1, 1, 0, 1});
    Engine::Material tint(Engine::Shader::Find("UI/Default"));
    tint.SetColor({1.0f, 0.5f, 1.0f, 1.0f});
    // The lambda runs inside RenderFrame and captures by reference, so texture and tint must live
    // until that call returns.
    keys.push_back(Engine::Overlay::AddPass(0, [&] {
        std::vector<Engine::OverlayVertex> v;
        std::vector<uint32_t> i;
        Rect(v, i, 0, 0, Width, Height, {255, 255, 255, 255});
        Engine::Overlay::DrawTriangles(v, i, texture.get(), &tint);
    }));
    RenderFrame();
    EXPECT_EQ(Pixel(10, Height / 2), (Color32{0, 0, 255, 255}));
    // Texel times tint gives (1, 1, 0) x (1, 0.5, 1) = (1, 0.5, 0), and half of 255 rounds to 128.
    // The blue texel has no green to lose, so the left half is unchanged.
    EXPECT_EQ(Pixel(Width - 10, Height / 2), (Color32{255, 128, 0, 255}));
}

TEST_F(OverlayDrawing, DrawingOutsideAPassOrWithBadIndicesDrawsNothingAndSaysSo) {
    Engine::LogCapture log;
    std::vector<Engine::OverlayVertex> v(3);
    std::vector<uint32_t> i{0, 1, 2};
    // No pass is running at this point, so the call is refused with one error.
    Engine::Overlay::DrawTriangles(v, i);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
    keys.push_back(Engine::Overlay::AddPass(0, [&] {
        // With three vertices the valid indices are 0 to 2, so 7 points past the end.
        const std::vector<uint32_t> bad{0, 1, 7};
        Engine::Overlay::DrawTriangles(v, bad);
    }));
    RenderFrame();
    // The count is cumulative: one error from the call outside a pass and one from the bad index.
    EXPECT_EQ(log.Count(Engine::LogType::Error), 2);
}

class Lines : public Tests::GpuTest {};

TEST_F(Lines, ALineIsDrawnFacingTheCameraWithItsWidthAndRoundedCaps) {
    auto& cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0, 10, 0});
    // Turning 90 degrees about x swings the forward axis from +z to -y, so the camera looks
    // straight down and world +z points up the screen.
    cameraObject.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.backgroundColor = Engine::Color::black();
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Unlit"));
    auto& line = Engine::GameObject::Create("Route").AddComponent<Engine::LineRenderer>();
    line.SetSharedMaterial(material);
    line.startWidth = line.endWidth = 1.0f;
    line.startColor = line.endColor = {0, 1, 1, 1};
    line.numCapVertices = 8;
    line.numCornerVertices = 8;
    line.SetPositions({{-2, 0, -2}, {0, 0, 0}, {2, 0, -2}});  // a V on the ground, tip at the centre
    RenderFrame();
    EXPECT_EQ(Centre(), (Color32{0, 255, 255, 255})) << "the corner";
    // Half a unit from the tip along the bisector outside the V is covered by the round join only.
    const glm::vec3 outside = camera.WorldToScreenPoint({0, 0, 0.45f});
    // The join has a radius of half the width, 0.5, so 0.45 is inside it. Projected on either arm,
    // the point falls about 0.32 before the arm's start, so neither straight strip reaches it.
    EXPECT_EQ(Pixel(static_cast<int>(outside.x), static_cast<int>(outside.y)), (Color32{0, 255, 255, 255}));
    const glm::vec3 far = camera.WorldToScreenPoint({0, 0, 1.5f});
    // At 1.5 the point is well outside the join's radius, so the background shows. This catches a
    // join that sticks out too far.
    EXPECT_EQ(Pixel(static_cast<int>(far.x), static_cast<int>(far.y)), (Color32{0, 0, 0, 255}));
    // Past the end, within the cap's radius.
    const glm::vec3 cap = camera.WorldToScreenPoint({2.3f, 0, -2.3f});
    // The point is 0.3 x sqrt(2), about 0.42, beyond the last position. That is inside the cap's
    // radius of 0.5 but past the end of the strip itself.
    EXPECT_EQ(Pixel(static_cast<int>(cap.x), static_cast<int>(cap.y)), (Color32{0, 255, 255, 255}));
}

}  // namespace
