/*
 * Paints RGBA pixels into a buffer in memory and returns them encoded as PNG bytes in a string,
 * with no file involved. Both painters fill rows from the top, four bytes a pixel and no padding
 * between rows, because the shared encoder passes width * 4 as the stride.
 */
#include "Tests/Support/TestPng.h"

#include <stb_image_write.h>

#include <vector>

namespace Tests {

namespace {

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& pixels) {
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

}  // namespace

std::string StreetTilePng(int size, int tileX, int tileY) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            // The pattern follows world pixels, not tile pixels, so neighbouring tiles join: with
            // size 256, column 32 of tile 1 is X = 288, a multiple of 96, where a street begins.
            const long long X = static_cast<long long>(tileX) * size + i, Y = static_cast<long long>(tileY) * size + j;
            std::uint8_t r = 24, g = 27, b = 33;  // blocks
            const bool street = X % 96 < 4 || Y % 128 < 4;
            const bool avenue = X % 480 < 10 || (X + Y) % 700 < 9;
            const bool park = (X / 288 + Y / 384) % 7 == 3 && !street;
            if (park) r = 22, g = 36, b = 30;
            if (street) r = 48, g = 52, b = 60;
            // Set last, so an avenue paints over streets and parks.
            if (avenue) r = 70, g = 74, b = 84;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(j) * size + i) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    }
    return EncodePng(size, size, pixels);
}

std::string SolidPng(int width, int height, std::uint32_t rgba, std::uint32_t frame) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A frame of 0 means no frame, so fully transparent black cannot be a frame colour.
            const bool edge = frame != 0 && (x == 0 || y == 0 || x == width - 1 || y == height - 1);
            const std::uint32_t c = edge ? frame : rgba;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c >> 24, p[1] = (c >> 16) & 0xFF, p[2] = (c >> 8) & 0xFF, p[3] = c & 0xFF;
        }
    }
    return EncodePng(width, height, pixels);
}

}  // namespace Tests
