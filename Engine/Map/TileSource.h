#pragma once
// TileSource: where the map's raster tiles come from.
//
// A URL template names the tile with "{z}", "{x}" and "{y}", and may hold "{token}", which is
// replaced by the access token, percent-encoded. The token, and the template itself (it may
// carry a key of its own), are secrets: neither ever appears in a log line, an error text or a
// file name. A source without a template is the offline ground: no tile is ever requested.

#include <optional>
#include <string>

#include "Engine/Core/Result.h"
#include "Engine/Map/TileId.h"

namespace Engine {

struct TileSource {
    std::string urlTemplate;  // empty: offline
    std::string token;        // fills "{token}"
    std::string attribution;  // drawn on the map whenever tiles of this source are shown
    int tileSize = 512;       // pixels a side of the source's tiles; a larger image is refused

    bool IsOffline() const { return urlTemplate.empty(); }
};

// A checked template, ready to name tiles.
class TileUrlTemplate {
public:
    // Fails, with a text that quotes nothing of the template, when it is not an http(s) URL,
    // lacks one of {z}, {x}, {y}, holds another "{...}" placeholder, or holds {token} while
    // the token is empty.
    static Result<TileUrlTemplate> Parse(const TileSource& source);

    std::string Expand(const TileId& tile) const;    // the tile's URL: a secret, never to be logged
    bool HoldsToken() const { return _holdsToken; }  // "{token}" is in the template

    // A short name of the template (a hash of it with the token unfilled) for the disk cache,
    // so tiles of different styles or servers never mix and the name gives nothing away.
    const std::string& CacheKey() const { return _cacheKey; }

private:
    TileUrlTemplate() = default;

    std::string _template;
    std::string _encodedToken;
    std::string _cacheKey;
    bool _holdsToken = false;
};

}  // namespace Engine
