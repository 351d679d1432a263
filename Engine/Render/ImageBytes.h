#pragma once
// ImageBytes: what an image from outside (a server's answer, a file) is before it is decoded.
//
// Only PNG and JPEG reach the decoder, recognised by their signatures: the decoder reads other
// formats too (PGM, BMP, GIF, …), and those are neither asked for nor needed. The picture's
// size is read from the header and checked against what the caller asked for before any pixel
// memory is taken, so that a small file claiming a huge picture costs nothing.

#include <cstdint>
#include <span>

#include "Engine/Core/Result.h"

namespace Engine {

enum class ImageFormat { Png, Jpeg };

struct ImageInfo {
    ImageFormat format = ImageFormat::Png;
    int width = 0;
    int height = 0;
};

class ImageBytes {
public:
    // What the header says; fails when the bytes are not PNG or JPEG or the header does not read.
    static Result<ImageInfo> ReadInfo(std::span<const std::uint8_t> bytes);
    // The same, and fails, naming the size, when the picture is wider than maxWidth or taller
    // than maxHeight.
    static Result<ImageInfo> Check(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight);
};

}  // namespace Engine
