#pragma once
// TileImage: a map tile decoded to RGBA8 pixels (PNG or JPEG, by stb_image).
//
// Rows run from the top of the tile (north) down, as image files store them.

#include <cstdint>
#include <span>
#include <vector>

#include "Engine/Core/Result.h"

namespace Engine {

struct TileImage {
    static constexpr int MaxSide = 4096;  // a larger image is no tile

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, top row first

    // Fails on anything that is not a whole PNG or JPEG of 1 … MaxSide pixels a side: an error
    // page, a JSON answer, a truncated download.
    static Result<TileImage> Decode(std::span<const std::uint8_t> bytes);

    std::uint32_t PixelAt(int x, int y) const;  // 0xRRGGBBAA; (0, 0) is the top-left pixel
};

}  // namespace Engine
