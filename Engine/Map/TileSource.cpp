/*
 * Checks a tile URL template once, then fills it in for each tile. Parse refuses a bad template
 * before handing out an object and prepares the encoded token and cache name, so Expand only
 * copies text and swaps placeholders, with no failure path. Each spells out the placeholders for
 * itself, so a new one must be added to both.
 */
#include "Engine/Map/TileSource.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "Engine/Web/PercentEncoding.h"

namespace Engine {

namespace {

// Parse's seen[] uses these indices: 0 to 2 are required, 3 is the token.
constexpr std::string_view Placeholders[] = {"{z}", "{x}", "{y}", "{token}"};

std::string HashName(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits, zero-padded, plus the terminator.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

Result<TileUrlTemplate> TileUrlTemplate::Parse(const TileSource& source) {
    const std::string& text = source.urlTemplate;
    using R = Result<TileUrlTemplate>;
    if (!text.starts_with("http://") && !text.starts_with("https://"))
        return R::Failure("the tile URL template is not an http or https address");
    bool seen[4] = {};
    // Every '{' must open a known placeholder, so "{{z}" fails at its first brace; a stray '}'
    // passes as plain text.
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        bool known = false;
        for (int i = 0; i < 4; ++i) {
            if (std::string_view(text).substr(open).starts_with(Placeholders[i])) {
                seen[i] = known = true;
                break;
            }
        }
        if (!known) return R::Failure("the tile URL template holds a placeholder other than {z}, {x}, {y} and {token}");
    }
    if (!seen[0] || !seen[1] || !seen[2]) return R::Failure("the tile URL template lacks {z}, {x} or {y}");
    if (seen[3] && source.token.empty()) return R::Failure("the tile URL template needs a token, and none is set");

    TileUrlTemplate parsed;
    parsed._template = text;
    parsed._encodedToken = PercentEncode(source.token);
    // Hashing the unfilled text means that a changed token leaves the key as it was.
    parsed._cacheKey = HashName(text);
    parsed._holdsToken = seen[3];
    return R::Success(std::move(parsed));
}

std::string TileUrlTemplate::Expand(const TileId& tile) const {
    std::string url;
    url.reserve(_template.size() + _encodedToken.size() + 24);
    for (std::size_t i = 0; i < _template.size();) {
        if (_template[i] == '{') {
            const std::string_view rest = std::string_view(_template).substr(i);
            if (rest.starts_with("{z}")) {
                url += std::to_string(tile.z), i += 3;
                continue;
            }
            if (rest.starts_with("{x}")) {
                url += std::to_string(tile.x), i += 3;
                continue;
            }
            if (rest.starts_with("{y}")) {
                url += std::to_string(tile.y), i += 3;
                continue;
            }
            if (rest.starts_with("{token}")) {
                // The scan moves on in the template, so inserted text is never itself searched for
                // placeholders.
                url += _encodedToken, i += 7;
                continue;
            }
        }
        url += _template[i++];
    }
    return url;
}

}  // namespace Engine
