/*
 * Identifies an encoded image by signature and header alone, so no pixels are decoded: Check runs
 * ReadInfo first and then holds the size it found against the caller's limits.
 */
#include "Engine/Render/ImageBytes.h"

#include <stb_image.h>

#include <algorithm>
#include <limits>
#include <string>

namespace Engine {

namespace {

constexpr std::uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t JpegSignature[] = {0xFF, 0xD8, 0xFF};

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    // The size test comes first because std::equal reads as many bytes as the signature has; input
    // shorter than that, empty included, simply does not match.
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

Result<ImageInfo> ImageBytes::ReadInfo(std::span<const std::uint8_t> bytes) {
    using R = Result<ImageInfo>;
    ImageInfo info;
    if (StartsWith(bytes, PngSignature))
        info.format = ImageFormat::Png;
    else if (StartsWith(bytes, JpegSignature))
        info.format = ImageFormat::Jpeg;
    else
        return R::Failure("not a PNG or JPEG image");
    // stb_image takes the length as an int, so a longer span has to be turned away before the cast
    // below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return R::Failure("the image is larger than 2 GB");
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &info.width, &info.height, &channels) ||
        info.width < 1 || info.height < 1)
        return R::Failure("the image's header does not read");
    return R::Success(info);
}

Result<ImageInfo> ImageBytes::Check(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight) {
    Result<ImageInfo> info = ReadInfo(bytes);
    if (!info) return info;
    const ImageInfo& i = info.Value();
    // Both limits are inclusive: with 512 x 512 allowed, 512 x 512 passes and 513 x 10 fails.
    if (i.width > maxWidth || i.height > maxHeight)
        return Result<ImageInfo>::Failure("the image is " + std::to_string(i.width) + " x " + std::to_string(i.height) +
                                          " pixels, more than " + std::to_string(maxWidth) + " x " +
                                          std::to_string(maxHeight));
    return info;
}

}  // namespace Engine
