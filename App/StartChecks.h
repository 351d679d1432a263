#pragma once
// StartChecks: what the main job makes sure of before anything loads or saves. Each failure is
// a message for the user (the process then exits 2) and leaves the data folder as it was.

#include <filesystem>

#include "Engine/Core/Result.h"
#include "Engine/IO/FolderLock.h"

namespace Orvanta::App {

// The data folder exists or can be made, is a folder, and takes new files.
Engine::Status CheckDataFolder(const std::filesystem::path& folder);
// The same for the folder that --screenshots names, checked before a run rather than found out
// at its first picture.
Engine::Status CheckScreenshotsFolder(const std::filesystem::path& folder);

// All the checks in order, for a process that is about to play: the assets, the data folder
// (logged once), this process's lock on it, the removal of temporary files that interrupted
// writes left there, and a readable wallet. On success `lock` holds the folder.
Engine::Status OpenDataFolder(Engine::FolderLock& lock);

// Every shipped data asset the game loads is in the assets folder: the skill tree with its
// nodes, the daily-job pool with its templates, and the demo route.
Engine::Status CheckAssets();

}  // namespace Orvanta::App
