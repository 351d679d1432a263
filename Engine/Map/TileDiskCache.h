#pragma once
// TileDiskCache: map tiles kept on disk across runs, bounded in size and age.
//
// One file per tile in one folder (a folder per tile source). A file holds a short header with
// the time the tile was fetched, then the image bytes as the server sent them. Files are
// written atomically, so a crash leaves the old tile or the new one, never half of one.
//
// - Only images are stored: bytes that are not a PNG or JPEG are refused (an error page, a
//   refused token's answer).
// - Size: when the files together exceed `maxBytes`, the least recently used go first. Use is
//   remembered in the files' modification times, so the order holds across runs.
// - Age: a tile fetched more than `maxAge` ago is stale: Load deletes it and reports a miss, so
//   the map fetches it again.
//
// All calls are synchronous file operations on the caller's thread; the map spreads them over
// frames. Failures are logged once and turn into misses: a broken cache never breaks the map.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "Engine/Map/TileId.h"

namespace Engine {

class TileDiskCache {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Settings {
        std::filesystem::path folder;
        std::uintmax_t maxBytes = 256ull << 20;
        std::chrono::seconds maxAge = std::chrono::hours(24 * 30);
    };

    // Reads the folder's listing (not the files): what is there, how large, in which order it
    // was last used. Temporary files of interrupted writes are removed; other files are left alone.
    explicit TileDiskCache(Settings settings, Clock clock = std::chrono::system_clock::now);

    bool Contains(const TileId& tile) const { return _index.contains(tile); }
    // The tile's image bytes, marked as just used; nothing when absent, stale or unreadable.
    std::optional<std::string> Load(const TileId& tile);
    // Stores the image bytes as fetched now; false when refused (not an image, larger than the
    // whole cache) or when the write fails. Then drops least recently used tiles beyond the bound.
    bool Store(const TileId& tile, std::span<const std::uint8_t> imageBytes);
    void Remove(const TileId& tile);

    std::size_t Count() const { return _index.size(); }
    std::uintmax_t TotalBytes() const { return _totalBytes; }
    const std::filesystem::path& Folder() const { return _settings.folder; }

    std::filesystem::path PathOf(const TileId& tile) const;  // "<folder>/<z>-<x>-<y>.tile"

private:
    struct Entry {
        TileId tile;
        std::uintmax_t bytes = 0;
    };
    using Order = std::list<Entry>;  // most recently used first

    void Touch(Order::iterator entry);
    void Forget(TileId tile, bool deleteFile);  // by value: callers pass entries it erases
    void Evict();
    void WarnOnce(const std::string& message);

    Settings _settings;
    Clock _clock;
    Order _order;
    std::unordered_map<TileId, Order::iterator, TileIdHash> _index;
    std::uintmax_t _totalBytes = 0;
    bool _warned = false;
};

}  // namespace Engine
