/*
 * Finds font files on disk, opens each when first needed, and turns text into positioned glyphs,
 * line metrics and coverage bitmaps. A caller gets a face index from FaceFor and hands it to the
 * other calls, which reach the opened face through Prepare. A face carries one pixel size at a
 * time, so Prepare sets it again whenever a call asks for another. The faces and the shaping
 * buffer are shared mutable state, so calls on one font must not overlap.
 */
#include "Engine/UI/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <filesystem>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {
// Where Debian installs the families; looked up at run time, never copied into the repository.
constexpr const char* InterFolder = "/usr/share/fonts/opentype/inter";
constexpr const char* DejaVuFolder = "/usr/share/fonts/truetype/dejavu";

struct WeightName {
    FontWeight weight;
    const char* name;
};
// The names are parts of file names, not of the enum: Heavy is stored as "ExtraBold". Default()
// builds the paths from them.
constexpr WeightName InterWeights[] = {
    {FontWeight::Thin, "Thin"},       {FontWeight::ExtraLight, "ExtraLight"}, {FontWeight::Light, "Light"},
    {FontWeight::Regular, "Regular"}, {FontWeight::Medium, "Medium"},         {FontWeight::SemiBold, "SemiBold"},
    {FontWeight::Bold, "Bold"},       {FontWeight::Heavy, "ExtraBold"},       {FontWeight::Black, "Black"},
};

// Started once, on first use. A failed start leaves null, which Prepare treats like an unreadable
// file. The library is not shut down here, so faces released at program exit, such as those of
// Default()'s static font, still have it.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) Log::Error("[Font] FreeType could not start.");
        return lib;
    }();
    return library;
}
}  // namespace

struct Font::Impl {
    struct Face {
        FT_Face ft = nullptr;
        hb_font_t* hb = nullptr;
        // The pixel size last set on the face; 0 means none yet, so the first real size differs
        // and gets applied.
        float size = 0.0f;
        // Set after a failed open, so that a bad file is tried and logged once, not for each text.
        bool failed = false;
    };
    std::vector<Face> faces;
    hb_buffer_t* buffer = nullptr;

    ~Impl() {
        // The HarfBuzz font holds its own reference to the FreeType face, so both handles are
        // given back. Faces that were never used have neither.
        for (Face& f : faces) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.ft) FT_Done_Face(f.ft);
        }
        if (buffer) hb_buffer_destroy(buffer);
    }
};

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
Font::~Font() = default;

// Opens no file yet. `faces` runs parallel to `_files` and is sized once, so the pointers Prepare
// returns stay valid as long as the font does.
std::shared_ptr<Font> Font::FromFiles(std::string family, std::vector<FaceFile> files) {
    std::shared_ptr<Font> font(new Font());
    font->_family = std::move(family);
    font->_files = std::move(files);
    font->_impl = std::make_unique<Impl>();
    font->_impl->faces.resize(font->_files.size());
    font->_impl->buffer = hb_buffer_create();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // The search runs once and its result is kept, a null one too: fonts installed later are found
    // only after a restart.
    static std::shared_ptr<Font> font = [] {
        std::vector<FaceFile> files;
        namespace fs = std::filesystem;
        // With an error code, exists() reports trouble as "not there" instead of throwing.
        std::error_code ec;
        for (const WeightName& w : InterWeights) {
            const std::string upright = std::string(InterFolder) + "/Inter-" + w.name + ".otf";
            // The regular italic has no weight in its name: "Inter-Italic.otf", but
            // "Inter-BoldItalic.otf".
            const std::string italic = std::string(InterFolder) + "/Inter-" +
                                       (w.weight == FontWeight::Regular ? std::string() : std::string(w.name)) +
                                       "Italic.otf";
            if (fs::exists(upright, ec)) files.push_back({w.weight, false, upright});
            if (fs::exists(italic, ec)) files.push_back({w.weight, true, italic});
        }
        if (!files.empty()) return FromFiles("Inter", std::move(files));
        Log::Warning("[Font] Inter (fonts-inter) not found in " + std::string(InterFolder) + "; using DejaVu Sans.");
        const std::pair<const char*, FaceFile> fallback[] = {
            {"DejaVuSans.ttf", {FontWeight::Regular, false, {}}},
            {"DejaVuSans-Bold.ttf", {FontWeight::Bold, false, {}}},
            {"DejaVuSans-Oblique.ttf", {FontWeight::Regular, true, {}}},
            {"DejaVuSans-BoldOblique.ttf", {FontWeight::Bold, true, {}}},
        };
        for (const auto& [name, face] : fallback) {
            FaceFile f = face;
            f.path = std::string(DejaVuFolder) + "/" + name;
            if (fs::exists(f.path, ec)) files.push_back(f);
        }
        if (files.empty()) {
            Log::Error("[Font] No font found (install fonts-inter); texts draw nothing.");
            return std::shared_ptr<Font>();
        }
        return FromFiles("DejaVu Sans", std::move(files));
    }();
    return font;
}

// Scores each file by its distance in weight, plus 10000 when the slant differs. Weights lie at
// most 800 apart, so the right slant beats a closer weight. With the DejaVu files, SemiBold italic
// scores 100 on BoldOblique, 200 on Oblique and 10100 on upright Bold. On a tie the file listed
// first wins; an empty family gives -1.
int Font::FaceFor(FontWeight weight, bool italic) const {
    int best = -1;
    int bestScore = 1 << 30;
    for (size_t i = 0; i < _files.size(); ++i) {
        const int score = std::abs(static_cast<int>(_files[i].weight) - static_cast<int>(weight)) +
                          (_files[i].italic == italic ? 0 : 10000);
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Throws std::out_of_range for an index outside the list, -1 included, so the methods below test
// for a negative face before they ask for the path.
const std::string& Font::FacePath(int face) const { return _files.at(static_cast<size_t>(face)).path; }

namespace {
// Opens the face on first use and sets its pixel size; null when the file cannot be read.
Font::Impl::Face* Prepare(Font::Impl& impl, const std::string& path, int face, float pixelSize) {
    if (face < 0 || static_cast<size_t>(face) >= impl.faces.size()) return nullptr;
    Font::Impl::Face& f = impl.faces[static_cast<size_t>(face)];
    if (f.failed) return nullptr;
    if (!f.ft) {
        if (!Library() || FT_New_Face(Library(), path.c_str(), 0, &f.ft) != 0) {
            f.failed = true;
            f.ft = nullptr;
            Log::Error("[Font] Cannot read " + path + ".");
            return nullptr;
        }
        f.hb = hb_ft_font_create_referenced(f.ft);
    }
    if (f.size != pixelSize) {
        // FreeType takes 1/64 points, and at 72 dpi a point is a pixel: 13.5 px becomes 864. Width
        // 0 means the same as the height.
        FT_Set_Char_Size(f.ft, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72);
        // HarfBuzz keeps its own scale, taken from the face; without this call it would go on
        // shaping at the previous size.
        hb_ft_font_changed(f.hb);
        f.size = pixelSize;
    }
    return &f;
}
}  // namespace

void Font::Shape(int face, float pixelSize, std::string_view utf8, std::vector<ShapedGlyph>& out) {
    out.clear();
    Impl::Face* f = face >= 0 ? Prepare(*_impl, FacePath(face), face, pixelSize) : nullptr;
    if (!f || utf8.empty()) return;
    hb_buffer_t* buf = _impl->buffer;
    hb_buffer_reset(buf);
    hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    // Takes script and direction from the text itself; hb_shape needs them set.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(f->hb, buf, nullptr, 0);
    unsigned count = 0;
    // Both arrays belong to the buffer and hold only until it is next changed, so the values are
    // copied out below, with positions turned from 1/64 pixels into pixels (832 is 13.0).
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance / 64.0f, pos[i].x_offset / 64.0f,
                       pos[i].y_offset / 64.0f});
}

FontMetrics Font::Metrics(int face, float pixelSize) {
    FontMetrics m;
    Impl::Face* f = face >= 0 ? Prepare(*_impl, FacePath(face), face, pixelSize) : nullptr;
    if (!f) {
        m.ascender = pixelSize * 0.8f;
        m.descender = -pixelSize * 0.2f;
        m.lineHeight = pixelSize * 1.2f;
        return m;
    }
    const FT_Size_Metrics& s = f->ft->size->metrics;
    m.ascender = s.ascender / 64.0f;
    m.descender = s.descender / 64.0f;
    m.lineHeight = s.height / 64.0f;
    const float unitsToPixels = pixelSize / static_cast<float>(f->ft->units_per_EM);
    m.underlinePosition = f->ft->underline_position * unitsToPixels;
    // Font units scaled to pixels, but at least one pixel: 50 units of 1000 at 16 px would be 0.8.
    m.underlineThickness = std::max(1.0f, f->ft->underline_thickness * unitsToPixels);
    return m;
}

bool Font::Rasterize(int face, float pixelSize, uint32_t glyph, GlyphBitmap& out) {
    Impl::Face* f = face >= 0 ? Prepare(*_impl, FacePath(face), face, pixelSize) : nullptr;
    if (!f) return false;
    if (FT_Load_Glyph(f->ft, glyph, FT_LOAD_TARGET_LIGHT) != 0) return false;
    if (FT_Render_Glyph(f->ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    // The bitmap lives in the face's glyph slot, which the next load overwrites. Its rows are
    // `pitch` bytes apart, which can be more than the width, so the copy goes pixel by pixel into
    // tightly packed rows.
    const FT_Bitmap& bm = f->ft->glyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = f->ft->glyph->bitmap_left;
    out.top = f->ft->glyph->bitmap_top;
    out.alpha.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.alpha[static_cast<size_t>(y * out.width + x)] = bm.buffer[y * bm.pitch + x];
    return true;
}

uint32_t Font::GlyphFor(int face, char32_t codepoint) {
    // A glyph index does not depend on the size, so 32 is arbitrary; Prepare sets the size again
    // for the next caller that wants another.
    Impl::Face* f = face >= 0 ? Prepare(*_impl, FacePath(face), face, 32.0f) : nullptr;
    return f ? FT_Get_Char_Index(f->ft, codepoint) : 0;
}

}  // namespace Engine
