/*
 * Finds, reads and caches named assets. The `Load` template in the header and `LoadText` here
 * follow one path: ask `Cached`, locate a file with `FindFile`, build the object, then hand it to
 * `Store`, which returns the pointer the caller gets. Failures are not cached, so a later call
 * searches the folders again. The cache is a single static map shared by these functions and has
 * no lock.
 */
#include "Engine/IO/Resources.h"

#include <map>
#include <system_error>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

using Key = std::pair<std::type_index, std::string>;

// The type is part of the key, so one name can be held as two different asset types at once.
// `shared_ptr<const void>` still remembers how to destroy the real type.
std::map<Key, std::shared_ptr<const void>>& Cache() {
    static std::map<Key, std::shared_ptr<const void>> cache;
    return cache;
}

// Whether a name stays inside the resources folders.
bool IsInsideName(std::string_view name) {
    // A backslash is a separator on Windows, and a NUL would cut the path short in C file calls.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    // Whole path parts are compared, so "Demo/../x" is refused while "Demo/a..b" passes.
    for (const auto& part : fs::path(name)) {
        if (part == ".." || part == ".") return false;
    }
    return true;
}

void RefuseName(std::string_view name) {
    Log::Error("[Resources] Refused asset name '" + std::string(name) + "': not a path inside Resources.");
}

}  // namespace

fs::path Resources::Folder() { return Paths::assetsPath() / "Resources"; }

std::optional<fs::path> Resources::FindFile(std::string_view name, std::string_view extension) {
    if (!IsInsideName(name)) {
        RefuseName(name);
        return std::nullopt;
    }
    const fs::path relative(std::string(name) + std::string(extension));
    fs::path candidate = Folder() / relative;
    if (FileIO::Exists(candidate)) return candidate;
    // An empty built folder path means there is none, and the search ends with the first folder.
    if (const fs::path& built = Paths::builtAssetsPath(); !built.empty()) {
        candidate = built / "Resources" / relative;
        if (FileIO::Exists(candidate)) return candidate;
    }
    return std::nullopt;
}

const TextAsset* Resources::LoadText(std::string_view name) {
    if (const void* cached = Cached(typeid(TextAsset), name)) return static_cast<const TextAsset*>(cached);
    // Checked here as well as in `FindFile`, so that a bad name logs one error and not one for
    // each extension tried.
    if (!IsInsideName(name)) {
        RefuseName(name);
        return nullptr;
    }
    for (std::string_view extension : {".gpx", ".txt", ""}) {
        auto path = FindFile(name, extension);
        if (!path) continue;
        auto text = FileIO::ReadAllText(*path);
        if (!text) {
            // The first file that exists decides: if it cannot be read, the later extensions are
            // not tried.
            Log::Warning("[Resources] Cannot load text asset '" + std::string(name) + "': " + text.Error());
            return nullptr;
        }
        auto asset = std::make_shared<const TextAsset>(TextAsset{std::string(name), std::move(text.Value())});
        return static_cast<const TextAsset*>(Store(typeid(TextAsset), name, std::move(asset)));
    }
    return nullptr;
}

void Resources::UnloadAll() { Cache().clear(); }

const void* Resources::Cached(std::type_index type, std::string_view name) {
    auto& cache = Cache();
    auto it = cache.find(Key(type, std::string(name)));
    return it == cache.end() ? nullptr : it->second.get();
}

const void* Resources::Store(std::type_index type, std::string_view name, std::shared_ptr<const void> asset) {
    // emplace keeps an entry stored meanwhile (a nested load of the same asset): one copy is handed out.
    return Cache().emplace(Key(type, std::string(name)), std::move(asset)).first->second.get();
}

// Gives nullopt both for a missing file and for one that does not parse; only the second logs a
// warning here.
std::optional<nlohmann::ordered_json> Resources::ReadDataAsset(std::string_view name) {
    auto path = FindFile(name, ".json");
    if (!path) return std::nullopt;
    auto data = Json::ReadFile(*path);
    if (!data) {
        Log::Warning("[Resources] Cannot load asset '" + std::string(name) + "': " + data.Error());
        return std::nullopt;
    }
    return std::move(data.Value());
}

void Resources::ReportBuildFailure(std::string_view name, std::string_view reason) {
    Log::Warning("[Resources] Cannot load asset '" + std::string(name) + "': " + std::string(reason));
}

namespace {
const ResetStep reset(ResetOrder::IO, [] { Resources::UnloadAll(); });
}  // namespace

}  // namespace Engine
