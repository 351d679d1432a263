// Tile URL templates: tiles named by z/x/y, the token percent-encoded, bad templates refused
// without quoting them (they may carry a key).
#include <gtest/gtest.h>

#include <string>

#include "Engine/Map/TileSource.h"
#include "Engine/Web/PercentEncoding.h"

namespace {

using Engine::TileId;
using Engine::TileSource;
using Engine::TileUrlTemplate;

// Checks how a TileSource becomes usable tile addresses and cache keys. Parse either yields a
// template or an error text, so a caller tests the result before reading Value() or Error().
// Expand then fills in the tile numbers, as often as a placeholder occurs, and puts the token in
// percent-encoded; CacheKey names the template without depending on the token.
TEST(TileSourceTest, ExpandsTheTileAndThePercentEncodedToken) {
    const TileSource source{.urlTemplate = "https://tiles.example/v1/{z}/{x}/{y}@2x?access_token={token}&z={z}",
                            .token = "pk.a b/c+d=&e%"};
    auto parsed = TileUrlTemplate::Parse(source);
    ASSERT_TRUE(parsed) << parsed.Error();
    EXPECT_EQ(parsed.Value().Expand({17, 70416, 42985}),
              "https://tiles.example/v1/17/70416/42985@2x?access_token=pk.a%20b%2Fc%2Bd%3D%26e%25&z=17");
}

TEST(TileSourceTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(Engine::PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(Engine::PercentEncode("?#&= /"), "%3F%23%26%3D%20%2F");
    // The encoder works on bytes, not characters: this one letter is two bytes in UTF-8 and gives
    // two escapes.
    EXPECT_EQ(Engine::PercentEncode("\xC3\xA9"), "%C3%A9");
    // The length is passed because a plain C string would end at the zero byte and leave nothing
    // to encode.
    EXPECT_EQ(Engine::PercentEncode(std::string("\0\n", 2)), "%00%0A");
}

TEST(TileSourceTest, RefusesBadTemplatesWithoutQuotingThem) {
    struct Case {
        TileSource source;
        const char* why;
    };
    const Case cases[] = {
        {{.urlTemplate = "ftp://secret-key-123/{z}/{x}/{y}"}, "not an http or https address"},
        {{.urlTemplate = "file:///secret-key-123/{z}/{x}/{y}"}, "not an http or https address"},
        {{.urlTemplate = "https://h/secret-key-123/{z}/{x}.png"}, "lacks {z}, {x} or {y}"},
        {{.urlTemplate = "https://h/secret-key-123/{z}/{x}/{y}/{s}"}, "placeholder other than"},
        {{.urlTemplate = "https://h/secret-key-123/{z}/{x}/{y}?t={token}"}, "needs a token"},
    };
    for (const auto& c : cases) {
        auto parsed = TileUrlTemplate::Parse(c.source);
        ASSERT_FALSE(parsed) << c.why;
        // The error must name the reason, and the next check makes sure that the marker found in
        // each address is not repeated in it.
        EXPECT_NE(parsed.Error().find(c.why), std::string::npos) << parsed.Error();
        EXPECT_EQ(parsed.Error().find("secret-key-123"), std::string::npos) << parsed.Error();
    }
}

TEST(TileSourceTest, CacheKeysDifferPerTemplateAndHoldNoToken) {
    const TileSource a{.urlTemplate = "https://h/a/{z}/{x}/{y}?k={token}", .token = "tok1"};
    const TileSource sameWithOtherToken{.urlTemplate = a.urlTemplate, .token = "tok2"};
    const TileSource b{.urlTemplate = "https://h/b/{z}/{x}/{y}?k={token}", .token = "tok1"};
    // The key is stored in a string of its own, since the parsed template is a temporary that ends
    // with this statement.
    const std::string keyA = TileUrlTemplate::Parse(a).Value().CacheKey();
    EXPECT_EQ(keyA.size(), 16u);
    // A changed token must give the same key, so tiles stored under the old token can still be
    // found.
    EXPECT_EQ(keyA, TileUrlTemplate::Parse(sameWithOtherToken).Value().CacheKey());
    EXPECT_NE(keyA, TileUrlTemplate::Parse(b).Value().CacheKey());
    EXPECT_TRUE(TileSource{}.IsOffline());
}

}  // namespace
