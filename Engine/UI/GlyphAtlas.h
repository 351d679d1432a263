#pragma once
// GlyphAtlas: one texture holding every glyph that texts have drawn, white with the glyph's
// coverage in alpha, packed in shelves, and the small sprites of the UI (icons, panels), packed
// from the top down, so that texts, plain shapes and sprites draw in few batches. A glyph is rasterised once per font
// face and pixel size. When the atlas is full it is cleared and its generation advances, which makes every text rebuild
// its mesh on the next draw (glyphs in use then come back). A 2 x 2 white block at the origin serves underlines and
// strikethroughs.
//
// Its 16 MB of pixels are made when something first reads or draws them (a headless job never
// does): until then the sprites and glyphs placed are kept aside and written in then.

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Render/Color.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Font.h"

namespace Engine {

struct AtlasGlyph {
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    int width = 0, height = 0;  // pixels
    int left = 0, top = 0;      // bearing
};

class GlyphAtlas {
public:
    static constexpr int Size = 2048;
    static GlyphAtlas& Shared();

    // The glyph's place in the atlas, rasterising it when new; null when it cannot be drawn.
    const AtlasGlyph* Get(Font& font, int face, float pixelSize, uint32_t glyph);
    // Copies a sprite's pixels into the atlas for good; false when it does not fit (it then keeps
    // its own texture). `out` is the place in atlas pixels, origin bottom-left.
    bool AddSprite(const std::vector<Color32>& pixels, int width, int height, int& outX, int& outY);
    // The same for a picture file's bytes whose header gives `width` x `height`: until the atlas's
    // own pixels are made the bytes are kept (a fraction of the pixels' size) and decoded only
    // then, so a job that never draws never decodes. Takes the bytes only when it returns true;
    // false also when the atlas's pixels exist and the bytes do not decode to that size.
    bool AddEncodedSprite(std::string_view name, std::vector<uint8_t>&& encoded, int width, int height, int& outX,
                          int& outY);
    glm::vec2 whiteUV() const { return glm::vec2(1.0f / Size, 1.0f / Size); }
    const std::shared_ptr<Texture2D>& texture();  // uploads pending glyphs first
    uint64_t generation() const { return _generation; }

private:
    GlyphAtlas();
    void Clear();
    bool Place(int w, int h, int& x, int& y);
    bool ReserveSprite(int w, int h, int& outX, int& outY);
    // The texture's own pixels, written in place (one copy of the atlas, uploaded when drawn).
    std::span<Color32> Pixels() { return _texture->GetPixelData(); }
    // Fills the pixels when they are first made: the empty atlas, then what was placed before.
    void MakePixels(std::span<Color32> pixels);
    static void WipeGlyphArea(std::span<Color32> pixels, int spriteFloor);
    static void WriteGlyph(std::span<Color32> pixels, const GlyphBitmap& bm, int x, int y);
    static void WriteSprite(std::span<Color32> pixels, const Color32* from, int w, int h, int x, int y);

    struct PendingSprite {
        std::string name;             // for the log, when `encoded` does not decode
        std::vector<Color32> pixels;  // empty when `encoded` holds them
        std::vector<uint8_t> encoded;
        int width, height, x, y;
    };
    struct PendingGlyph {
        GlyphBitmap bitmap;
        int x, y;
    };
    std::vector<PendingSprite> _pendingSprites;
    std::vector<PendingGlyph> _pendingGlyphs;

    struct Key {
        const Font* font;
        int face;
        int size;  // pixel size x 64
        uint32_t glyph;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, AtlasGlyph, KeyHash> _glyphs;
    std::shared_ptr<Texture2D> _texture;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    // Sprites fill shelves from the top row down; glyphs stay below `_spriteFloor`.
    int _spriteX = 0, _spriteTop = Size, _spriteShelfHeight = 0, _spriteFloor = Size;
    bool _dirty = true;
    uint64_t _generation = 1;
};

}  // namespace Engine
