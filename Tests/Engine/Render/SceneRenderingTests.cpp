// Drawing on the headless GPU context: colours, blending, depth, winding and bloom, checked by
// property on the pixels read back (never against stored pictures: Mesa versions differ).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Volume.h"
#include "Tests/Support/GpuTest.h"

namespace {

using Engine::Color;
using Engine::Color32;

std::shared_ptr<Engine::Material> Unlit(const Color& color) {
    auto m = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Unlit"));
    m->SetColor(color);
    return m;
}

std::shared_ptr<Engine::Material> Additive(const Color& color) {
    auto m = Unlit(color);
    m->SetBlend(Engine::BlendFactor::SrcAlpha, Engine::BlendFactor::One, Engine::BlendFactor::Zero,
                Engine::BlendFactor::One);
    m->depthWrite = false;
    m->SetRenderQueue(Engine::RenderQueue::Transparent);
    return m;
}

Engine::Camera& MakeCamera(const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
    auto& object = Engine::GameObject::Create("Main Camera");
    object.transform().SetPosition(position);
    object.transform().SetRotation(rotation);
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.isMainCamera = true;
    camera.backgroundColor = Color::black();
    return camera;
}

// A quad facing the camera at the origin (it looks along +z), `distance` ahead, `size` wide.
Engine::MeshRenderer& MakeQuad(float distance, float size, std::shared_ptr<Engine::Material> material) {
    auto& quad = Engine::CreatePrimitive(Engine::PrimitiveType::Quad);
    quad.transform().SetPosition({0, 0, distance});
    quad.transform().SetLocalScale(glm::vec3(size));
    auto& renderer = *quad.GetComponent<Engine::MeshRenderer>();
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

// The disc of the map markers: centre, then n rim points; triangle i is (0, i + 2, i + 1).
std::shared_ptr<Engine::Mesh> Disc(int n) {
    std::vector<glm::vec3> vertices{{0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        vertices.emplace_back(0.5f * std::cos(a), 0.0f, 0.5f * std::sin(a));
    }
    std::vector<int> triangles;
    for (int i = 0; i < n; ++i) triangles.insert(triangles.end(), {0, i == n - 1 ? 1 : i + 2, i + 1});
    auto mesh = std::make_shared<Engine::Mesh>("DiscMesh");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

class SceneRendering : public Tests::GpuTest {};

TEST_F(SceneRendering, ARedUnlitQuadInFrontOfTheCameraColoursTheCentreRed) {
    MakeCamera({0, 0, 0});
    MakeQuad(5.0f, 2.0f, Unlit(Color::red()));
    RenderFrame();
    EXPECT_EQ(Centre(), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(1, 1), (Color32{0, 0, 0, 255})) << "the corner shows the clear colour";
    EXPECT_GE(Engine::Graphics::lastFrame().drawCalls, 1);
}

TEST_F(SceneRendering, AdditiveBlendingAddsToWhatLiesBeneath) {
    MakeCamera({0, 0, 0});
    MakeQuad(6.0f, 4.0f, Unlit({0.2f, 0.3f, 0.0f, 1.0f}));
    MakeQuad(5.0f, 4.0f, Additive({0.4f, 0.0f, 0.5f, 0.5f}));  // adds colour x alpha
    RenderFrame();
    const Color32 c = Centre();
    EXPECT_NEAR(c.r, 0.4 * 255, 1.5);  // 0.2 + 0.4 x 0.5
    EXPECT_NEAR(c.g, 0.3 * 255, 1.5);
    EXPECT_NEAR(c.b, 0.25 * 255, 1.5);
}

TEST_F(SceneRendering, TheNearerSurfaceHidesTheFartherWhateverTheOrderOfCreation) {
    MakeCamera({0, 0, 0});
    MakeQuad(4.0f, 2.0f, Unlit({0, 1, 0, 1}));  // near, created first
    MakeQuad(8.0f, 8.0f, Unlit({0, 0, 1, 1}));  // far and larger
    RenderFrame();
    EXPECT_EQ(Centre(), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(4, Height / 2), (Color32{0, 0, 255, 255})) << "the far quad shows around the near one";
}

TEST_F(SceneRendering, TransparentObjectsDrawBackToFrontAfterOpaqueOnes) {
    MakeCamera({0, 0, 0});
    auto alpha = [](Color c) {
        auto m = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Sprite"));
        m->SetColor(c);
        return m;
    };
    MakeQuad(3.0f, 2.0f, alpha({1, 0, 0, 0.5f}));  // near, created first
    MakeQuad(6.0f, 4.0f, alpha({0, 0, 1, 0.5f}));  // far
    RenderFrame();
    const Color32 c = Centre();
    // Far blue first (0, 0, 0.5), then near red over it: (0.5, 0, 0.25).
    EXPECT_NEAR(c.r, 0.5 * 255, 1.5);
    EXPECT_NEAR(c.b, 0.25 * 255, 1.5);
}

TEST_F(SceneRendering, ADiscWoundByTheMapRuleIsSeenFromAboveAndCulledFromBelow) {
    auto& disc = Engine::GameObject::Create("Disc");
    disc.transform().SetLocalScale(glm::vec3(4.0f));
    disc.AddComponent<Engine::MeshFilter>().sharedMesh = Disc(32);
    disc.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(Unlit({1, 1, 0, 1}));

    // From above: looking straight down (90 degrees about x), north at the top of the screen.
    auto& camera = MakeCamera({0, 10, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    RenderFrame();
    EXPECT_EQ(Centre(), (Color32{255, 255, 0, 255})) << "seen from above";

    // From below, looking up: the back face, culled.
    camera.transform().SetPosition({0, -10, 0});
    camera.transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    RenderFrame();
    EXPECT_EQ(Centre(), (Color32{0, 0, 0, 255})) << "seen from below";
}

TEST_F(SceneRendering, LitSurfacesFacingTheLightAreBrighterThanAmbientOnly) {
    MakeCamera({0, 0, 0});
    auto lit = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Lit"));
    lit->SetColor({0.8f, 0.8f, 0.8f, 1.0f});
    MakeQuad(5.0f, 2.0f, lit);
    RenderFrame();
    const Color32 ambientOnly = Centre();
    EXPECT_GT(ambientOnly.r, 0) << "the flat ambient colour lights what no light reaches";

    auto& sun = Engine::GameObject::Create("Sun");
    sun.AddComponent<Engine::Light>();  // shines along its forward, +z: onto the quad's front
    RenderFrame();
    EXPECT_GT(Centre().r, ambientOnly.r + 60);
}

// Bloom: an HDR colour above the threshold spreads light into the dark around it; one below
// the threshold stays where it is.
class Bloom : public Tests::GpuTest {
protected:
    int GlowBeside(const Color& colour) {
        auto& camera = MakeCamera({0, 0, 0});
        camera.allowHDR = true;
        camera.renderPostProcessing = true;
        auto& volumeObject = Engine::GameObject::Create("GlobalBloomVolume");
        auto& volume = volumeObject.AddComponent<Engine::Volume>();
        volume.priority = 10;
        volume.profile = std::make_shared<Engine::VolumeProfile>();
        auto& bloom = volume.profile->AddBloom();
        bloom.threshold.Override(0.9f);
        bloom.intensity.Override(1.4f);
        bloom.scatter.Override(0.65f);
        bloom.highQualityFiltering.Override(true);
        MakeQuad(5.0f, 0.4f, Unlit(colour));
        RenderFrame();
        // A pixel a little outside the quad's edge.
        const Color32 beside = Pixel(Width / 2 + 12, Height / 2);
        return beside.r;
    }
};

TEST_F(Bloom, AColourAboveTheThresholdSpreadsLightAroundIt) {
    EXPECT_GT(GlowBeside({4.0f, 0.0f, 0.0f, 1.0f}), 12);
    EXPECT_GE(Centre().r, 250) << "tone mapping rolls the highlight off just below white";
}

TEST_F(Bloom, AColourBelowTheThresholdDoesNotSpread) { EXPECT_EQ(GlowBeside({0.6f, 0.0f, 0.0f, 1.0f}), 0); }

}  // namespace
