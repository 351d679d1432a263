#pragma once
// Paths: where the application keeps its persistent data and where it finds its assets.
//
// Persistent-data folder: `--data-dir <folder>`, else $XDG_DATA_HOME/<name> (when that
// variable holds an absolute path), else ~/.local/share/<name>, where <name> is the data folder
// name the application sets. It is created the first time it is asked for. Tests always point
// it at a temporary folder.
//
// Assets folder (the one holding `Resources/`): `--assets-dir <folder>`, else an `Assets`
// folder beside the executable or one level above it, else the fallback the application sets
// (a development build's source tree), else `Assets` in the working folder.
//
// Built assets folder: a second folder with a `Resources/` of its own, for assets the build
// makes (the synthesised sound effects); none unless the application sets it.
//
// All are resolved on first use and then fixed until set again.

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class Paths {
public:
    // The persistent-data folder, created on first use (a creation failure is logged once).
    static const std::filesystem::path& persistentDataPath();                // valid until the folder is set again
    static void SetPersistentDataPath(const std::filesystem::path& folder);  // `--data-dir`

    // The assets folder; `assetsPath() / "Resources"` holds the loadable resources.
    static std::filesystem::path assetsPath();
    static void SetAssetsPath(const std::filesystem::path& folder);  // `--assets-dir`

    // The application's settings, given before the first use: the name of its data folder
    // (default "application") and the assets folder used when none lies beside the executable.
    static void SetDataFolderName(const std::string& name);
    static void SetAssetsFallback(const std::filesystem::path& folder);

    // Assets made by the build, an application setting too; searched after `assetsPath()`.
    // Empty: none.
    static const std::filesystem::path& builtAssetsPath();
    static void SetBuiltAssetsPath(const std::filesystem::path& folder);

    // Applies `--data-dir <p>`, `--data-dir=<p>`, `--assets-dir <p>` and `--assets-dir=<p>`
    // and returns the other arguments (without argv[0]) in their order.
    static std::vector<std::string> ApplyCommandLine(int argc, const char* const* argv);

    // Forgets both choices, so the next use resolves the defaults again; the application's
    // settings stay. For tests.
    static void Reset();
};

}  // namespace Engine
