/*
 * Checks a tile's encoded header, decodes the picture to RGBA8 and reads single pixels back as
 * packed integers.
 */
#include "Engine/Map/TileImage.h"

#include <stb_image.h>

#include <cstring>
#include <string>

#include "Engine/Render/ImageBytes.h"

namespace Engine {

Result<TileImage> TileImage::Decode(std::span<const std::uint8_t> bytes, int maxSide) {
    using R = Result<TileImage>;
    Result<ImageInfo> info = ImageBytes::Check(bytes, maxSide, maxSide);
    if (!info) return R::Failure(info.Error());
    const auto length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The final 4 forces four channels whatever the picture holds, so the copy below can count on
    // width × height × 4 bytes.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!pixels) return R::Failure("the tile image does not decode");
    TileImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return R::Success(std::move(image));
}

// x and y must lie inside the image. In a 256-pixel-wide tile, (1, 2) starts at byte (2 × 256 + 1)
// × 4 = 2052.
std::uint32_t TileImage::PixelAt(int x, int y) const {
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace Engine
