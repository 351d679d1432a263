/*
 * Builds test images in memory and returns their file bytes as strings. The two colour pictures
 * are filled as tightly packed 8-bit RGBA and go through the library's PNG writer. The one-bit
 * picture is put together chunk by chunk here, because that writer only takes 8-bit channels.
 * Nothing is kept between calls, so equal arguments give equal bytes.
 */
#include "Tests/Support/TestPng.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <vector>

// The encoder's own deflate, exported by the library beside its PNG writer.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace Tests {

namespace {

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // The negated low bit is all ones or zero, so the polynomial is mixed in only when a one
        // is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum also covers the type; an empty chunk still
// carries both.
void PutChunk(std::string& png, const char* type, const std::string& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    PutBigEndian(png, Crc32(typed));
}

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
            // Pixel positions run on across tiles, so streets meet at tile borders. With size 256,
            // tile 1 starts at X = 256 and its first upright street is at i = 32, where X = 288.
            const long long X = static_cast<long long>(tileX) * size + i, Y = static_cast<long long>(tileY) * size + j;
            std::uint8_t r = 24, g = 27, b = 33;  // blocks
            const bool street = X % 96 < 4 || Y % 128 < 4;
            const bool avenue = X % 480 < 10 || (X + Y) % 700 < 9;
            const bool park = (X / 288 + Y / 384) % 7 == 3 && !street;
            // Later colours win: an avenue paints over a street.
            if (park) r = 22, g = 36, b = 30;
            if (street) r = 48, g = 52, b = 60;
            if (avenue) r = 70, g = 74, b = 84;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(j) * size + i) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    }
    return EncodePng(size, size, pixels);
}

// Colours are packed with red in the top byte, so 0xFF0000FF is opaque red. A `frame` of 0 means
// no border.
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
    return EncodePng(width, height, pixels);
}

std::string BlankOneBitPng(int width, int height) {
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
    // Each row: its filter byte (none) and its bits, all zero.
    std::vector<unsigned char> rows(static_cast<std::size_t>(height) * (1 + (static_cast<std::size_t>(width) + 7) / 8));
    // Rows are padded to whole bytes: width 10 takes 1 + 2 bytes.
    int compressedSize = 0;
    unsigned char* compressed = stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &compressedSize, 8);
    const std::string data(reinterpret_cast<const char*>(compressed), static_cast<std::size_t>(compressedSize));
    // The encoder allocated this buffer, and `data` already holds a copy.
    free(compressed);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", data);
    PutChunk(png, "IEND", "");
    return png;
}

std::string SixteenBitPgm() { return std::string("P5\n2 1\n65535\n\x12\x34\x56", 16); }

}  // namespace Tests
