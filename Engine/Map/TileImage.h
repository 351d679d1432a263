#pragma once
// TileImage: a map tile decoded to RGBA8 pixels (PNG or JPEG, by stb_image).
//
// Rows run from the top of the tile (north) down, as image files store them. The bytes come from
// a tile server or its copy on disk: they pass ImageBytes' checks (PNG or JPEG by signature, the
// header's size at most the source's tile size) before anything is decoded.

#include <cstdint>
#include <span>
#include <vector>

#include "Engine/Core/Result.h"

namespace Engine {

struct TileImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, top row first

    // Fails on anything that is not a whole PNG or JPEG of 1 … maxSide pixels a side: an error
    // page, a JSON answer, another image format, a truncated download, a picture too large.
    static Result<TileImage> Decode(std::span<const std::uint8_t> bytes, int maxSide);

    std::size_t Bytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }

    std::uint32_t PixelAt(int x, int y) const;  // 0xRRGGBBAA; (0, 0) is the top-left pixel
};

}  // namespace Engine
