/*
 * Turns a UTF-8 string into a mesh of textured quads. A setter stores its value and marks the
 * shaping stale; Shape then splits the displayed string into paragraphs of glyphs, BreakLines cuts
 * those into lines, and OnPopulateMesh clips, aligns and emits them. Shape must run before the
 * others, because they read its paragraphs and metrics. Layout is computed in pixels and divided
 * by the canvas scale on the way out. The line list is scratch space that the preferred-size
 * queries and the mesh pass each rebuild before reading.
 */
#include "Engine/UI/Text.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/GlyphAtlas.h"

namespace Engine {

namespace {

// Reads one code point at i and moves i past it. The lead byte's high bits give the number of
// continuation bytes; a bad lead byte or a sequence cut off by the end yields U+FFFD and advances
// one byte. Example: C3 A9 has one extra byte, so (0xC3 & 0x1F) = 3 and (3 << 6) | 0x29 = 0xE9.
char32_t Decode(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t Upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xF7 is the division sign, which sits among the Latin-1 letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    // 0x3C2 is the final sigma; subtracting 32 would give 0x3A2, which is no letter, so it stays
    // as it is.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x100 && c <= 0x17F && (c & 1) == 1 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) return c - 1;
    return c;
}

char32_t Lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, not a letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x391 && c <= 0x3A9) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x100 && c <= 0x17F && (c & 1) == 0 && c != 0x130 && c != 0x138) return c + 1;
    return c;
}

template <class Map>
std::string MapUtf8(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    // The loop has no increment of its own: Decode advances i by at least one byte on every path,
    // so it ends on malformed input too.
    for (size_t i = 0; i < s.size();) Encode(map(Decode(s, i)), out);
    return out;
}

}  // namespace

std::string ToUpperUtf8(std::string_view s) { return MapUtf8(s, Upper); }
std::string ToLowerUtf8(std::string_view s) { return MapUtf8(s, Lower); }

void Text::SetText(std::string_view value) {
    if (value == _text) return;
    _text.assign(value);  // keeps the capacity: a changing label allocates nothing
    _shapeDirty = true;
    SetAllDirty();
}

// Each generated setter ignores an unchanged value, so assigning the same setting repeatedly costs
// no reshaping.
#define TEXT_SETTER(Name, field)             \
    void Text::Name(decltype(field) value) { \
        if (field == value) return;          \
        field = value;                       \
        _shapeDirty = true;                  \
        SetAllDirty();                       \
    }
TEXT_SETTER(SetFontSize, _fontSize)
TEXT_SETTER(SetFontWeight, _fontWeight)
TEXT_SETTER(SetFontStyle, _fontStyle)
TEXT_SETTER(SetAlignment, _alignment)
TEXT_SETTER(SetEnableWordWrapping, _wrap)
TEXT_SETTER(SetOverflowMode, _overflow)
TEXT_SETTER(SetLineSpacing, _lineSpacing)
TEXT_SETTER(SetCharacterSpacing, _characterSpacing)
#undef TEXT_SETTER

void Text::SetFont(std::shared_ptr<Font> font) {
    // There is no equality check here, so passing the current font again still forces a reshape.
    _font = std::move(font);
    _shapeDirty = true;
    SetAllDirty();
}

const std::string& Text::displayText() {
    // With both case flags set neither applies, and the text is shown as typed.
    const bool upper = HasStyle(_fontStyle, FontStyles::UpperCase), lower = HasStyle(_fontStyle, FontStyles::LowerCase);
    if (upper && !lower)
        _display = ToUpperUtf8(_text);
    else if (lower && !upper)
        _display = ToLowerUtf8(_text);
    else
        _display = _text;
    return _display;
}

float Text::PixelScale() const {
    // Without a canvas one unit counts as one pixel, which also keeps the divisions by this scale
    // valid.
    const Canvas* c = Canvas::FindCanvasFor(gameObject());
    return c ? c->scaleFactor() : 1.0f;
}

std::shared_ptr<Texture2D> Text::mainTexture() const { return GlyphAtlas::Shared().texture(); }

void Text::Shape() {
    const float pixelSize = std::max(1.0f, _fontSize * PixelScale());
    // The cache holds only while no setter has marked it stale and the pixel size is the same; a
    // changed canvas scale therefore reshapes without any setter call.
    if (!_shapeDirty && pixelSize == _shapedPixelSize) return;
    _shapeDirty = false;
    _shapedPixelSize = pixelSize;
    if (!_font) _font = Font::Default();
    // Paragraphs are reused, glyph buffers and all, so that reshaping a label allocates nothing.
    size_t used = 0;
    _face = _font ? _font->FaceFor(_fontWeight, HasStyle(_fontStyle, FontStyles::Italic)) : -1;
    if (!_font) {
        _paragraphs.clear();
        return;
    }
    _metrics = _font->Metrics(_face, pixelSize);
    // Refreshes _display first, since paragraph offsets and glyph clusters index into that string
    // and not into _text.
    displayText();
    size_t start = 0;
    // The <= lets empty text and a trailing newline produce an empty paragraph. Example: "a\n" has
    // size 2 and gives the ranges [0,1) and [2,2), so the second line still takes up height.
    while (start <= _display.size()) {
        size_t end = _display.find('\n', start);
        if (end == std::string::npos) end = _display.size();
        if (used == _paragraphs.size()) _paragraphs.emplace_back();
        Paragraph& p = _paragraphs[used++];
        p.byteStart = start;
        p.byteEnd = end;
        _font->Shape(_face, pixelSize, std::string_view(_display).substr(start, end - start), p.glyphs);
        start = end + 1;
    }
    // Drops paragraphs left over from a longer previous text.
    _paragraphs.resize(used);
    _font->Shape(_face, pixelSize, "…", _ellipsis);
}

float Text::GlyphAdvance(const ShapedGlyph& g) const {
    // Spacing is in canvas units while advances are in pixels. Example: spacing 2 at font size 36,
    // shaped at 72 pixels, adds 2 * 72 / 36 = 4 pixels.
    return g.advance + _characterSpacing * _shapedPixelSize / _fontSize;
}

bool Text::IsSpace(const Paragraph& p, const ShapedGlyph& g) const {
    // The cluster is a byte offset within the paragraph, so the paragraph's start is added to
    // reach the source character.
    const size_t at = p.byteStart + g.cluster;
    return at < _display.size() && _display[at] == ' ';
}

// Fills each line greedily and remembers the latest space. Example: "aa bb" with advances of 10
// and a limit of 35 overflows at the first b (30 + 10), so the line ends before the space with
// width 20 and the next starts at glyph 3. A space never triggers the overflow itself.
void Text::BreakLines(float maxWidth, bool wrap, std::vector<Line>& out) const {
    out.clear();
    for (int pi = 0; pi < static_cast<int>(_paragraphs.size()); ++pi) {
        const Paragraph& p = _paragraphs[static_cast<size_t>(pi)];
        const int n = static_cast<int>(p.glyphs.size());
        int first = 0;
        while (true) {
            float x = 0, widthAtBreak = 0;
            int breakAt = -1;  // index of the space to break at
            int i = first;
            for (; i < n; ++i) {
                const ShapedGlyph& g = p.glyphs[static_cast<size_t>(i)];
                const float advance = GlyphAdvance(g);
                if (IsSpace(p, g)) {
                    breakAt = i;
                    widthAtBreak = x;
                } else if (wrap && x + advance > maxWidth + 0.01f && i > first) {
                    break;
                }
                x += advance;
            }
            // An empty paragraph arrives here at once and still yields one line of width 0.
            if (i >= n) {
                // Trailing spaces do not count towards the width.
                int last = n;
                float w = x;
                while (last > first && IsSpace(p, p.glyphs[static_cast<size_t>(last - 1)]))
                    w -= GlyphAdvance(p.glyphs[static_cast<size_t>(--last)]);
                out.push_back({pi, first, last, w});
                break;
            }
            if (breakAt >= first) {
                out.push_back({pi, first, breakAt, widthAtBreak});
                // Skips the space that was broken at, so it neither starts the next line nor
                // counts in a width.
                first = breakAt + 1;
            } else {
                // No space to break at: the word is split before glyph i. At least one glyph was
                // taken, so the loop moves on even when the width is tiny.
                out.push_back({pi, first, i, x});
                first = i;
            }
        }
    }
}

float Text::preferredWidth() const {
    // The query is const, but it may have to refresh the shaping cache.
    auto* self = const_cast<Text*>(this);
    self->Shape();
    BreakLines(0, false, _lines);
    float w = 0;
    for (const Line& l : _lines) w = std::max(w, l.width);
    return w / PixelScale();
}

float Text::preferredHeight() const {
    auto* self = const_cast<Text*>(this);
    self->Shape();
    const RectTransform* rt = rectTransform();
    const float k = PixelScale();
    BreakLines(rt ? rt->rect().width * k : 0.0f, _wrap && rt, _lines);
    if (_lines.empty()) return 0.0f;
    const float lineHeight = _metrics.lineHeight * _lineSpacing;
    // Line spacing stretches only the gaps between baselines. Example: 3 lines with line height
    // 40, ascender 30 and descender -10 take 2 * 40 + 30 + 10 = 120 pixels, or 60 units at scale
    // 2.
    return ((static_cast<float>(_lines.size()) - 1) * lineHeight + _metrics.ascender - _metrics.descender) / k;
}

int Text::missingGlyphCount() {
    Shape();
    int n = 0;
    for (const Paragraph& p : _paragraphs)
        for (const ShapedGlyph& g : p.glyphs) n += g.glyph == 0 ? 1 : 0;
    return n;
}

void Text::CheckDirty() {
    const float pixelSize = std::max(1.0f, _fontSize * PixelScale());
    // The canvas scale and the shared atlas can both change without a setter call on this label.
    // Marking the vertices is enough, because OnPopulateMesh calls Shape itself.
    if (pixelSize != _shapedPixelSize || _atlasGeneration != GlyphAtlas::Shared().generation()) SetVerticesDirty();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    Shape();
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // Recorded before any glyph is fetched, so if fetching changes the generation, the next
    // CheckDirty sees a difference and rebuilds the mesh.
    _atlasGeneration = atlas.generation();
    const RectTransform* rt = rectTransform();
    if (!rt || !_font) return;
    const float k = PixelScale();
    const Rect r = rt->rect();
    BreakLines(r.width * k, _wrap, _lines);
    const float lineHeight = _metrics.lineHeight * _lineSpacing;
    int lineCount = static_cast<int>(_lines.size());
    const float blockHeight = [&](int n) {
        return n > 0 ? ((n - 1) * lineHeight + _metrics.ascender - _metrics.descender) : 0.0f;
    }(lineCount);
    bool ellipsis = false;
    if (_overflow != TextOverflow::Overflow) {
        // Removes lines from the end until the block fits, possibly down to none. Example: at 40
        // pixels a line and a height of 100, three lines need 120 and are cut to two.
        int fit = lineCount;
        while (fit > 0 && ((fit - 1) * lineHeight + _metrics.ascender - _metrics.descender) > r.height * k + 0.01f)
            --fit;
        // The ellipsis marks dropped lines only; a line that is merely too wide does not get one.
        ellipsis = _overflow == TextOverflow::Ellipsis && fit < lineCount && fit > 0;
        lineCount = fit;
    }
    const float shown = lineCount > 0 ? ((lineCount - 1) * lineHeight + _metrics.ascender - _metrics.descender) : 0.0f;
    (void)blockHeight;
    const int align = static_cast<int>(_alignment);
    // The anchor's value is read as row * 3 + column. Example: 5 gives column 2 and row 1, so
    // hAlign is 1 (right) and vAlign is 0.5 (middle).
    const float hAlign = (align % 3) * 0.5f, vAlign = (align / 3) * 0.5f;
    // Pixel units from here; the rectangle's top-left corner is the origin.
    const float top = r.yMax() * k;
    // y grows upwards: start at the top, go down by the aligned share of the free height, then by
    // the ascender to reach the first baseline.
    float baseline = top - (r.height * k - shown) * vAlign - _metrics.ascender;
    const Color32 color = ToColor32(_color);
    const bool decorate =
        HasStyle(_fontStyle, FontStyles::Underline) || HasStyle(_fontStyle, FontStyles::Strikethrough);
    const glm::vec2 white = atlas.whiteUV();
    auto quad = [&](float x0, float y0, float x1, float y1, glm::vec2 uv0, glm::vec2 uv1) {
        const UIVertex q[4] = {{{x0 / k, y0 / k, 0}, color, {uv0.x, uv0.y}},
                               {{x0 / k, y1 / k, 0}, color, {uv0.x, uv1.y}},
                               {{x1 / k, y1 / k, 0}, color, {uv1.x, uv1.y}},
                               {{x1 / k, y0 / k, 0}, color, {uv1.x, uv0.y}}};
        vh.AddQuad(q);
    };
    // Captures baseline by reference, so it follows the line loop below.
    auto glyphQuad = [&](const ShapedGlyph& g, float penX) {
        if (g.glyph == 0) {  // a visible box for a character the font lacks
            const float w = _shapedPixelSize * 0.5f, h = _shapedPixelSize * 0.7f,
                        t = std::max(1.0f, _shapedPixelSize * 0.06f);
            const float x0 = penX + _shapedPixelSize * 0.05f, y0 = baseline;
            quad(x0, y0, x0 + w, y0 + t, white, white);
            quad(x0, y0 + h - t, x0 + w, y0 + h, white, white);
            quad(x0, y0, x0 + t, y0 + h, white, white);
            quad(x0 + w - t, y0, x0 + w, y0 + h, white, white);
            return;
        }
        const AtlasGlyph* a = atlas.Get(*_font, _face, _shapedPixelSize, g.glyph);
        // Glyphs without a bitmap, such as a space, need no quad; the caller still advances the
        // pen.
        if (!a || a->width == 0 || a->height == 0) return;
        const float x0 = std::round(penX + g.xOffset) + a->left;
        const float y1 = baseline + g.yOffset + a->top;
        quad(x0, y1 - a->height, x0 + a->width, y1, a->uvMin, a->uvMax);
    };
    for (int li = 0; li < lineCount; ++li) {
        const Line& line = _lines[static_cast<size_t>(li)];
        const Paragraph& p = _paragraphs[static_cast<size_t>(line.paragraph)];
        float lineWidth = line.width;
        const bool addEllipsis = ellipsis && li == lineCount - 1;
        float ellipsisWidth = 0;
        for (const ShapedGlyph& g : _ellipsis) ellipsisWidth += g.advance;
        int last = line.last;
        if (addEllipsis) {
            while (last > line.first && lineWidth + ellipsisWidth > r.width * k)
                lineWidth -= GlyphAdvance(p.glyphs[static_cast<size_t>(--last)]);
            lineWidth += ellipsisWidth;
        }
        float pen = r.xMin() * k + (r.width * k - lineWidth) * hAlign;
        const float lineStart = pen;
        // Baselines on whole pixels keep glyph edges crisp.
        baseline = std::round(baseline);
        for (int gi = line.first; gi < last; ++gi) {
            const ShapedGlyph& g = p.glyphs[static_cast<size_t>(gi)];
            glyphQuad(g, pen);
            pen += GlyphAdvance(g);
        }
        if (addEllipsis)
            for (const ShapedGlyph& g : _ellipsis) {
                glyphQuad(g, pen);
                // Uses the plain advance, as the ellipsisWidth sum does, so that alignment matches
                // what is drawn.
                pen += g.advance;
            }
        // Empty lines get no decoration; otherwise it spans the ellipsis as well.
        if (decorate && pen > lineStart) {
            const float t = _metrics.underlineThickness;
            if (HasStyle(_fontStyle, FontStyles::Underline)) {
                const float y = baseline + _metrics.underlinePosition;
                quad(lineStart, y - t, pen, y, white, white);
            }
            if (HasStyle(_fontStyle, FontStyles::Strikethrough)) {
                const float y = baseline + _metrics.ascender * 0.3f;
                quad(lineStart, y - t * 0.5f, pen, y + t * 0.5f, white, white);
            }
        }
        baseline -= lineHeight;
    }
}

}  // namespace Engine
