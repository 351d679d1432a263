/*
 * Decides whether the process may play, returning the first failure as a message for the user.
 * OpenDataFolder is the full sequence: assets, folder, lock, clean-up, wallet. The order matters,
 * as each step relies on the ones before it. The folder checks share one helper and report file
 * system errors through error codes instead of exceptions.
 */
#include "App/StartChecks.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "App/Scenes/ProgressionSceneObjects.h"
#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/Resources.h"
#include "Scripts/Core/DailyJobTemplatePool.h"
#include "Scripts/Core/DemoRouteDefinition.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeDefinition.h"

namespace Orvanta::App {

namespace fs = std::filesystem;

namespace {

// The folder exists or can be made, is a folder, and takes new files; `what` names it in the text.
Engine::Status CheckWritableFolder(const fs::path& folder, const std::string& what) {
    auto refuse = [&](const std::string& why) {
        return Engine::Status::Failure("cannot use the " + what + " " + folder.string() + ": " + why);
    };
    std::error_code error;
    fs::create_directories(folder, error);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder is already there.
    if (error) return refuse(error.message());
    if (!fs::is_directory(folder, error)) return refuse("it is not a folder");
    // Existing is not enough: a read-only folder passes the tests above and is caught here.
    if (auto writable = Engine::FileIO::CheckWritable(folder); !writable)
        return Engine::Status::Failure("cannot use the " + what + ": " + writable.Error());
    return Engine::Status::Success();
}

}  // namespace

Engine::Status CheckDataFolder(const fs::path& folder) { return CheckWritableFolder(folder, "data folder"); }

Engine::Status CheckScreenshotsFolder(const fs::path& folder) {
    return CheckWritableFolder(folder, "screenshots folder");
}

// Loads the assets for real, so one that is present but fails to load is refused like an absent
// one. It stops at the first problem.
Engine::Status CheckAssets() {
    const fs::path folder = Engine::Paths::assetsPath();
    auto refuse = [&](const std::string& why) {
        return Engine::Status::Failure("the assets folder " + folder.string() + " " + why +
                                       "; --assets-dir names the folder that holds Resources/");
    };
    std::error_code error;
    if (!fs::is_directory(Engine::Resources::Folder(), error)) return refuse("has no Resources folder");
    auto missing = [&](const char* name) { return refuse(std::string("lacks ") + name); };

    const auto* tree =
        Engine::Resources::Load<Core::SkillTreeDefinition>(ProgressionSceneObjects::SkillTreeDefinitionName);
    if (!tree) return missing(ProgressionSceneObjects::SkillTreeDefinitionName);
    // A null entry stands for a node that did not load. Only nulls are looked for, so an empty
    // list passes.
    if (std::ranges::find(tree->AllNodes, nullptr) != tree->AllNodes.end())
        return refuse("lacks a skill-tree node (named above)");

    const auto* pool =
        Engine::Resources::Load<Core::DailyJobTemplatePool>(ProgressionSceneObjects::DailyJobTemplatePoolName);
    if (!pool) return missing(ProgressionSceneObjects::DailyJobTemplatePoolName);
    // The permanent template is a field apart from the random list and needs its own test.
    if (!pool->PermanentTemplate || std::ranges::find(pool->RandomTemplates, nullptr) != pool->RandomTemplates.end())
        return refuse("lacks a daily-job template (named above)");

    // Either source is enough; the text route is tried only when the definition does not load.
    if (!Engine::Resources::Load<Core::DemoRouteDefinition>("DemoRouteDefinition") &&
        !Engine::Resources::LoadText("Demo/DemoRoute"))
        return refuse("lacks the demo route (DemoRouteDefinition or Demo/DemoRoute.gpx)");
    return Engine::Status::Success();
}

Engine::Status OpenDataFolder(Engine::FolderLock& lock) {
    // The assets first: a wrong --assets-dir must not even create the data folder.
    if (auto assets = CheckAssets(); !assets) return assets;
    const std::filesystem::path& folder = Engine::Paths::persistentDataPath();
    std::error_code unresolved;
    const std::filesystem::path shown = std::filesystem::absolute(folder, unresolved);
    // A relative folder "data" used from /tmp is logged as /tmp/data. If the absolute path cannot
    // be worked out, the folder is logged as given, and the start goes on.
    Engine::Log::Info("[Orvanta] Data folder: " + (unresolved ? folder : shown).string());
    if (auto usable = CheckDataFolder(folder); !usable) return usable;
    // Needs the folder to exist, which the check above has ensured by creating it where necessary.
    auto locked = Engine::FolderLock::TryAcquire(folder);
    if (!locked) return Engine::Status::Failure("cannot use the data folder: " + locked.Error());
    // Hands the lock to the caller, who must keep it for as long as the process writes here.
    // Before this line a failure leaves `lock` untouched; if the wallet check below fails, the
    // caller already holds the folder.
    lock = std::move(locked.Value());
    // Only now is it certain that no other process is writing here.
    for (const std::string& name : Engine::FileIO::RemoveTemporaryFiles(folder))
        Engine::Log::Info("[Orvanta] Removed " + name + ", left by an interrupted write.");
    // Comes before any profile is loaded or saved, so an unreadable wallet ends the start instead
    // of being replaced by a new one.
    if (auto wallet = Core::PlayerProfileService::CheckFileReadable(); !wallet)
        return Engine::Status::Failure(wallet.Error() +
                                       "; the wallet is kept as it is. Make it readable, or move it away to start a "
                                       "new profile, and run again");
    return Engine::Status::Success();
}

}  // namespace Orvanta::App
