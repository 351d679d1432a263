#pragma once
// TileId: one tile of the Web-Mercator tile scheme, z/x/y as the tile servers name them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

struct TileId {
    int z = 0;
    int x = 0;  // 0 … 2^z − 1, east from the antimeridian
    int y = 0;  // 0 … 2^z − 1, south from the top edge

    bool operator==(const TileId&) const = default;

    bool IsValid() const {
        if (z < 0 || z > 30) return false;
        const std::int64_t n = std::int64_t{1} << z;
        return x >= 0 && y >= 0 && x < n && y < n;
    }
    // The tile of zoom z − 1 that contains this one (itself at zoom 0).
    TileId Parent() const { return z == 0 ? *this : TileId{z - 1, x >> 1, y >> 1}; }
    std::string ToString() const {  // "z/x/y"
        return std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
    }
};

struct TileIdHash {
    std::size_t operator()(const TileId& t) const {
        const std::uint64_t packed = (std::uint64_t(std::uint32_t(t.z)) << 58) ^
                                     (std::uint64_t(std::uint32_t(t.x)) << 29) ^ std::uint64_t(std::uint32_t(t.y));
        return std::hash<std::uint64_t>{}(packed);
    }
};

}  // namespace Engine
