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

}  // namespace Tests
