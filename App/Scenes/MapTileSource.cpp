/*
 * Chooses a tile source from two strings, and returns a default one when neither is usable.
 */
#include "App/Scenes/MapTileSource.h"

namespace Orvanta::App {

Engine::TileSource MapTileSource(const std::string& tileUrlOption, const std::string& accessToken) {
    // Blanks alone count as no token; a real token is passed on untrimmed.
    const bool hasToken = accessToken.find_first_not_of(" \t\r\n") != std::string::npos;
    if (!tileUrlOption.empty()) return {.urlTemplate = tileUrlOption, .token = hasToken ? accessToken : ""};
    if (hasToken) return {.urlTemplate = DefaultTileUrl, .token = accessToken, .attribution = DefaultTileAttribution};
    return {};
}

}  // namespace Orvanta::App
