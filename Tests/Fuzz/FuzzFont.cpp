// Fuzzes the font files: any bytes as a font face, shaped and rasterised as the UI draws text.
//
// Checked beyond "no crash": a glyph's bitmap holds exactly its width × height coverage bytes.

#include <cstdint>
#include <vector>

#include "Engine/UI/Font.h"
#include "FuzzSupport.h"

using Orvanta::Fuzz::DataFolder;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DataFolder::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DataFolder::WriteInput("Face.otf", data, size);
    auto font = Engine::Font::FromFiles(
        "Fuzz", {{Engine::FontWeight::Regular, false, (DataFolder::Path() / "Face.otf").string()}});
    const int face = font->FaceFor(Engine::FontWeight::Regular, false);
    std::vector<Engine::ShapedGlyph> glyphs;
    font->Shape(face, 24.0f, "Vault 12:05 · ÄÖÜ €", glyphs);
    (void)font->Metrics(face, 24.0f);
    Engine::GlyphBitmap bitmap;
    for (const Engine::ShapedGlyph& glyph : glyphs) {
        if (!font->Rasterize(face, 24.0f, glyph.glyph, bitmap)) continue;
        ORVANTA_FUZZ_CHECK(bitmap.width >= 0 && bitmap.height >= 0);
        ORVANTA_FUZZ_CHECK(bitmap.alpha.size() ==
                           static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    }
    return 0;
}
