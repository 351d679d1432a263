// The map scene's light, camera settings and bloom, set once at start.
#include <gtest/gtest.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Volume.h"
#include "Scripts/Map/MapGlowSetup.h"

namespace {

using Orvanta::Map::MapGlowSetup;

// Each test places its lights and camera, adds the setup component and runs one frame, then reads
// the outcome from the scene, the global render settings and the resolved bloom. Scene objects and
// changed fields must be in place before that frame, because the setup does its work then. The
// ambient colour is global, so it is saved when the fixture is built and put back after the world
// is reset.
struct MapGlowSetupTest : ::testing::Test {
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    Engine::Color savedAmbient = Engine::RenderSettings::ambientLight;
    void TearDown() override {
        Engine::ResetForTests();
        Engine::RenderSettings::ambientLight = savedAmbient;
    }
    Engine::Light& AddLight(Engine::LightType type) {
        auto& light = Engine::GameObject::Create("Light").AddComponent<Engine::Light>();
        light.type = type;
        return light;
    }
    Engine::Camera& AddCamera() { return Engine::GameObject::Create("Camera").AddComponent<Engine::Camera>(); }
    int DirectionalLights() {
        int n = 0;
        // The comparison adds 1 or 0, so lights the setup created are counted along with the
        // test's own.
        for (auto* l : Engine::FindObjectsByType<Engine::Light>()) n += l->type == Engine::LightType::Directional;
        return n;
    }
};

TEST_F(MapGlowSetupTest, APointLightFirstGetsADirectionalLightAndTheFlatAmbient) {
    // A light of the wrong type must not pass for the scene's main light.
    AddLight(Engine::LightType::Point);
    Engine::Camera& camera = AddCamera();
    auto& setup = Engine::GameObject::Create("Glow").AddComponent<MapGlowSetup>();
    runner.RunFrames(1);
    EXPECT_EQ(DirectionalLights(), 1);
    Engine::Transform* light = setup.gameObject().transform().GetChild(0);
    EXPECT_EQ(light->gameObject().name(), "SceneDirectionalLight");
    // A unit vector pitched down by 50 degrees has a y of about -0.77, as sin 50° is 0.766.
    EXPECT_LT(light->forward().y, -0.7f) << "pitched 50 degrees down";
    EXPECT_EQ(Engine::RenderSettings::ambientLight.b, 0.18f);
    EXPECT_TRUE(camera.allowHDR);
    EXPECT_TRUE(camera.renderPostProcessing);

    const Engine::Bloom bloom = Engine::ResolveBloom();
    EXPECT_EQ(bloom.threshold.value, 0.9f);
    EXPECT_EQ(bloom.intensity.value, 1.4f);
    EXPECT_EQ(bloom.scatter.value, 0.65f);
    EXPECT_TRUE(bloom.highQualityFiltering.value);
    auto* volume = Engine::FindFirstObjectByType<Engine::Volume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->gameObject().name(), "GlobalBloomVolume");
    EXPECT_EQ(volume->priority, 10.0f);
    EXPECT_EQ(volume->profile->name, "GlowProfile");
}

TEST_F(MapGlowSetupTest, ADirectionalLightFoundFirstKeepsTheScenesAmbientAndCamerasMayBeLeftAlone) {
    AddLight(Engine::LightType::Directional);
    Engine::RenderSettings::ambientLight = {0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Camera& camera = AddCamera();
    auto& setup = Engine::GameObject::Create("Glow").AddComponent<MapGlowSetup>();
    // Still in time after AddComponent, because the setup runs in the frame below. The camera then
    // keeps its initial settings.
    setup.patchMainCamera = false;
    runner.RunFrames(1);
    EXPECT_EQ(DirectionalLights(), 1);
    EXPECT_EQ(Engine::RenderSettings::ambientLight.r, 0.5f);
    EXPECT_FALSE(camera.allowHDR);
    EXPECT_FALSE(camera.renderPostProcessing);
}

TEST_F(MapGlowSetupTest, TheBloomTakesItsTintWhiteByDefault) {
    for (const Engine::Color tint : {Engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, Engine::Color{1.0f, 0.5f, 0.25f, 1.0f}}) {
        auto& setup = Engine::GameObject::Create("Glow").AddComponent<MapGlowSetup>();
        // The first round leaves the field alone, so white there proves the default; only the
        // second assigns a tint. Its three different channels would reveal a swap.
        if (tint.g != 1.0f) setup.bloomTint = tint;
        runner.RunFrames(1);
        const Engine::Bloom bloom = Engine::ResolveBloom();
        EXPECT_TRUE(bloom.tint.overrideState);
        EXPECT_EQ(bloom.tint.value.r, tint.r);
        EXPECT_EQ(bloom.tint.value.g, tint.g);
        EXPECT_EQ(bloom.tint.value.b, tint.b);
        // Removes this round's volume, so the next round resolves its own bloom.
        Engine::ResetForTests();
    }
}

}  // namespace
