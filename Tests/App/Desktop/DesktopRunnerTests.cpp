// The desktop's keyboard-steered runner: pace keys, standing still, and the F12 picture's name.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "App/Desktop/DesktopRunner.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Engine::KeyCode;
using Engine::ScriptedInput;
using Orvanta::App::DesktopRunner;

class DesktopRunnerKeys : public ::testing::Test {
protected:
    DesktopRunnerKeys() {
        Engine::Input::ResetForTests();
        Engine::SimulatedRunnerLocation::Settings settings;
        settings.path = {{52.0, 13.0}, {52.01, 13.0}};
        location = std::make_unique<Engine::SimulatedRunnerLocation>(settings);
        runner = &Engine::GameObject::Create("DesktopRunner").AddComponent<DesktopRunner>();
        runner->runnerLocation = location.get();
        runner->easyPace = 2.5f;
        frames.Step();
    }
    ~DesktopRunnerKeys() override {
        Engine::ShutdownWorld();
        Engine::Input::ResetForTests();
    }
    void Press(KeyCode key) {
        ScriptedInput::KeyPress(key);
        frames.Step();
        frames.Step();
    }

    Engine::HeadlessRunner frames{1.0f / 60.0f};
    std::unique_ptr<Engine::SimulatedRunnerLocation> location;
    DesktopRunner* runner = nullptr;
};

TEST_F(DesktopRunnerKeys, ArrowsAndWsStepThePaceWithinStandstillAndSprint) {
    EXPECT_FLOAT_EQ(runner->Pace(), 2.5f);
    Press(KeyCode::UpArrow);
    Press(KeyCode::W);
    EXPECT_FLOAT_EQ(runner->Pace(), 3.0f);
    Press(KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(runner->Pace(), 2.75f);
    for (int i = 0; i < 20; ++i) Press(KeyCode::S);
    EXPECT_FLOAT_EQ(runner->Pace(), 0.0f);
    for (int i = 0; i < 40; ++i) Press(KeyCode::UpArrow);
    EXPECT_FLOAT_EQ(runner->Pace(), DesktopRunner::MaxPace);
    EXPECT_NE(runner->HintText().find("8.00 m/s"), std::string::npos) << runner->HintText();
}

TEST_F(DesktopRunnerKeys, SpaceHeldStandsStillAndReleasedRunsOnAtThePace) {
    ScriptedInput::KeyDown(KeyCode::Space);
    frames.Step();
    EXPECT_TRUE(runner->IsHeld());
    EXPECT_FLOAT_EQ(runner->Speed(), 0.0f);
    EXPECT_NE(runner->HintText().find("Standing"), std::string::npos);
    frames.Step();
    EXPECT_TRUE(runner->IsHeld());  // held across frames, not only the frame it went down
    ScriptedInput::KeyUp(KeyCode::Space);
    frames.Step();
    EXPECT_FALSE(runner->IsHeld());
    EXPECT_FLOAT_EQ(runner->Speed(), 2.5f);
}

TEST_F(DesktopRunnerKeys, BeforeARouteTheRunnerStandsWhereThePlayerIs) {
    for (int i = 0; i < 120; ++i) frames.Step();
    EXPECT_DOUBLE_EQ(location->DistanceTravelledMeters(), 0.0);
}

TEST(DesktopScreenshots, PicturesGoIntoTheDataFoldersScreenshotsFolderWithoutOverwriting) {
    Tests::TempFolder data;
    const std::filesystem::path first = DesktopRunner::NextScreenshotPath(data.Path());
    EXPECT_EQ(first.parent_path(), data.Path() / "screenshots");
    EXPECT_EQ(first.extension(), ".png");
    EXPECT_EQ(first.filename().string().rfind("orvanta-", 0), 0u);
    std::filesystem::create_directories(first.parent_path());
    std::ofstream(first) << "taken";
    const std::filesystem::path second = DesktopRunner::NextScreenshotPath(data.Path());
    EXPECT_NE(second, first);
    EXPECT_FALSE(std::filesystem::exists(second));
}

}  // namespace
