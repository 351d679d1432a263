// The helicopter model as the map shows it: its renderers carry the converted lit materials (hidden
// parts included), the whole model turns slowly about the world's up axis while it is shown, and a
// build without the lit shader keeps the materials, warns once, and still spins and turns.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Scripts/UI/PoliceHelicopterVisual.h"

namespace {

using Engine::Color;
using Orvanta::UI::PoliceHelicopterVisual;

class HelicopterModelTest : public ::testing::Test {
protected:
    HelicopterModelTest() { Engine::ResetForTests(); }
    ~HelicopterModelTest() override { Engine::ResetForTests(); }

    static std::shared_ptr<Engine::Material> Unlit(const char* name, Color color) {
        auto m = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Unlit"));
        m->name = name;
        m->SetColor("_BaseColor", color);
        return m;
    }
    Engine::Renderer& Part(const char* name, std::vector<std::shared_ptr<Engine::Material>> materials) {
        Engine::GameObject& part = Engine::CreatePrimitive(Engine::PrimitiveType::Cube, root);
        part.SetName(name);
        auto& renderer = *part.GetComponent<Engine::Renderer>();
        renderer.SetSharedMaterials(std::move(materials));
        return renderer;
    }
    // A black body with a glass canopy, a rotor, and a hidden part that is converted all the same;
    // the whole model tilted as a scene may place it. Its fields are set before it wakes.
    PoliceHelicopterVisual& Model(void (*configure)(PoliceHelicopterVisual&) = nullptr) {
        root = &Engine::GameObject::Create("PoliceHelicopter");
        root->SetActive(false);
        root->transform().SetRotation(glm::angleAxis(glm::radians(25.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        body = &Part("Body", {Unlit("Hull", {0.01f, 0.01f, 0.01f, 1.0f}), Unlit("Canopy Glass", {0, 0, 0, 1})});
        Part("Main rotor", {Unlit("Blades", {0.3f, 0.3f, 0.3f, 1.0f})}).transform().SetLocalPosition({0, 0.6f, 0});
        hidden = &Part("Skids", {Unlit("Skid", {0.0f, 0.0f, 0.0f, 1.0f})});
        hidden->gameObject().SetActive(false);
        auto& visual = root->AddComponent<PoliceHelicopterVisual>();
        if (configure) configure(visual);
        root->SetActive(true);
        return visual;
    }
    // The yaw of the model's forward axis about the world's up axis, in degrees.
    float Yaw() const {
        const glm::vec3 f = root->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    Engine::GameObject* root = nullptr;
    Engine::Renderer* body = nullptr;
    Engine::Renderer* hidden = nullptr;
    Engine::LogCapture log;
};

TEST_F(HelicopterModelTest, TheRenderersDrawWithTheConvertedLitMaterialsHiddenPartsIncluded) {
    Model();
    const Engine::Shader* lit = Engine::Shader::Find(PoliceHelicopterVisual::LitShaderName);
    struct Case {
        Engine::Renderer* renderer;
        size_t slot;
        const char* name;
        Color color;
        bool transparent;
    };
    const Color grey{0.75f, 0.75f, 0.78f, 1.0f};
    for (const Case& c :
         {Case{body, 0, "Hull", grey, false}, Case{body, 1, "Canopy Glass", {0.55f, 0.7f, 0.85f, 0.35f}, true},
          Case{hidden, 0, "Skid", grey, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.renderer->sharedMaterials().size(), body == c.renderer ? 2u : 1u);
        const Engine::Material& drawn = *c.renderer->sharedMaterials()[c.slot];
        EXPECT_EQ(drawn.shader(), lit) << "the renderer itself draws the converted material";
        EXPECT_EQ(drawn.name, c.name);
        EXPECT_EQ(drawn.GetColor("_BaseColor"), c.color);
        EXPECT_EQ(drawn.isTransparent(), c.transparent);
    }
    EXPECT_FALSE(log.Contains("[PoliceHelicopterVisual]"));
}

TEST_F(HelicopterModelTest, TheWholeModelTurnsSlowlyAboutTheWorldsUpAxisWhileShown) {
    struct Case {
        bool enabled;
        float degreesPerSecond;
    };
    for (const Case c : {Case{true, 8.0f}, Case{true, -20.0f}, Case{false, 8.0f}, Case{true, 0.0f}}) {
        SCOPED_TRACE(c.degreesPerSecond);
        static Case current;
        current = c;
        Model([](PoliceHelicopterVisual& v) {
            v.enableBodyIdleRotation = current.enabled;
            v.bodyYawDegreesPerSecond = current.degreesPerSecond;
        });
        const glm::quat start = root->transform().rotation();
        const float yaw = Yaw();
        runner.RunFrames(64);  // one second
        const float expected = c.enabled ? c.degreesPerSecond : 0.0f;
        EXPECT_NEAR(Yaw() - yaw, expected, 1e-3f);
        // About the world's up axis: the tilt the scene gave the model is kept.
        const glm::quat turned = glm::angleAxis(glm::radians(expected), glm::vec3(0.0f, 1.0f, 0.0f)) * start;
        EXPECT_NEAR(std::fabs(glm::dot(root->transform().rotation(), turned)), 1.0f, 1e-5f);

        root->SetActive(false);  // hidden: no turn
        const glm::quat parked = root->transform().rotation();
        runner.RunFrames(16);
        EXPECT_EQ(root->transform().rotation(), parked);
        Engine::Destroy(root);
        runner.RunFrames(1);
    }
}

TEST_F(HelicopterModelTest, WithoutTheLitShaderTheMaterialsStayAndTheRotorsAndTheTurnStillRun) {
    Engine::Shader::HideForTests(PoliceHelicopterVisual::LitShaderName);
    PoliceHelicopterVisual& visual = Model();
    EXPECT_TRUE(log.ContainsExact(
        "[PoliceHelicopterVisual] The lit shader Render/Lit was not found; the materials are left unchanged."))
        << log.Joined();
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1);
    EXPECT_EQ(body->sharedMaterials()[0]->shader(), Engine::Shader::Find("Render/Unlit"));
    EXPECT_EQ(body->sharedMaterials()[0]->GetColor("_BaseColor"), (Color{0.01f, 0.01f, 0.01f, 1.0f}));
    ASSERT_NE(visual.MainHub(), nullptr);
    const float yaw = Yaw();
    runner.RunFrames(64);
    EXPECT_NEAR(Yaw() - yaw, 8.0f, 1e-3f);
    EXPECT_GT(glm::angle(visual.MainHub()->transform().localRotation()), 0.0f);
}

}  // namespace
