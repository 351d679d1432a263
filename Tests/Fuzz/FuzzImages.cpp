// Fuzzes the checks that every image from outside passes: any bytes as a tile server's answer
// (TileImage::Decode with the default tiles' 512 a side) and as the static-image service's answer
// (Texture2D::LoadImage with the size the overview asks for).
//
// Checked beyond "no crash": only bytes with a PNG or JPEG signature are accepted, and what is
// accepted is at most the size allowed, with exactly its pixels.

#include <cstdint>
#include <span>

#include "Engine/Map/TileImage.h"
#include "Engine/Render/ImageBytes.h"
#include "Engine/Render/Texture2D.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetPrintEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto info = Engine::ImageBytes::ReadInfo(bytes);
    const bool signed_ = size >= 3 && ((data[0] == 0x89 && size >= 8 && data[1] == 'P') ||
                                       (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF));
    ORVANTA_FUZZ_CHECK(!info || signed_);

    const auto tile = Engine::TileImage::Decode(bytes, 512);
    if (tile) {
        ORVANTA_FUZZ_CHECK(info);
        const Engine::TileImage& image = tile.Value();
        ORVANTA_FUZZ_CHECK(image.width >= 1 && image.width <= 512 && image.height >= 1 && image.height <= 512);
        ORVANTA_FUZZ_CHECK(image.rgba.size() == image.Bytes());
    }

    Engine::Texture2D overview(2, 2);
    if (overview.LoadImage(bytes, 460, 1024)) {
        ORVANTA_FUZZ_CHECK(info);
        ORVANTA_FUZZ_CHECK(overview.width() >= 1 && overview.width() <= 460);
        ORVANTA_FUZZ_CHECK(overview.height() >= 1 && overview.height() <= 1024);
        ORVANTA_FUZZ_CHECK(overview.GetPixels32().size() ==
                           static_cast<std::size_t>(overview.width()) * static_cast<std::size_t>(overview.height()));
    } else {
        ORVANTA_FUZZ_CHECK(overview.width() == 2 && overview.height() == 2);  // unchanged
    }
    return 0;
}
