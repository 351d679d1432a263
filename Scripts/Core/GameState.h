#pragma once
// GameState: the hub's state machine. RunAborted is declared for listeners that test for
// ending states, but nothing enters it: an abort returns straight to MainMenu.

namespace Orvanta::Core {

enum class GameState {
    MainMenu = 0,
    GeneratingRoute = 1,
    InRun = 2,
    VaultEvent = 3,
    RunFinished = 4,
    RunAborted = 5,
    Paused = 6,
};

constexpr const char* ToString(GameState state) {
    switch (state) {
        case GameState::MainMenu:
            return "MainMenu";
        case GameState::GeneratingRoute:
            return "GeneratingRoute";
        case GameState::InRun:
            return "InRun";
        case GameState::VaultEvent:
            return "VaultEvent";
        case GameState::RunFinished:
            return "RunFinished";
        case GameState::RunAborted:
            return "RunAborted";
        case GameState::Paused:
            return "Paused";
    }
    return "Unknown";
}

}  // namespace Orvanta::Core
