#pragma once
// TestPng: small PNG images made in the test, for tile servers and image decoding.

#include <cstdint>
#include <string>

namespace Tests {

// A width × height PNG of one colour (0xRRGGBBAA), with a 1-pixel frame of `frame` when it
// differs, so a picture shows where one tile ends.
std::string SolidPng(int width, int height, std::uint32_t rgba, std::uint32_t frame = 0);

// A size × size tile of a made-up night map: dark blocks between lighter streets that run on
// across the tile's edges (the pattern follows the tile's place in the world at its zoom).
std::string StreetTilePng(int size, int tileX, int tileY);

// A valid PNG of width × height black pixels at one bit each: a few tens of kilobytes that
// decode to width × height × 4 bytes (16384² is 33 KB that would take 1 GiB).
std::string BlankOneBitPng(int width, int height);

// 16 bytes of a 16-bit PGM, one byte short of its two pixels: a format the decoder reads and no
// tile server sends.
std::string SixteenBitPgm();

}  // namespace Tests
