/*
 * Packs glyphs in shelves from the bottom of one square texture and sprites in shelves from the
 * top, each packer checking the other's border. Get looks up a glyph and, on a miss, rasterises it
 * and asks Place for a cell; both ways of adding a sprite go through ReserveSprite. Places are
 * fixed at once, but pixels are written directly only after the texture has made them; until then
 * they wait in the pending lists that MakePixels replays. Changes raise a dirty flag that
 * texture() answers with one upload.
 */
#include "Engine/UI/GlyphAtlas.h"

#include <algorithm>
#include <functional>

#include "Engine/Core/Log.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Font.h"

namespace Engine {

namespace {
constexpr int Padding = 1;  // transparent gap so that bilinear sampling never bleeds
}

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.font);
    h = h * 31 + static_cast<size_t>(k.face);
    h = h * 31 + static_cast<size_t>(k.size);
    return h * 31 + k.glyph;
}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() {
    _texture = Texture2D::MadeOnFirstUse(Size, Size, [this](std::span<Color32> pixels) { MakePixels(pixels); });
    _texture->name = "Glyph Atlas";
    // Comes after the texture is created because Clear queries it. It also sets the first shelf
    // clear of the white block.
    Clear();
}

void GlyphAtlas::WipeGlyphArea(std::span<Color32> pixels, int spriteFloor) {
    // Transparent texels stay white instead of black: WriteGlyph sets only alpha and relies on
    // this colour, and filtering at a glyph's edge then fades coverage without darkening.
    std::fill(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(spriteFloor) * Size,
              Color32{255, 255, 255, 0});
    // whiteUV() is the corner where these four texels meet, so bilinear sampling there blends four
    // opaque white ones.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) pixels[static_cast<size_t>(y * Size + x)].a = 255;
}

void GlyphAtlas::WriteGlyph(std::span<Color32> pixels, const GlyphBitmap& bm, int x, int y) {
    // Bitmap rows run top to bottom; the atlas's row 0 is the bottom, so the glyph's top row
    // goes to the highest row of its cell.
    for (int row = 0; row < bm.height; ++row)
        for (int col = 0; col < bm.width; ++col)
            pixels[static_cast<size_t>((y + bm.height - 1 - row) * Size + x + col)].a =
                bm.alpha[static_cast<size_t>(row * bm.width + col)];
}

// Unlike WriteGlyph this does not flip: row 0 of the source goes to the lowest row of the place.
void GlyphAtlas::WriteSprite(std::span<Color32> pixels, const Color32* from, int w, int h, int x, int y) {
    for (int row = 0; row < h; ++row)
        std::copy_n(from + static_cast<std::ptrdiff_t>(row) * w, w,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * Size + x);
}

void GlyphAtlas::MakePixels(std::span<Color32> pixels) {
    // The same pixels as if every placement had been written at once: sprites lie above the
    // glyphs' area, and glyphs placed before the last wipe were dropped by it.
    WipeGlyphArea(pixels, Size);
    for (const PendingSprite& s : _pendingSprites) {
        if (s.encoded.empty()) {
            WriteSprite(pixels, s.pixels.data(), s.width, s.height, s.x, s.y);
            continue;
        }
        Texture2D decoded(0, 0);
        // The place was reserved from the stated size, and WriteSprite steps through the source by
        // that width, so a picture of another size must not be copied.
        if (!decoded.LoadImage(s.encoded) || decoded.width() != s.width || decoded.height() != s.height) {
            Log::Error("[GlyphAtlas] The picture of sprite '" + s.name + "' does not decode to the " +
                       std::to_string(s.width) + " x " + std::to_string(s.height) +
                       " its header gives; its place stays empty.");
            continue;
        }
        WriteSprite(pixels, decoded.GetPixels32().data(), s.width, s.height, s.x, s.y);
    }
    for (const PendingGlyph& g : _pendingGlyphs) WriteGlyph(pixels, g.bitmap, g.x, g.y);
    _pendingSprites = {};
    _pendingGlyphs = {};
}

void GlyphAtlas::Clear() {
    // Ends the life of every AtlasGlyph pointer that Get has returned.
    _glyphs.clear();
    // Sprites above the floor stay; the glyph area is wiped.
    if (_texture->pixelsMade())
        WipeGlyphArea(Pixels(), _spriteFloor);
    else
        _pendingGlyphs.clear();
    // The first glyph goes to (4, 0), and the next shelf starts at row 4 or higher, so no cell
    // covers the white block.
    _shelfX = 4;
    _shelfY = 0;
    _shelfHeight = 4;
    _dirty = true;
    ++_generation;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w > Size || h > Size) return false;
    // The new shelf sits on the tallest cell of the old one: at x = 2040 a cell 12 wide would
    // reach 2052, past 2048, so it starts again at x = 0.
    if (_shelfX + w > Size) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h > _spriteFloor) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

const AtlasGlyph* GlyphAtlas::Get(Font& font, int face, float pixelSize, uint32_t glyph) {
    // Sizes are kept in 64ths of a pixel, cut down to a whole number: 13.5 and 13.51 both give 864
    // and share one glyph.
    const Key key{&font, face, static_cast<int>(pixelSize * 64.0f), glyph};
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return &it->second;
    GlyphBitmap bm;
    if (!font.Rasterize(face, pixelSize, glyph, bm)) return nullptr;
    int x = 0, y = 0;
    // The padding lies right of and above the bitmap and is left out of the UVs. A 10 x 12 glyph
    // at (4, 0) takes an 11 x 13 cell, its uvMax is (14, 12) / 2048, and the next glyph starts at
    // x = 15.
    if (!Place(bm.width + Padding, bm.height + Padding, x, y)) {
        Log::Warning("[GlyphAtlas] Full; starting it again.");
        Clear();
        // Failing again means the cell does not fit even in the emptied glyph area.
        if (!Place(bm.width + Padding, bm.height + Padding, x, y)) return nullptr;
    }
    AtlasGlyph g;
    g.width = bm.width;
    g.height = bm.height;
    g.left = bm.left;
    g.top = bm.top;
    g.uvMin = glm::vec2(x, y) / static_cast<float>(Size);
    g.uvMax = glm::vec2(x + bm.width, y + bm.height) / static_cast<float>(Size);
    if (_texture->pixelsMade())
        WriteGlyph(Pixels(), bm, x, y);
    else
        _pendingGlyphs.push_back({std::move(bm), x, y});
    _dirty = true;
    // Later insertions do not move map elements, so this pointer holds until the next Clear.
    return &_glyphs.emplace(key, g).first->second;
}

bool GlyphAtlas::ReserveSprite(int w, int h, int& outX, int& outY) {
    constexpr int pad = 2;
    if (w <= 0 || h <= 0) return false;
    // Works on copies, so a refused sprite leaves the packer unchanged.
    int x = _spriteX, top = _spriteTop, shelf = _spriteShelfHeight;
    if (x + w + pad > Size) {
        top -= shelf;
        x = 0;
        shelf = 0;
    }
    const int bottom = top - (h + pad);
    // Never into the glyphs' shelves, and always leave them room.
    if (bottom < _shelfY + _shelfHeight || bottom < Size / 2) return false;
    _spriteX = x + w + pad;
    _spriteTop = top;
    _spriteShelfHeight = std::max(shelf, h + pad);
    // The floor is the lowest row of all shelves so far. A first 64 x 64 sprite takes 66 rows and
    // sets it to 1982; a 100 x 30 one beside it has its bottom at 2016 and leaves it there.
    _spriteFloor = std::min(_spriteFloor, bottom);
    outX = x;
    outY = bottom;
    _dirty = true;
    return true;
}

bool GlyphAtlas::AddSprite(const std::vector<Color32>& pixels, int w, int h, int& outX, int& outY) {
    // Negative sizes count as 0 so that the cast does not turn them into huge numbers;
    // ReserveSprite then refuses them.
    if (pixels.size() != static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0))) return false;
    if (!ReserveSprite(w, h, outX, outY)) return false;
    if (_texture->pixelsMade())
        WriteSprite(Pixels(), pixels.data(), w, h, outX, outY);
    else
        _pendingSprites.push_back({{}, pixels, {}, w, h, outX, outY});
    return true;
}

bool GlyphAtlas::AddEncodedSprite(std::string_view name, std::vector<uint8_t>&& encoded, int w, int h, int& outX,
                                  int& outY) {
    if (_texture->pixelsMade()) {
        // The atlas is in use: decode now, and take no place for a picture that does not decode.
        Texture2D decoded(0, 0);
        if (!decoded.LoadImage(encoded) || decoded.width() != w || decoded.height() != h) return false;
        if (!AddSprite(decoded.GetPixels32(), w, h, outX, outY)) return false;
        encoded = {};
        return true;
    }
    if (!ReserveSprite(w, h, outX, outY)) return false;
    // Moved only after a place is found, so the caller still has the bytes when this returns
    // false.
    std::vector<uint8_t> kept = std::move(encoded);
    kept.shrink_to_fit();
    _pendingSprites.push_back({std::string(name), {}, std::move(kept), w, h, outX, outY});
    return true;
}

const std::shared_ptr<Texture2D>& GlyphAtlas::texture() {
    if (_dirty) {
        _dirty = false;
        _texture->Apply();
    }
    return _texture;
}

}  // namespace Engine
