// GpsSimulator hides its speed label when the scene is built, and needs none.
#include <gtest/gtest.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Scripts/Location/GpsSimulator.h"

namespace {

using Orvanta::Location::GpsSimulator;

// Builds a scene through a registered builder, or a bare object, and checks which objects stay
// active once the simulator is in place. The scene registry outlives a single test, so the fixture
// empties it after each one.
struct Label : Engine::Component {};

class GpsSimulatorTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::SceneManager::ClearRegisteredScenes(); }
    Engine::HeadlessRunner runner{1.0f / 64.0f};
};

TEST_F(GpsSimulatorTest, DeactivatesTheSpeedLabelsObjectAtCreation) {
    Engine::Ref<Engine::GameObject> labelObject;
    Engine::Ref<GpsSimulator> simulator;
    Engine::SceneManager::RegisterScene(1, "Game", [&] {
        auto& label = Engine::GameObject::Create("SpeedLabel");
        labelObject = &label;
        auto& sim = Engine::GameObject::Create("GpsSimulator").AddComponent<GpsSimulator>();
        // The label is assigned only after AddComponent has returned, so the simulator must read
        // the field later, before LoadScene returns. The test itself runs no frame before its
        // checks.
        sim.speedLabel = &label.AddComponent<Label>();
        simulator = &sim;
    });
    runner.LoadScene(1);
    ASSERT_TRUE(labelObject);
    EXPECT_FALSE(labelObject->activeSelf());
    ASSERT_TRUE(simulator);
    EXPECT_TRUE(simulator->gameObject().activeSelf());
}

TEST_F(GpsSimulatorTest, WithoutALabelItDoesNothing) {
    auto& sim = Engine::GameObject::Create("GpsSimulator").AddComponent<GpsSimulator>();
    runner.RunFrames(3);
    EXPECT_TRUE(sim.gameObject().activeSelf());
}

}  // namespace
