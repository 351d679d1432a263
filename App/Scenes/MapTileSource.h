#pragma once
// MapTileSource: where the map's tiles come from, as the command line and the secrets say.
//
// `--tile-url TEMPLATE` wins; its {token}, if any, is the map service's access token. Without
// it, the map service's dark raster tiles (512-pixel pictures of 256-pixel tiles, for a screen
// of about 1080 pixels across) when an access token is set; with neither, the offline ground.

#include <string>

#include "Engine/Map/TileSource.h"

namespace Orvanta::App {

inline constexpr const char* DefaultTileUrl =
    "https://api.mapbox.com/styles/v1/mapbox/dark-v11/tiles/256/{z}/{x}/{y}@2x?access_token={token}";
inline constexpr const char* DefaultTileAttribution = "© Mapbox © OpenStreetMap";

// `accessToken` may be empty or blank (no token).
Engine::TileSource MapTileSource(const std::string& tileUrlOption, const std::string& accessToken);

}  // namespace Orvanta::App
