#pragma once
// Resources: data assets and text assets shipped with the application, loaded by name from
// the assets folder's `Resources/` (see Paths::assetsPath).
//
// - A data asset of type T named "SfxLibrary" is the file Resources/SfxLibrary.json. T is
//   built by a static `T::FromJson(const nlohmann::ordered_json&)` returning T or
//   std::optional<T> (nullopt: the content does not describe a T). `nlohmann::json` works as
//   the parameter type too.
// - A text asset named "Demo/DemoRoute" is the first of Resources/Demo/DemoRoute.gpx, .txt
//   and the bare name that exists.
// - A file asset (a sound clip) of type T is the file name + `T::ResourceExtension`, decoded by
//   a static `T::FromFile(const std::filesystem::path&)` returning `Engine::Result<T>`.
//
// Every name is looked for in the assets folder's Resources/ first, then in the built assets
// folder's (Paths::builtAssetsPath, assets the build makes), when there is one.
//
// Loaded assets are cached and handed out as `const T*`: they are shared and read-only, and
// stay valid until `UnloadAll`. A missing asset gives nullptr without a log line (callers log
// their own error) and is looked for again at the next call; a damaged one gives nullptr with
// a warning. Names are relative paths with "/" separators; a name that leaves the resources
// folder ("..", an absolute path) is refused with an error line. Main thread only.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "Engine/IO/TextAsset.h"

namespace Engine {

class Resources {
public:
    template <class T>
    static const T* Load(std::string_view name) {
        if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadText(name);
        } else if constexpr (requires { T::ResourceExtension; }) {
            if (const void* cached = Cached(typeid(T), name)) return static_cast<const T*>(cached);
            std::optional<std::filesystem::path> path = FindFile(name, T::ResourceExtension);
            if (!path) return nullptr;
            auto built = T::FromFile(*path);
            if (!built) {
                ReportBuildFailure(name, built.Error());
                return nullptr;
            }
            auto asset = std::make_shared<const T>(std::move(built).Value());
            return static_cast<const T*>(Store(typeid(T), name, std::shared_ptr<const void>(std::move(asset))));
        } else {
            if (const void* cached = Cached(typeid(T), name)) return static_cast<const T*>(cached);
            std::optional<nlohmann::ordered_json> data = ReadDataAsset(name);
            if (!data) return nullptr;
            std::shared_ptr<const T> asset;
            try {
                auto built = T::FromJson(*data);
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(built)>, std::optional<T>>) {
                    if (built) asset = std::make_shared<const T>(std::move(*built));
                } else {
                    asset = std::make_shared<const T>(std::move(built));
                }
            } catch (const std::exception& error) {
                ReportBuildFailure(name, error.what());
                return nullptr;
            }
            if (!asset) {
                ReportBuildFailure(name, "its content does not describe this asset type");
                return nullptr;
            }
            // NOTE: FromJson may itself load other assets (a definition listing its nodes), so
            // the cache is only touched after it returns.
            return static_cast<const T*>(Store(typeid(T), name, std::shared_ptr<const void>(std::move(asset))));
        }
    }

    static const TextAsset* LoadText(std::string_view name);

    // The folder searched first ("<assets>/Resources").
    static std::filesystem::path Folder();

    // The existing file for name + extension, from the first folder that has it; nothing when
    // none has it, or (with an error line) when the name would leave the folders.
    static std::optional<std::filesystem::path> FindFile(std::string_view name, std::string_view extension);

    // Drops every cached asset; pointers handed out before become invalid. For tests and
    // after the assets folder changes.
    static void UnloadAll();

private:
    static const void* Cached(std::type_index type, std::string_view name);
    static const void* Store(std::type_index type, std::string_view name, std::shared_ptr<const void> asset);
    static std::optional<nlohmann::ordered_json> ReadDataAsset(std::string_view name);
    static void ReportBuildFailure(std::string_view name, std::string_view reason);
};

}  // namespace Engine
