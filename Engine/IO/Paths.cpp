/*
 * Resolves the data and assets folders and keeps the answers in state shared by the whole file. A
 * folder set directly or on the command line is taken as it is; otherwise the first request works
 * out a default from the environment, the executable's place or the working folder, and stores it.
 * Settings that feed a default must therefore arrive before the first request for that folder.
 */
#include "Engine/IO/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Empty until a folder is set or resolved. Once filled, a new folder name or environment has no
// effect before Reset.
std::optional<fs::path> s_dataPath;
bool s_dataPathCreated = false;
std::optional<fs::path> s_assetsPath;
std::string s_dataFolderName = "application";
fs::path s_assetsFallback;
#ifdef ENGINE_BUILT_ASSETS_DIR
fs::path s_builtAssetsPath = ENGINE_BUILT_ASSETS_DIR;  // the build's own until set
#else
fs::path s_builtAssetsPath;
#endif

fs::path DefaultDataPath() {
    // A variable that is set but empty counts as missing, here and for HOME below.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        fs::path base(xdg);
        // XDG base directories: a relative value is to be ignored.
        if (base.is_absolute()) return base / s_dataFolderName;
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Without HOME, the user's entry in the password database gives the home folder. The
        // pointer leads into storage that a later lookup may overwrite, so it is used right away.
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) home = entry->pw_dir;
    }
    // With HOME=/home/user and the name "game" this gives /home/user/.local/share/game.
    if (home && *home) return fs::path(home) / ".local" / "share" / s_dataFolderName;
    return fs::current_path() / (s_dataFolderName + "-data");
}

std::optional<fs::path> ExecutableFolder() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return exe.parent_path();
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    // The overload with an error code returns false for a path that is missing or cannot be
    // examined, where the other would throw on some errors.
    return fs::is_directory(path, error);
}

fs::path DefaultAssetsPath() {
    // For /opt/game/bin/app this tries /opt/game/bin/Assets, then /opt/game/Assets. The choices
    // after these are returned without a check that they exist.
    if (auto exeFolder = ExecutableFolder()) {
        if (IsFolder(*exeFolder / "Assets")) return *exeFolder / "Assets";
        if (IsFolder(exeFolder->parent_path() / "Assets")) return exeFolder->parent_path() / "Assets";
    }
    if (!s_assetsFallback.empty()) return s_assetsFallback;
    return fs::current_path() / "Assets";
}

}  // namespace

const fs::path& Paths::persistentDataPath() {
    if (!s_dataPath) s_dataPath = DefaultDataPath();
    // Tested apart from the path, because SetPersistentDataPath stores a folder without creating
    // it.
    if (!s_dataPathCreated) {
        std::error_code error;
        fs::create_directories(*s_dataPath, error);
        if (error) {
            Log::Error("[Paths] Cannot create the data folder " + s_dataPath->string() + ": " + error.message());
        }
        // Tried once per choice of folder: a folder that cannot be made now fails at each write instead.
        s_dataPathCreated = true;
    }
    return *s_dataPath;
}

void Paths::SetPersistentDataPath(const fs::path& folder) {
    s_dataPath = folder;
    s_dataPathCreated = false;
}

fs::path Paths::assetsPath() {
    if (!s_assetsPath) s_assetsPath = DefaultAssetsPath();
    return *s_assetsPath;
}

void Paths::SetAssetsPath(const fs::path& folder) { s_assetsPath = folder; }

void Paths::SetDataFolderName(const std::string& name) { s_dataFolderName = name; }

void Paths::SetAssetsFallback(const fs::path& folder) { s_assetsFallback = folder; }

const fs::path& Paths::builtAssetsPath() { return s_builtAssetsPath; }

void Paths::SetBuiltAssetsPath(const fs::path& folder) { s_builtAssetsPath = folder; }

std::vector<std::string> Paths::ApplyCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        auto apply = [&](std::string_view name, void (*set)(const fs::path&)) {
            if (arg == name) {
                // The index is captured by reference, so taking the folder from the next argument
                // also keeps the loop from seeing it again.
                if (i + 1 < argc) {
                    set(fs::path(argv[++i]));
                } else {
                    Log::Warning("[Paths] " + std::string(name) + " needs a folder; ignored.");
                }
                return true;
            }
            // "--data-dir=/tmp/x" passes on "/tmp/x", while "--data-directory" has no '=' after
            // the name and goes to the remaining arguments.
            if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
                set(fs::path(std::string(arg.substr(name.size() + 1))));
                return true;
            }
            return false;
        };
        if (apply("--data-dir", &Paths::SetPersistentDataPath)) continue;
        if (apply("--assets-dir", &Paths::SetAssetsPath)) continue;
        rest.emplace_back(arg);
    }
    return rest;
}

void Paths::Reset() {
    s_dataPath.reset();
    s_dataPathCreated = false;
    s_assetsPath.reset();
}

namespace {
const ResetStep reset(ResetOrder::IO, [] { Paths::Reset(); });
}  // namespace

}  // namespace Engine
