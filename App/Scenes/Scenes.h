#pragma once
// Scenes: the game's two scenes, built in code. Each builder creates the scene's objects, adds
// their components and sets their editor fields; the engine runs Awake and OnEnable for the
// whole scene once the builder has returned.
//
// NOTE: creation order matters where the services depend on each other at start-up (the
// profile before the skill tree, perks and daily jobs); execution orders on the types keep it,
// and the builders create in the same order so that ties stay deterministic.

#include "Scripts/Core/SceneLoader.h"

namespace Orvanta::App {

// The build indices are the game's own (`SceneLoader::Scene`), defined there once.
inline constexpr int BootSceneIndex = static_cast<int>(Core::SceneLoader::Scene::Boot);
inline constexpr int GameSceneIndex = static_cast<int>(Core::SceneLoader::Scene::Game);

// Boot: the boot sequence and the remote configuration.
void BuildBootScene();
// Game: the hub and everything a run needs.
void BuildGameScene();
// Registers Boot as scene 0 and Game as scene 1.
void RegisterScenes();

}  // namespace Orvanta::App
