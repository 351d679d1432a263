#pragma once
// Font: a type family with weights 100 to 900 and italics, shaped and rasterised on demand.
//
// The default family is Inter from the Debian package fonts-inter, found at run time in the
// package's install folder (DejaVu Sans stands in when Inter is missing, with one warning).
// A weight the family lacks takes the nearest one it has. Text is UTF-8 throughout; shaping
// (kerning, ligatures) is HarfBuzz's, rasterising FreeType's with light hinting. Glyphs land in
// one shared atlas texture (GlyphAtlas) at the exact pixel size they are drawn at.
// Backend types stay inside Font.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class FontWeight {
    Thin = 100,
    ExtraLight = 200,
    Light = 300,
    Regular = 400,
    Medium = 500,
    SemiBold = 600,
    Bold = 700,
    Heavy = 800,
    Black = 900
};

// Style flags of a text; the values are bits and combine with |.
enum class FontStyles : uint32_t {
    Normal = 0,
    Bold = 1,
    Italic = 2,
    Underline = 4,
    LowerCase = 8,
    UpperCase = 16,
    Strikethrough = 64
};
constexpr FontStyles operator|(FontStyles a, FontStyles b) { return FontStyles(uint32_t(a) | uint32_t(b)); }
constexpr bool HasStyle(FontStyles set, FontStyles flag) { return (uint32_t(set) & uint32_t(flag)) != 0; }

struct ShapedGlyph {
    uint32_t glyph = 0;    // glyph index in the face; 0 is the font's "missing" box
    uint32_t cluster = 0;  // byte offset of the character in the shaped text
    float advance = 0.0f;  // pixels
    float xOffset = 0.0f, yOffset = 0.0f;
};

struct FontMetrics {
    float ascender = 0.0f;   // pixels above the baseline
    float descender = 0.0f;  // pixels below it (negative)
    float lineHeight = 0.0f;
    float underlinePosition = 0.0f;  // below the baseline (negative)
    float underlineThickness = 1.0f;
};

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;       // bearing from the pen position, pixels (top: up)
    std::vector<uint8_t> alpha;  // rows top to bottom
};

class Font {
public:
    // The shared default family; null only when no font file at all is found (logged once).
    static std::shared_ptr<Font> Default();
    // A family from explicit files, weight by weight (tests, other families).
    struct FaceFile {
        FontWeight weight;
        bool italic;
        std::string path;
    };
    static std::shared_ptr<Font> FromFiles(std::string family, std::vector<FaceFile> files);
    ~Font();

    const std::string& family() const { return _family; }
    // Which face a weight and slant map to (an index into the family's faces).
    int FaceFor(FontWeight weight, bool italic) const;
    const std::string& FacePath(int face) const;

    // Shapes one line of UTF-8 text at a pixel size into `out` (cleared first).
    void Shape(int face, float pixelSize, std::string_view utf8, std::vector<ShapedGlyph>& out);
    FontMetrics Metrics(int face, float pixelSize);
    bool Rasterize(int face, float pixelSize, uint32_t glyph, GlyphBitmap& out);
    uint32_t GlyphFor(int face, char32_t codepoint);  // 0 when the face lacks it

    struct Impl;

private:
    Font() = default;
    std::string _family;
    std::vector<FaceFile> _files;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
