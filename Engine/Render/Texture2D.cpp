/*
 * Holds an RGBA image on the CPU and converts it from and to image file bytes. Pixel access goes
 * through Pixels(), which first runs a pending make function; operations that replace the whole
 * image drop that function so it cannot overwrite the new content later. Resizing, loading and
 * destroying raise _version themselves, while the pixel setters leave that to Apply. Rows are
 * flipped both on loading and on encoding.
 */
#include "Engine/Render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Engine/Render/ImageBytes.h"

namespace Engine {

namespace {

// Row 0 at the bottom in memory; image files start at the top.
std::vector<Color32> FlipRows(std::span<const Color32> pixels, int width, int height) {
    // The flip is its own inverse, so one function serves both directions. With height 3, output
    // rows 0, 1, 2 come from input rows 2, 1, 0. The span must hold width * height pixels.
    std::vector<Color32> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * width], &pixels[static_cast<size_t>(height - 1 - y) * width],
                    static_cast<size_t>(width) * sizeof(Color32));
    return flipped;
}

std::vector<uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels) {
    std::vector<uint8_t> out;
    // An empty result stands for failure, which is how WritePng reads it.
    if (width <= 0 || height <= 0) return out;
    const std::vector<Color32> topDown = FlipRows(pixels, width, height);
    // The callback is a plain C function pointer and cannot capture, so the output vector travels
    // as the context argument. The last argument is the row stride in bytes, at 4 bytes a pixel.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            const auto* p = static_cast<const uint8_t*>(data);
            bytes->insert(bytes->end(), p, p + size);
        },
        &out, width, height, 4, topDown.data(), width * 4);
    return out;
}

}  // namespace

Texture2D::Texture2D(int width, int height, bool mipChain) : _mipChain(mipChain) { Reinitialize(width, height); }

Texture2D::~Texture2D() { detail::ReleaseTextureHandles(_gpu); }

std::shared_ptr<Texture2D> Texture2D::MadeOnFirstUse(int width, int height,
                                                     std::function<void(std::span<Color32>)> make) {
    // Constructed at 0 x 0 so that no pixels are allocated. The real size is set directly
    // afterwards, so width() and height() are right while _pixels is still empty.
    auto texture = std::make_shared<Texture2D>(0, 0);
    texture->_width = std::max(0, width);
    texture->_height = std::max(0, height);
    texture->_make = std::move(make);
    return texture;
}

void Texture2D::MakePixels() const {
    // Taken out first, so that `make` may read the texture itself without coming back here.
    const std::function<void(std::span<Color32>)> make = std::move(_make);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; Pixels()
    // and pixelsMade() both test it.
    _make = nullptr;
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), Color32{});
    if (make) make(_pixels);
}

void Texture2D::Reinitialize(int width, int height) {
    _make = nullptr;
    _width = std::max(0, width);
    _height = std::max(0, height);
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), Color32{});
    // A destroyed texture becomes usable again here, as it does after a successful LoadImage.
    _destroyed = false;
    ++_version;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    // Runs a pending make first. Otherwise _pixels would still be empty and input of the right
    // size would be refused.
    Pixels();
    if (pixels.size() != _pixels.size()) {
        Log::Error("[Texture2D] SetPixels32 needs " + std::to_string(_pixels.size()) + " pixels, got " +
                   std::to_string(pixels.size()) + ".");
        return;
    }
    std::copy(pixels.begin(), pixels.end(), _pixels.begin());
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    // Tested before Pixels(), so a write outside the image does not trigger a pending make.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    Pixels()[static_cast<size_t>(y) * _width + x] = Color32::FromColor(color);
}

Color Texture2D::GetPixel(int x, int y) const {
    // Must precede the clamps, whose upper bound would be -1 for an empty image. The call also
    // makes pending pixels, so _pixels can be read directly below.
    if (Pixels().empty()) return Color::clear();
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _pixels[static_cast<size_t>(y) * _width + x].ToColor();
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, int maxWidth, int maxHeight) {
    if (!ImageBytes::Check(bytes, maxWidth, maxHeight)) return false;
    int w = 0, h = 0, channels = 0;
    // NOTE: stb's flip flag is global state; flip here instead.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    // No member has changed up to here, so a failed decode leaves the texture as it was.
    if (!data) return false;
    _make = nullptr;
    _width = w;
    _height = h;
    // The decoder was asked for 4 channels, so the data is RGBA whatever the file held. The span
    // only views the decoder's buffer, which must stay alive until FlipRows has copied it.
    const std::span<const Color32> topDown(reinterpret_cast<const Color32*>(data), static_cast<size_t>(w) * h);
    _pixels = FlipRows(topDown, w, h);
    stbi_image_free(data);
    _destroyed = false;
    ++_version;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const { return EncodePng(_width, _height, Pixels()); }

// The object itself remains as a 0 x 0 texture, for which GetPixel returns the clear colour.
void Texture2D::Destroy() {
    detail::ReleaseTextureHandles(_gpu);
    _make = nullptr;
    _pixels.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    _pixels.shrink_to_fit();
    _width = _height = 0;
    _destroyed = true;
    ++_version;
}

// The static pointer keeps the texture alive for the rest of the process. All callers get the same
// object, so changing its pixels would affect every user.
const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> texture = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->name = "white";
        t->SetPixel(0, 0, Color::white());
        return t;
    }();
    return texture;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> texture = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->name = "black";
        t->SetPixel(0, 0, Color::black());
        return t;
    }();
    return texture;
}

bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels) {
    const std::vector<uint8_t> png = EncodePng(width, height, pixels);
    // Catches a zero or negative size as well as a failed encode, before the path is touched.
    if (png.empty()) {
        Log::Error("[ScreenCapture] Could not encode a " + std::to_string(width) + " x " + std::to_string(height) +
                   " image.");
        return false;
    }
    // The atomic write takes the bytes as they are.
    const Status written =
        FileIO::WriteAllText(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (!written) {
        Log::Error("[ScreenCapture] Could not write '" + path + "': " + written.Error());
        return false;
    }
    return true;
}

}  // namespace Engine
