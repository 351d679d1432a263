#include "Tests/Support/TestPng.h"

#include <stb_image_write.h>

#include <vector>

namespace Tests {

std::string SolidPng(int width, int height, std::uint32_t rgba, std::uint32_t frame) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = frame != 0 && (x == 0 || y == 0 || x == width - 1 || y == height - 1);
            const std::uint32_t c = edge ? frame : rgba;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c >> 24, p[1] = (c >> 16) & 0xFF, p[2] = (c >> 8) & 0xFF, p[3] = c & 0xFF;
        }
    }
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

}  // namespace Tests
