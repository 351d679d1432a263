#pragma once
// TileLoader: brings the tiles the map wants into memory — from the memory cache, the disk
// cache, or the tile server over the engine's web client — a few at a time, once per frame.
//
//   loader.Want(tilesNearestFirst);  // every frame: what the view needs now
//   loader.Step();                   // every frame: finished downloads in, new ones out
//   if (LoadedTile* loaded = loader.Find(tile)) { ... }
//
// - At most `maxRequestsInFlight` requests at once, each with a time-out; a request whose tile
//   is no longer wanted is abandoned, freeing its place.
// - A tile whose request failed is not asked for again within `retryAfterFailureSeconds`.
// - Only answers with a 2xx status whose body is a PNG or JPEG of at most the source's tile size
//   (checked in its header before decoding) are kept, in memory and on disk; an error page, a
//   refused token's answer, another format or a picture too large is never cached.
// - The memory cache is bounded in bytes of decoded pixels, whatever the tiles' size.
// - Disk reads and decodes are spread over frames (`diskLoadsPerStep`).
// - While wanted tiles are missing, their parent tiles are read from the disk cache when they
//   are there, so the map can fill the gap with a coarser picture (no request for them).
// - The URL holds the token: it never appears in a log line, in any of its encodings. A
//   template with "{token}" is a credential wherever the token sits: it is never sent over plain
//   http to a host that is not loopback, and a redirect is never followed with it. Failures are
//   logged once when they start and once when tiles arrive again, not once per tile.
//
// An offline source requests nothing; Find then never finds anything.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "Engine/Map/LruCache.h"
#include "Engine/Map/TileDiskCache.h"
#include "Engine/Map/TileId.h"
#include "Engine/Map/TileImage.h"
#include "Engine/Map/TileSource.h"

namespace Engine {

class Texture2D;
class WebRequest;

// A tile in memory: its pixels until the map has made its texture from them (then the pixels
// are let go), and that texture. Without a GPU the texture is never made.
struct LoadedTile {
    TileImage image;
    std::shared_ptr<Texture2D> texture;
};

struct TileLoaderSettings {
    int maxRequestsInFlight = 4;
    double requestTimeoutSeconds = 10.0;
    double retryAfterFailureSeconds = 60.0;
    std::size_t memoryCacheBytes = 128u << 20;  // decoded pixels kept (a 512² tile is 1 MiB); more than a view holds
    int diskLoadsPerStep = 4;
    std::filesystem::path diskCacheFolder;  // the source's folder is made inside it; empty: no disk cache
    std::uintmax_t diskCacheMaxBytes = 256ull << 20;
    std::chrono::seconds diskCacheMaxAge = std::chrono::hours(24 * 30);
};

enum class TileLoadState {
    Missing,  // neither in memory nor on its way
    Loading,  // requested from the server
    Ready,    // decoded in memory
    Failed,   // the last request failed; not asked again for a while
};

class TileLoader {
public:
    using SecondsClock = std::function<double()>;  // seconds of a monotonic clock
    using WallClock = TileDiskCache::Clock;        // the disk cache's ages

    // A source whose template does not parse is logged (without the template) and is offline.
    TileLoader(const TileSource& source, TileLoaderSettings settings, SecondsClock clock = {},
               WallClock wallClock = {});
    ~TileLoader();
    TileLoader(const TileLoader&) = delete;
    TileLoader& operator=(const TileLoader&) = delete;

    bool IsOffline() const { return !_template.has_value(); }

    void Want(std::span<const TileId> tilesNearestFirst);  // replaces the last frame's wish
    void Step();

    LoadedTile* Find(const TileId& tile);  // a decoded tile, marked as used; null when not ready
    const LoadedTile* Peek(const TileId& tile) const;
    TileLoadState State(const TileId& tile) const;

    std::size_t InFlight() const { return _inFlight.size(); }
    std::size_t RequestsSent() const { return _requestsSent; }
    std::size_t MemoryCount() const { return _memory.Size(); }
    std::size_t MemoryBytes() const { return _memory.Weight(); }
    const TileDiskCache* DiskCache() const { return _disk.get(); }

private:
    struct Download {
        TileId tile;
        std::unique_ptr<WebRequest> request;
    };

    void Harvest();
    void Start(const TileId& tile);
    bool LoadFromDisk(const TileId& tile);
    bool RecentlyFailed(const TileId& tile) const;
    bool IsInFlight(const TileId& tile) const;
    Result<TileImage> Decode(std::span<const std::uint8_t> bytes) const;
    void Keep(const TileId& tile, TileImage image);
    void NoteFailure(const TileId& tile, const std::string& why);

    std::optional<TileUrlTemplate> _template;
    int _tileSize;
    std::string _token;  // masked out of every line logged
    TileLoaderSettings _settings;
    SecondsClock _clock;
    std::unique_ptr<TileDiskCache> _disk;
    LruCache<TileId, LoadedTile, TileIdHash> _memory;
    std::vector<TileId> _wanted;
    std::vector<Download> _inFlight;
    std::unordered_map<TileId, double, TileIdHash> _failedAt;
    std::size_t _requestsSent = 0;
    bool _failing = false;  // failures are being reported; the next success says so
};

}  // namespace Engine
