/*
 * Keeps map tile images as one file each in a folder, within a total byte budget, and gives them
 * back while they are fresh enough. The constructor rebuilds the in-memory state from file names,
 * sizes and modification times; after that the index alone decides what counts as cached. A list
 * ordered from most to least recently used, a map from tile to list position and a running byte
 * total describe the same set of entries and must change together. Loading moves an entry to the
 * front, storing puts it there, and eviction takes from the back.
 */
#include "Engine/Map/TileDiskCache.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Engine/Render/ImageBytes.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

constexpr char Magic[8] = {'M', 'A', 'P', 'T', 'I', 'L', 'E', '1'};
// The fetch time sits inside the file because the modification time is taken: Touch rewrites it on
// each successful load to record use.
constexpr std::size_t HeaderBytes = sizeof Magic + 8;  // magic, then the fetch time (seconds, little-endian)

// Reverses PathOf: "12-2200-1343.tile" yields 12, 2200 and 1343. A missing number, one too large
// for int, or extra characters before the suffix reject the name.
bool ParseName(const std::string& name, TileId& tile) {
    if (!name.ends_with(".tile")) return false;
    int values[3];
    const char* p = name.data();
    const char* end = name.data() + name.size() - 5;
    for (int i = 0; i < 3; ++i) {
        auto [next, error] = std::from_chars(p, end, values[i]);
        if (error != std::errc() || next == p) return false;
        p = next;
        if (i < 2) {
            if (p == end || *p != '-') return false;
            ++p;
        }
    }
    if (p != end) return false;
    tile = {values[0], values[1], values[2]};
    return tile.IsValid();
}

bool IsImage(std::span<const std::uint8_t> bytes) { return static_cast<bool>(ImageBytes::ReadInfo(bytes)); }

}  // namespace

// File contents are not read here, so a damaged or outdated file still counts towards the budget
// until Load meets it. If the folder cannot be created, the index starts empty.
TileDiskCache::TileDiskCache(Settings settings, Clock clock)
    : _settings(std::move(settings)), _clock(std::move(clock)) {
    std::error_code error;
    fs::create_directories(_settings.folder, error);
    if (error) {
        WarnOnce("[TileDiskCache] cannot create the tile cache folder: " + error.message());
        return;
    }
    struct Found {
        Entry entry;
        fs::file_time_type used;
        std::string name;
    };
    std::vector<Found> found;
    for (fs::directory_iterator it(_settings.folder, error), end; !error && it != end; it.increment(error)) {
        TileId tile;
        const std::string name = it->path().filename().string();
        if (name.starts_with(".") && name.find(".tile.tmp-") != std::string::npos) {
            std::error_code ignored;  // left by a write that was interrupted; one process owns the folder
            fs::remove(it->path(), ignored);
            continue;
        }
        if (!ParseName(name, tile)) continue;  // strays are left alone
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const std::uintmax_t bytes = it->file_size(fileError);
        const fs::file_time_type used = it->last_write_time(fileError);
        if (fileError) continue;
        found.push_back({{tile, bytes}, used, name});
    }
    // Most recently used first, as the list expects; the name settles equal times so that the
    // order is repeatable.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.used != b.used ? a.used > b.used : a.name < b.name; });
    for (const Found& f : found) {
        _order.push_back(f.entry);
        _index.emplace(f.entry.tile, std::prev(_order.end()));
        _totalBytes += f.entry.bytes;
    }
    // The folder may hold more than the budget allows, for instance after the limit was lowered
    // between runs.
    Evict();
}

fs::path TileDiskCache::PathOf(const TileId& tile) const {
    return _settings.folder /
           (std::to_string(tile.z) + "-" + std::to_string(tile.x) + "-" + std::to_string(tile.y) + ".tile");
}

std::optional<std::string> TileDiskCache::Load(const TileId& tile) {
    auto it = _index.find(tile);
    if (it == _index.end()) return std::nullopt;
    Result<std::string> file = FileIO::ReadAllBytes(PathOf(tile));
    // A file holding just the header is rejected too, since no image bytes would follow.
    if (!file || file.Value().size() <= HeaderBytes || std::memcmp(file.Value().data(), Magic, sizeof Magic) != 0) {
        Forget(tile, true);
        return std::nullopt;
    }
    std::uint64_t seconds = 0;
    // Starts from the highest byte, stored last: bytes 0x10, 0x02 and six zeros give 0x0210, or
    // 528.
    for (int i = 7; i >= 0; --i) seconds = (seconds << 8) | static_cast<unsigned char>(file.Value()[sizeof Magic + i]);
    const auto fetched =
        std::chrono::system_clock::time_point(std::chrono::seconds(static_cast<std::int64_t>(seconds)));
    const auto age = _clock() - fetched;
    // A fetch time far in the future means the clock was set back: the age is unknown, so stale.
    if (age > _settings.maxAge || age < -std::chrono::hours(24)) {
        Forget(tile, true);
        return std::nullopt;
    }
    Touch(it->second);
    return file.Value().substr(HeaderBytes);
}

bool TileDiskCache::Store(const TileId& tile, std::span<const std::uint8_t> imageBytes) {
    if (!tile.IsValid() || !IsImage(imageBytes)) return false;
    // Includes the header, to match the file sizes that the constructor counts.
    const std::uintmax_t bytes = HeaderBytes + imageBytes.size();
    if (bytes > _settings.maxBytes) return false;

    const auto seconds = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(_clock().time_since_epoch()).count());
    std::string file(Magic, sizeof Magic);
    for (int i = 0; i < 8; ++i) file += static_cast<char>((seconds >> (8 * i)) & 0xFF);
    file.append(reinterpret_cast<const char*>(imageBytes.data()), imageBytes.size());
    // The index changes only after the write succeeds; on failure an earlier entry for the tile
    // stays listed.
    if (Status written = FileIO::WriteAllBytes(PathOf(tile), file); !written) {
        WarnOnce("[TileDiskCache] " + written.Error());
        return false;
    }
    // Drops the old entry's bookkeeping but keeps the file, which by now is the new one.
    Forget(tile, false);
    _order.push_front({tile, bytes});
    _index.emplace(tile, _order.begin());
    _totalBytes += bytes;
    Evict();
    return true;
}

void TileDiskCache::Remove(const TileId& tile) { Forget(tile, true); }

void TileDiskCache::Touch(Order::iterator entry) {
    _order.splice(_order.begin(), _order, entry);
    std::error_code ignored;  // the order of this run is kept in memory either way
    // Carries the order over to the next run, whose constructor sorts by this time.
    fs::last_write_time(PathOf(entry->tile), fs::file_time_type::clock::now(), ignored);
}

// Takes the tile by value: Evict passes one that lives in the list node erased here, and PathOf
// still needs it afterwards.
void TileDiskCache::Forget(TileId tile, bool deleteFile) {
    auto it = _index.find(tile);
    if (it == _index.end()) return;
    _totalBytes -= it->second->bytes;
    _order.erase(it->second);
    _index.erase(it);
    if (deleteFile) {
        std::error_code ignored;
        fs::remove(PathOf(tile), ignored);
    }
}

// With a budget of 100 and sizes 60, 50, 30 from newest to oldest, 30 goes, then 50, leaving 60.
// An entry just stored survives, because Store refuses anything above the whole budget.
void TileDiskCache::Evict() {
    while (_totalBytes > _settings.maxBytes && !_order.empty()) Forget(_order.back().tile, true);
}

// One flag covers both folder and write failures, so after the first warning this object logs no
// more.
void TileDiskCache::WarnOnce(const std::string& message) {
    if (_warned) return;
    _warned = true;
    Log::Warning(message);
}

}  // namespace Engine
