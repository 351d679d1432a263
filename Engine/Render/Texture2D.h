#pragma once
// Texture2D: an 8-bit RGBA image that materials sample, with its pixels kept on the CPU side.
//
// Rows are stored bottom-up: row 0 is the bottom of the image, as the GPU samples it, so
// pixel (x, y) sits at index y * width + x with y growing upwards. Pixel changes are uploaded
// by Apply(). Textures are shared assets (std::shared_ptr); Destroy() frees the pixels and the
// GPU copy at once, for a component that owns a texture and replaces it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Render/Color.h"
#include "Engine/Render/GpuHandles.h"

namespace Engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D {
public:
    Texture2D(int width, int height, bool mipChain = false);
    // A texture of this size whose pixels are made only when something first reads, writes or
    // uploads them: `make` is then given them, transparent black, to fill. A large texture that
    // a process may never draw (a headless job) costs no memory until then.
    static std::shared_ptr<Texture2D> MadeOnFirstUse(int width, int height,
                                                     std::function<void(std::span<Color32>)> make);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;
    ~Texture2D();

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    int width() const { return _width; }
    int height() const { return _height; }
    bool mipChain() const { return _mipChain; }
    bool destroyed() const { return _destroyed; }

    const std::vector<Color32>& GetPixels32() const { return Pixels(); }
    // The pixels themselves, to change in place (row 0 at the bottom); Apply uploads them.
    std::span<Color32> GetPixelData() { return Pixels(); }
    // False while the pixels of a texture made on first use are still to be made.
    bool pixelsMade() const { return !_make; }
    // Needs exactly width * height pixels (else an error is logged and nothing changes).
    void SetPixels32(std::span<const Color32> pixels);
    void SetPixel(int x, int y, const Color& color);  // outside the image: ignored
    Color GetPixel(int x, int y) const;               // outside: clamped to the edge
    // Uploads the pixels on next use (a texture made or loaded is uploaded without it).
    void Apply() { ++_version; }
    // Changes the size; the pixels become transparent black.
    void Reinitialize(int width, int height);

    static constexpr int MaxImageSide = 8192;  // what LoadImage takes unless told less

    // Decodes PNG or JPEG bytes into this texture, resizing it. False (and unchanged) when the
    // bytes are not a PNG or JPEG (by their signature) or the header claims more than maxWidth
    // × maxHeight pixels (checked before decoding: nothing is allocated for a lying header).
    bool LoadImage(std::span<const uint8_t> bytes, int maxWidth = MaxImageSide, int maxHeight = MaxImageSide);
    // PNG bytes of the pixels, top row first as image files store them.
    std::vector<uint8_t> EncodeToPNG() const;

    void Destroy();

    // A 1 x 1 texture of the colour, shared (white is the default of every texture property).
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& blackTexture();

    uint64_t version() const { return _version; }

private:
    friend class RenderBackend;
    int _width = 0, _height = 0;
    bool _mipChain = false;
    bool _destroyed = false;
    const std::vector<Color32>& Pixels() const {
        if (_make) MakePixels();
        return _pixels;
    }
    std::vector<Color32>& Pixels() {
        if (_make) MakePixels();
        return _pixels;
    }
    void MakePixels() const;

    // Mutable: pixels made on first use are made by the first reader too.
    mutable std::vector<Color32> _pixels;
    mutable std::function<void(std::span<Color32>)> _make;
    uint64_t _version = 1;
    mutable detail::GpuHandles _gpu;
};

// Writes 8-bit RGBA pixels (row 0 at the bottom) to a PNG file; false with a logged error on failure.
bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels);

}  // namespace Engine
