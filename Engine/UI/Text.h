#pragma once
// Text: a UTF-8 label drawn with a Font, laid out inside the element's rectangle.
//
// Size is in canvas units and is rasterised at size x the canvas's scale factor pixels, so
// text stays sharp at any scale. Weight (100 to 900) and the style flags (italic, underline,
// strikethrough, upper case, lower case) choose the face and decorate the lines. Word wrapping
// breaks at spaces (a word longer than the line breaks between characters); "\n" always breaks.
// Overflow draws every line; Truncate drops the lines that do not fit the rectangle's height;
// Ellipsis also ends the last kept line with "…". Line spacing multiplies the font's line
// height. A character the font lacks draws a hollow box.
//
// As a layout element it reports its preferred width (the widest line unwrapped) and its
// preferred height (the lines wrapped at the rectangle's current width).

#include <memory>
#include <string>
#include <vector>

#include "Engine/UI/Font.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/LayoutInterfaces.h"

namespace Engine {

enum class TextOverflow { Overflow, Truncate, Ellipsis };

class Text : public Graphic, public ILayoutElement {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string_view value);
    const std::shared_ptr<Font>& font() const { return _font; }
    void SetFont(std::shared_ptr<Font> font);
    float fontSize() const { return _fontSize; }
    void SetFontSize(float value);
    FontWeight fontWeight() const { return _fontWeight; }
    void SetFontWeight(FontWeight value);
    FontStyles fontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyles value);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor value);
    bool enableWordWrapping() const { return _wrap; }
    void SetEnableWordWrapping(bool value);
    TextOverflow overflowMode() const { return _overflow; }
    void SetOverflowMode(TextOverflow value);
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float value);
    // Extra space after every character, in canvas units (letter-spaced capitals).
    float characterSpacing() const { return _characterSpacing; }
    void SetCharacterSpacing(float value);

    // The text as drawn (after the case flags).
    const std::string& displayText();
    // Glyphs of the shaped text that are the font's missing-glyph box (tests).
    int missingGlyphCount();

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
    float flexibleWidth() const override { return -1.0f; }
    float flexibleHeight() const override { return -1.0f; }

    std::shared_ptr<Texture2D> mainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    void CheckDirty() override;

private:
    struct Paragraph {
        size_t byteStart = 0, byteEnd = 0;
        std::vector<ShapedGlyph> glyphs;
    };
    struct Line {
        int paragraph = 0;
        int first = 0, last = 0;  // glyph range [first, last)
        float width = 0;          // pixels
    };
    void Shape();
    float PixelScale() const;  // pixels per canvas unit
    void BreakLines(float maxWidthPixels, bool wrap, std::vector<Line>& out) const;
    float GlyphAdvance(const ShapedGlyph& g) const;
    bool IsSpace(const Paragraph& p, const ShapedGlyph& g) const;

    std::string _text;
    std::string _display;
    std::shared_ptr<Font> _font;
    float _fontSize = 36.0f;
    FontWeight _fontWeight = FontWeight::Regular;
    FontStyles _fontStyle = FontStyles::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    TextOverflow _overflow = TextOverflow::Overflow;
    float _lineSpacing = 1.0f;
    float _characterSpacing = 0.0f;

    // Shaping cache, valid for the key below.
    std::vector<Paragraph> _paragraphs;
    mutable std::vector<Line> _lines;
    bool _shapeDirty = true;
    float _shapedPixelSize = 0;
    int _face = -1;
    FontMetrics _metrics;
    uint64_t _atlasGeneration = 0;
    std::vector<ShapedGlyph> _ellipsis;
};

// Upper and lower case of UTF-8 text (Latin, Greek and Cyrillic letters; others unchanged).
std::string ToUpperUtf8(std::string_view text);
std::string ToLowerUtf8(std::string_view text);

}  // namespace Engine
