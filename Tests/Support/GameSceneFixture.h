#pragma once
// GameSceneFixture: the game as it starts, booted through the Boot scene to the Game scene's main
// menu in a data folder of its own, with the screens' controls at hand. For tests that play the
// real screens by their controls, frame by frame at the main job's 1/60 s.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "App/GameStart.h"
#include "App/Scenes/ScreenControls.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/Paths.h"
#include "Engine/UI/Button.h"
#include "Scripts/Core/GameManager.h"
#include "Tests/Support/TempFolder.h"

namespace Tests {

class GameSceneFixture : public ::testing::Test {
protected:
    explicit GameSceneFixture(uint32_t seed = 3) : _seed(seed) {}

    void SetUp() override {
        Engine::Log::SetPrintEnabled(false);
        Engine::ResetForTests();
        Engine::Paths::SetAssetsPath(ORVANTA_ASSETS_DIR);
        game = std::make_unique<Orvanta::App::GameStart>(
            Orvanta::App::GameStartSettings{.dataDir = folder.Path(), .seed = _seed, .noiseSigmaMeters = 0.0});
        game->Boot();
        for (int i = 0; i < 60 * 30 && !InMenu(); ++i) game->Runner().Step();
        ASSERT_TRUE(InMenu()) << "the Game scene did not come up";
        controls = Orvanta::App::ScreenControls::Find();
        ASSERT_NE(controls, nullptr);
    }
    void TearDown() override {
        game.reset();
        Engine::ResetForTests();
        Engine::Log::SetPrintEnabled(true);
    }

    static bool InMenu() {
        const Orvanta::Core::GameManager* hub = Orvanta::Core::GameManager::Instance();
        return hub && hub->CurrentState() == Orvanta::Core::GameState::MainMenu;
    }
    void Seconds(float seconds) { game->Runner().RunFrames(static_cast<int>(seconds * 60.0f)); }
    // The disclaimer first, as a player meets it; the menu's card then answers its tabs.
    void ConfirmDisclaimer() {
        if (Engine::Button* confirm = controls->disclaimerConfirm.Get()) confirm->Press();
        Seconds(1.0f);
    }

    TempFolder folder{"orvanta-game-scene"};
    std::unique_ptr<Orvanta::App::GameStart> game;
    Orvanta::App::ScreenControls* controls = nullptr;

private:
    uint32_t _seed;
};

}  // namespace Tests
