/*
 * Feeds a memory cache of decoded tiles from two slower places, the disk cache and the tile
 * server. Want replaces the wish list, and Step then takes in finished downloads, abandons
 * unwanted ones, and walks the list nearest first, trying the disk before the network. Both routes
 * decode through the same check and end in Keep, while failed requests end in NoteFailure, whose
 * times hold back the next attempt. Without a parsed template the loader is offline and Step does
 * nothing.
 */
#include "Engine/Map/TileLoader.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Text/SecretMask.h"
#include "Engine/Web/WebRequest.h"

namespace Engine {

TileLoader::TileLoader(const TileSource& source, TileLoaderSettings settings, SecondsClock clock, WallClock wallClock)
    : _tileSize(source.tileSize),
      _token(source.token),
      _settings(std::move(settings)),
      _clock(clock ? std::move(clock) : SecondsClock([] { return Time::realtimeSinceStartupAsDouble(); })),
      _memory(_settings.memoryCacheBytes) {
    // Returning here or after a failed parse leaves _template empty, which is what IsOffline
    // tests, and no disk cache is made.
    if (source.IsOffline()) return;
    Result<TileUrlTemplate> parsed = TileUrlTemplate::Parse(source);
    if (!parsed) {
        Log::Warning("[TileMap] " + parsed.Error() + "; the map draws its offline ground");
        return;
    }
    _template = std::move(parsed).Value();
    // The files are named by z, x and y alone, so the source's key has to be part of the folder to
    // keep sources with different keys apart.
    if (!_settings.diskCacheFolder.empty()) {
        TileDiskCache::Settings disk{_settings.diskCacheFolder / _template->CacheKey(), _settings.diskCacheMaxBytes,
                                     _settings.diskCacheMaxAge};
        _disk = wallClock ? std::make_unique<TileDiskCache>(std::move(disk), std::move(wallClock))
                          : std::make_unique<TileDiskCache>(std::move(disk));
    }
}

// Defined here because the header only forward-declares WebRequest, and destroying the downloads
// needs the complete type.
TileLoader::~TileLoader() = default;

void TileLoader::Want(std::span<const TileId> tilesNearestFirst) {
    _wanted.assign(tilesNearestFirst.begin(), tilesNearestFirst.end());
}

void TileLoader::Step() {
    if (IsOffline()) return;
    // Runs before the unwanted downloads are dropped, so an answer that has already arrived is
    // kept even if the view has moved on.
    Harvest();

    // A download nobody wants any more gives its place to one that is wanted.
    std::erase_if(_inFlight, [&](const Download& d) {
        return std::find(_wanted.begin(), _wanted.end(), d.tile) == _wanted.end();
    });

    int diskBudget = _settings.diskLoadsPerStep;
    for (const TileId& tile : _wanted) {
        if (_memory.Contains(tile) || IsInFlight(tile)) continue;
        if (_disk && _disk->Contains(tile)) {
            if (diskBudget <= 0) continue;  // read from disk in a later frame, not fetched meanwhile
            --diskBudget;
            // An entry that turns out stale or damaged falls through to the network in the same
            // step; its read still counts against the budget.
            if (LoadFromDisk(tile)) continue;
        }
        if (RecentlyFailed(tile)) continue;
        // With all places taken the loop goes on, because tiles further down the list may still be
        // on disk.
        if (static_cast<int>(_inFlight.size()) < _settings.maxRequestsInFlight) Start(tile);
    }

    // Coarser pictures for the gaps, from the disk only.
    if (!_disk) return;
    // Uses only what the wanted tiles left of the budget: with 4 reads a step and 3 spent above,
    // one parent is read. Once it is in memory, its other children skip it.
    for (const TileId& tile : _wanted) {
        if (diskBudget <= 0) break;
        if (_memory.Contains(tile) || tile.z == 0) continue;
        const TileId parent = tile.Parent();
        if (_memory.Contains(parent) || !_disk->Contains(parent)) continue;
        --diskBudget;
        LoadFromDisk(parent);
    }
}

void TileLoader::Harvest() {
    for (auto it = _inFlight.begin(); it != _inFlight.end();) {
        if (!it->request->IsDone()) {
            ++it;
            continue;
        }
        const TileId tile = it->tile;
        const WebResult& result = it->request->Result();
        if (!result.success) {
            NoteFailure(tile, result.failure == WebFailure::ProtocolError
                                  ? "the tile server answered with status " + std::to_string(result.responseCode)
                                  : result.error);
        } else if (Result<TileImage> image = Decode(result.Bytes()); !image) {
            NoteFailure(tile, "the tile server's answer is refused: " + image.Error());
        } else {
            // Stored only after the decode succeeded, and as the server's encoded bytes, not as
            // pixels. The result of Store is not needed: the tile goes into memory either way.
            if (_disk) _disk->Store(tile, result.Bytes());
            Keep(tile, std::move(image).Value());
            _failedAt.erase(tile);
            if (_failing) Log::Info("[TileMap] map tiles arrive again");
            _failing = false;
        }
        // Destroys the request, so it has to come after the last use of its result.
        it = _inFlight.erase(it);
    }
}

void TileLoader::Start(const TileId& tile) {
    auto request = WebRequest::Get(_template->Expand(tile));
    // Marked before Send, so the request is already known to carry a credential when it goes out.
    if (_template->HoldsToken()) request->MarkCredential(_token);
    request->SetTimeout(_settings.requestTimeoutSeconds);
    request->Send();
    _inFlight.push_back({tile, std::move(request)});
    ++_requestsSent;
}

bool TileLoader::LoadFromDisk(const TileId& tile) {
    std::optional<std::string> bytes = _disk->Load(tile);
    if (!bytes) return false;
    Result<TileImage> image = Decode({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    if (!image) {
        _disk->Remove(tile);  // damaged on disk, or kept by a build that checked less: fetch it again
        return false;
    }
    Keep(tile, std::move(image).Value());
    return true;
}

Result<TileImage> TileLoader::Decode(std::span<const std::uint8_t> bytes) const {
    return TileImage::Decode(bytes, _tileSize);
}

// The weight handed to the memory cache is the size of the decoded pixels: a 256 × 256 tile counts
// 262,144 bytes, however small its file was. The texture starts out null.
void TileLoader::Keep(const TileId& tile, TileImage image) {
    const std::size_t bytes = image.Bytes();
    _memory.Insert(tile, LoadedTile{std::move(image), nullptr}, bytes);
}

bool TileLoader::RecentlyFailed(const TileId& tile) const {
    auto it = _failedAt.find(tile);
    // With a 60 s delay, a failure noted at 100 s holds the tile back until the clock reads 160 s.
    return it != _failedAt.end() && _clock() - it->second < _settings.retryAfterFailureSeconds;
}

bool TileLoader::IsInFlight(const TileId& tile) const {
    return std::any_of(_inFlight.begin(), _inFlight.end(), [&](const Download& d) { return d.tile == tile; });
}

void TileLoader::NoteFailure(const TileId& tile, const std::string& why) {
    const double now = _clock();
    // The count starts the clean-up and is not a hard limit: failures still inside their delay
    // stay, since dropping them would allow an early retry.
    if (_failedAt.size() >= 4096)  // a long run over many places: forget failures old enough to retry
        std::erase_if(_failedAt, [&](const auto& f) { return now - f.second >= _settings.retryAfterFailureSeconds; });
    _failedAt[tile] = now;
    // The time is noted before this return, so failures that are not logged delay their retry too.
    if (_failing) return;
    _failing = true;
    Log::Warning("[TileMap] map tile " + tile.ToString() + " did not load (" + SecretMask::Masked(why, _token) +
                 "); the map shows its plain ground where tiles are missing");
}

LoadedTile* TileLoader::Find(const TileId& tile) { return _memory.Find(tile); }
const LoadedTile* TileLoader::Peek(const TileId& tile) const { return _memory.Peek(tile); }

// The order of the tests matters: a tile read from disk after a failed request still has its
// failure noted, yet is Ready.
TileLoadState TileLoader::State(const TileId& tile) const {
    if (_memory.Contains(tile)) return TileLoadState::Ready;
    if (IsInFlight(tile)) return TileLoadState::Loading;
    if (RecentlyFailed(tile)) return TileLoadState::Failed;
    return TileLoadState::Missing;
}

}  // namespace Engine
