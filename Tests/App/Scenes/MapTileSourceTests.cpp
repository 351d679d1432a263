// The map's tile source from the command line and the access token.
#include <gtest/gtest.h>

#include "App/Scenes/MapTileSource.h"

namespace {

using Orvanta::App::MapTileSource;

TEST(MapTileSourceTest, ATemplateWinsAndATokenAloneGivesTheServicesDarkTiles) {
    const auto own = MapTileSource("http://127.0.0.1:6/{z}/{x}/{y}.png?k={token}", "pk.abc");
    // The {token} placeholder is still in place: the source keeps template and token apart, and
    // they are joined only when a tile's address is expanded.
    EXPECT_EQ(own.urlTemplate, "http://127.0.0.1:6/{z}/{x}/{y}.png?k={token}");
    EXPECT_EQ(own.token, "pk.abc");

    const auto service = MapTileSource("", "pk.abc");
    EXPECT_EQ(service.urlTemplate, Orvanta::App::DefaultTileUrl);
    EXPECT_EQ(service.token, "pk.abc");
    EXPECT_FALSE(service.attribution.empty());
    auto parsed = Engine::TileUrlTemplate::Parse(service);
    ASSERT_TRUE(parsed);
    // The tile's 17, 70416 and 42985 become zoom, column and row in the path, and the token fills
    // the access_token parameter.
    EXPECT_EQ(parsed.Value().Expand({17, 70416, 42985}),
              "https://api.mapbox.com/styles/v1/mapbox/dark-v11/tiles/256/17/70416/42985@2x?access_token=pk.abc");
}

TEST(MapTileSourceTest, WithoutTemplateOrTokenTheMapIsOffline) {
    EXPECT_TRUE(MapTileSource("", "").IsOffline());
    // A token of nothing but blanks counts as no token.
    EXPECT_TRUE(MapTileSource("", "  \t").IsOffline());
    EXPECT_EQ(MapTileSource("http://127.0.0.1:6/{z}/{x}/{y}.png", " ").token, "");
}

}  // namespace
