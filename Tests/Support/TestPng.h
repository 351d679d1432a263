#pragma once
// TestPng: small PNG images made in the test, for tile servers and image decoding.

#include <cstdint>
#include <string>

namespace Tests {

// A width × height PNG of one colour (0xRRGGBBAA), with a 1-pixel frame of `frame` when it
// differs, so a picture shows where one tile ends.
std::string SolidPng(int width, int height, std::uint32_t rgba, std::uint32_t frame = 0);

}  // namespace Tests
