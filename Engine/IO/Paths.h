#pragma once
// Paths: where the application keeps its persistent data and where it finds its assets.
//
// Persistent-data folder: `--data-dir <folder>`, else $XDG_DATA_HOME/orvanta (when that
// variable holds an absolute path), else ~/.local/share/orvanta. It is created the first
// time it is asked for. Tests always point it at a temporary folder.
//
// Assets folder (the one holding `Resources/`): `--assets-dir <folder>`, else an `Assets`
// folder beside the executable or one level above it, else the source tree's Assets folder
// (development builds).
//
// Both are resolved on first use and then fixed until set again.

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

    // Applies `--data-dir <p>`, `--data-dir=<p>`, `--assets-dir <p>` and `--assets-dir=<p>`
    // and returns the other arguments (without argv[0]) in their order.
    static std::vector<std::string> ApplyCommandLine(int argc, const char* const* argv);

    // Forgets both choices, so the next use resolves the defaults again. For tests.
    static void Reset();
};

}  // namespace Engine
