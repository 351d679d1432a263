// Shaping of every text the screens ship, the easing curve, case flags, and custom meshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/UI/AnimationCurve.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/GlyphAtlas.h"
#include "Engine/UI/Text.h"
#include "Tests/Engine/UI/UiTestScene.h"
#include "Tests/Support/TestPng.h"

namespace {

// The screens' fixed texts and the symbols their formats use. A screen that ships a new text
// adds it here; a glyph the font lacks fails the test instead of drawing a box on a phone.
const char* const ShippedTexts[] = {
    "APPROACH",
    "ESCAPE ROUTE",
    "Tap anywhere to close",
    "Sending...",
    "✓ Sent! Thank you.",
    "Saved offline — will retry later.",
    "Coming soon",
    "Standing · pace 2.50 m/s   W/S or ↑/↓ pace · hold Space to stand",
    "Demo Run: ON (tap to hide)",
    "Demo Run: OFF (tap to show)",
    "—",
    "CRACKED",
    "JACKPOT",
    "Ghost Protocol Active",
    "Hot Job Active",
    "Standard Mode",
    "CHOOSE YOUR JOB",
    "ROUTE SETUP",
    "START MISSION",
    "GENERATE ROUTE",
    "PLAY",
    "MISSIONS",
    "SKILLS",
    "STATS",
    "GHOST",
    "HOT JOB",
    "PAYOUT",
    "MODE",
    "Ghost Protocol",
    "Hot Job",
    "Standard",
    "QUICK JOB 1–2 km 1.05 km ×1.5",
    "The loop starts where you stand. Crack the vault, then make it home before the police do.",
    "DONE",
    "0 / 1",
    // The missions and statistics tabs, the disclaimer.
    "Today's jobs",
    "Every job of today is claimed.",
    "New jobs come tomorrow.",
    "CLAIMED",
    "Claim",
    "EASY MEDIUM HARD",
    "2,500 / 5,000 G 1.5 / 3.0 km 8,8 km 1/3",
    "Gold earned Best run Runs Clean Distance Longest Highest tier Upgrades",
    "Run safe",
    "The chase is a game; the streets are real. Keep your eyes on the road, obey traffic lights and cross only "
    "where it is safe. Never run onto private ground.",
    "The route and the police are made up: run at a pace that is right for you, stop when you feel unwell, and "
    "take care of the people around you.",
    "I understand",
    "12:345",
    "10,500 G",
    "12.3 km/h",
    "Bug",
    "Feedback",
    "Developer tools",
    "Three fingers, tapped twice, open this overlay",
    "Report a bug or feedback",
    "Cheats",
    "Close",
    "Run monitor",
    "Player Police Run Distance",
    "2.5 m/s · 9.0 km/h · Jog",
    "on · heat 42 % · +0.8 %/s · −1.2 %/s · Orange · surging",
    "InRun · Escape · 63.2 %",
    "1,234 of 2,050 m · target 2,000 m",
    "Send feedback",
    "What would you like to send?",
    "What happened? What did you expect?",
    "Back",
    "Send",
    "Balance",
    "+1,000",
    "+10,000",
    "+50,000",
    "Reset profile",
    "Unlock every skill node",
    "  ·  ",
    "\"Flavour\"",
    "Hidden",
    "Unlock",
    "– … · ° ± − × → • ✓",
    "Straße São Paulo Ærø Zürich",
    "Escape the helicopter in",
    "Signal jammed",
    "DISTANCE",
    "TIME",
    "Paused",
    "CONTINUE",
    "QUIT",
    "12.3 km",
    "12,3 km",
    "100:00",
    "1.234.567",
    "Heat",
    "Escaped!",
    "Gold earned",
    "Average speed",
    "Top speed",
    "Play again",
    "Back to home",
    "BONUS LOOT",
    "1:32",
    "2,5 km",
};

// Nine weights, upright and italic, make 18 passes over the whole list, because each weight and
// style may come from another font file with its own set of glyphs.
TEST(TextShaping, EveryShippedTextHasAGlyphForEveryCharacterInEveryWeight) {
    auto font = Engine::Font::Default();
    // The font is used through this pointer below, so the test stops here if it is not installed.
    ASSERT_NE(font, nullptr) << "install fonts-inter";
    EXPECT_EQ(font->family(), "Inter");
    std::vector<Engine::ShapedGlyph> glyphs;
    for (int weight = 100; weight <= 900; weight += 100)
        for (bool italic : {false, true}) {
            const int face = font->FaceFor(static_cast<Engine::FontWeight>(weight), italic);
            // A negative index means no face, and shaping with it would make no sense.
            ASSERT_GE(face, 0);
            for (const char* text : ShippedTexts) {
                font->Shape(face, 40.0f, text, glyphs);
                // Without this check a text that shaped to nothing would pass, since the loop
                // below would have nothing to look at.
                ASSERT_FALSE(glyphs.empty()) << text;
                // Glyph 0 is the one an OpenType font keeps for characters it lacks. A failure
                // names the text, the weight, the byte offset and the font file.
                for (const Engine::ShapedGlyph& g : glyphs)
                    EXPECT_NE(g.glyph, 0u) << "'" << text << "' at weight " << weight << (italic ? " italic" : "")
                                           << ", byte " << g.cluster << " of " << font->FacePath(face);
            }
        }
}

TEST(TextShaping, WeightsMapToTheirOwnFacesAndAMissingCharacterDrawsABox) {
    auto font = Engine::Font::Default();
    ASSERT_NE(font, nullptr);
    // Only the file name is looked for, because the folder depends on the machine.
    EXPECT_NE(font->FacePath(font->FaceFor(Engine::FontWeight::Black, false)).find("Inter-Black.otf"),
              std::string::npos);
    EXPECT_NE(font->FacePath(font->FaceFor(Engine::FontWeight::Regular, true)).find("Inter-Italic.otf"),
              std::string::npos);
    // Heavy resolves to the ExtraBold file and stays apart from Black, which has a file of its
    // own.
    EXPECT_NE(font->FacePath(font->FaceFor(Engine::FontWeight::Heavy, false)).find("Inter-ExtraBold.otf"),
              std::string::npos);

    Engine::HeadlessRunner runner;
    Engine::GameObject& canvas = Tests::MakeCanvas();
    Engine::GameObject& o = Tests::MakeRect(canvas, "Label", {0, 0}, {600, 100});
    auto& text = o.AddComponent<Engine::Text>();
    text.SetText("A\xF0\x9F\x9B\xB8");  // a character outside Inter
    // The four escaped bytes are one character in UTF-8, so the count is 1 and not 4.
    EXPECT_EQ(text.missingGlyphCount(), 1);
    // Five quads of four vertices make at least 20.
    EXPECT_GE(text.mesh().vertices().size(), 4u * 5u);  // the letter and the four sides of the box
}

// The atlas's pixels are made when first read; what was placed before and after must be in them.
TEST(TextShaping, GlyphsAndSpritesPlacedBeforeAndAfterTheAtlasPixelsAreMadeAreInThem) {
    auto font = Engine::Font::Default();
    ASSERT_NE(font, nullptr);
    Engine::GlyphAtlas& atlas = Engine::GlyphAtlas::Shared();
    const int face = font->FaceFor(Engine::FontWeight::Regular, false);
    const auto coverageMatches = [&](char32_t c, float size) {
        const uint32_t glyph = font->GlyphFor(face, c);
        Engine::GlyphBitmap bm;
        EXPECT_TRUE(font->Rasterize(face, size, glyph, bm));
        const Engine::AtlasGlyph* placed = atlas.Get(*font, face, size, glyph);
        EXPECT_NE(placed, nullptr);
        if (!placed) return;
        const int x0 = static_cast<int>(placed->uvMin.x * Engine::GlyphAtlas::Size);
        const int y0 = static_cast<int>(placed->uvMin.y * Engine::GlyphAtlas::Size);
        const std::vector<Engine::Color32>& pixels = atlas.texture()->GetPixels32();
        for (int row = 0; row < bm.height; ++row)
            for (int col = 0; col < bm.width; ++col)
                ASSERT_EQ(
                    pixels[static_cast<size_t>((y0 + bm.height - 1 - row) * Engine::GlyphAtlas::Size + x0 + col)].a,
                    bm.alpha[static_cast<size_t>(row * bm.width + col)]);
    };
    const std::vector<Engine::Color32> sprite(6, Engine::Color32{10, 20, 30, 40});
    int sx = 0, sy = 0;
    ASSERT_TRUE(atlas.AddSprite(sprite, 3, 2, sx, sy));
    coverageMatches(U'Q', 37.0f);  // the pixels are made here when no test made them before
    coverageMatches(U'g', 41.0f);
    const std::vector<Engine::Color32>& pixels = atlas.texture()->GetPixels32();
    EXPECT_EQ(pixels[static_cast<size_t>((sy + 1) * Engine::GlyphAtlas::Size + sx + 2)],
              (Engine::Color32{10, 20, 30, 40}));
    EXPECT_EQ(pixels[0].a, 255);  // the white block of underlines
}

TEST(TextShaping, ASpritePictureIsDecodedWhenTheAtlasPixelsAreMadeAndABrokenOneLeavesItsPlaceEmpty) {
    Engine::GlyphAtlas& atlas = Engine::GlyphAtlas::Shared();
    const bool madeBefore = atlas.texture()->pixelsMade();  // by an earlier test in this process
    const std::string png = Tests::SolidPng(4, 3, 0x102030ff);
    std::vector<uint8_t> good(png.begin(), png.end());
    // The header still says 4 x 3; the pixel data is cut off.
    std::vector<uint8_t> broken(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() - 20));
    int gx = 0, gy = 0, bx = 0, by = 0;
    ASSERT_TRUE(atlas.AddEncodedSprite("good", std::move(good), 4, 3, gx, gy));
    EXPECT_TRUE(good.empty()) << "the bytes are taken";
    Engine::LogCapture log;
    const bool brokenPlaced = atlas.AddEncodedSprite("broken", std::move(broken), 4, 3, bx, by);
    // Once the pixels exist a picture is decoded at once, and a broken one takes no place.
    EXPECT_EQ(brokenPlaced, !madeBefore);
    EXPECT_EQ(broken.empty(), brokenPlaced) << "refused bytes stay with the caller";
    EXPECT_FALSE(madeBefore ? false : atlas.texture()->pixelsMade()) << "nothing decoded before the pixels are read";
    const std::vector<Engine::Color32>& pixels = atlas.texture()->GetPixels32();
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * Engine::GlyphAtlas::Size + x)]; };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(at(gx + x, gy + y), (Engine::Color32{0x10, 0x20, 0x30, 0xff}));
    if (brokenPlaced) {
        EXPECT_TRUE(log.Contains("The picture of sprite 'broken' does not decode to the 4 x 3 its header gives"))
            << log.Joined();
        EXPECT_EQ(at(bx, by).a, 0) << "its place stays empty";
    }
}

// The flags affect what is shown and not the stored text. After upper and lower case have been
// applied in turn, the last check still gets the capital V back.
TEST(TextShaping, CaseFlagsChangeTheShownTextAndBothTogetherChangeNothing) {
    Engine::HeadlessRunner runner;
    Engine::GameObject& canvas = Tests::MakeCanvas();
    auto& text = Tests::MakeRect(canvas, "Label", {0, 0}, {600, 100}).AddComponent<Engine::Text>();
    text.SetText("Vault straße é");
    text.SetFontStyle(Engine::FontStyles::UpperCase);
    // The ß stays as it is, since its usual capital form is two letters, while é has a single
    // capital and changes.
    EXPECT_EQ(text.displayText(), "VAULT STRAßE É");
    // Italic is combined with the case flag to show that other style bits do not disturb it.
    text.SetFontStyle(Engine::FontStyles::LowerCase | Engine::FontStyles::Italic);
    EXPECT_EQ(text.displayText(), "vault straße é");
    text.SetFontStyle(Engine::FontStyles::UpperCase | Engine::FontStyles::LowerCase);
    EXPECT_EQ(text.displayText(), "Vault straße é");
}

// With flat tangents at both ends the cubic between the keys becomes 3t² - 2t³: at t = 0.25 that
// is 0.1875 - 0.03125 = 0.15625.
TEST(Curve, EaseInOutIsSmoothstepAndHoldsItsEnds) {
    const auto curve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f})
        EXPECT_NEAR(curve.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6) << t;
    // Outside the keys the curve keeps the value of the nearest end and does not extrapolate.
    EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 1.0f);
    const auto linear = Engine::AnimationCurve::Linear(0, 0, 2, 1);
    // The line rises by 1 over a time of 2, so 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 0.25f);
    Engine::AnimationCurve custom({{0, 0, 0, 2}, {1, 1, 0, 0}});
    // With a start slope of 2 the cubic gives about 0.19 at 0.1, while flat tangents would give
    // 0.028.
    EXPECT_GT(custom.Evaluate(0.1f), 0.1f);  // the steep start tangent
    // A curve without keys evaluates to 0.
    EXPECT_EQ(Engine::AnimationCurve().Evaluate(0.3f), 0.0f);
}

// A graphic that fills its own mesh, as the game's fades and connector lines do.
class Fade : public Engine::Graphic {
protected:
    // The corners are added clockwise from the top left. Black at alpha 128 on the left and alpha
    // 0 on the right is interpolated across the quad, which gives the fade.
    void OnPopulateMesh(Engine::VertexHelper& vh) override {
        const Engine::Rect r = GetPixelAdjustedRect();
        vh.AddVert({r.xMin(), r.yMax(), 0}, {0, 0, 0, 128}, {0, 0});
        vh.AddVert({r.xMax(), r.yMax(), 0}, {0, 0, 0, 0}, {0, 0});
        vh.AddVert({r.xMax(), r.yMin(), 0}, {0, 0, 0, 0}, {0, 0});
        vh.AddVert({r.xMin(), r.yMin(), 0}, {0, 0, 0, 128}, {0, 0});
        // Both triangles share the diagonal from vertex 0 to 2 and wind the same way.
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(0, 2, 3);
        // Counts the fills, which is how the test tells a rebuilt mesh from a kept one.
        ++builds;
    }

public:
    int builds = 0;
};

// Filling is lazy: mesh() rebuilds only if something has marked the graphic dirty since the last
// call.
TEST(CustomGraphic, MeshIsBuiltOnceAndAgainOnlyWhenDirty) {
    Engine::HeadlessRunner runner;
    Engine::GameObject& canvas = Tests::MakeCanvas();
    Engine::GameObject& o = Tests::MakeRect(canvas, "Fade", {0, 0}, {100, 40});
    auto& fade = o.AddComponent<Fade>();
    // Vertex 1 is the top-right corner. The pivot is at the bottom left, so its position equals
    // the size of the rectangle.
    EXPECT_EQ(fade.mesh().vertices()[1].position, glm::vec3(100, 40, 0));
    fade.mesh();
    EXPECT_EQ(fade.builds, 1);
    // Resizing alone has to mark the mesh dirty, because the vertices are taken from the
    // rectangle.
    o.rectTransform()->SetSizeDelta({200, 40});
    EXPECT_EQ(fade.mesh().vertices()[1].position, glm::vec3(200, 40, 0));
    EXPECT_EQ(fade.builds, 2);
    // An explicit request forces a rebuild although the rectangle is unchanged, which a graphic
    // needs when other inputs of its mesh change.
    fade.SetVerticesDirty();
    fade.mesh();
    EXPECT_EQ(fade.builds, 3);
}

}  // namespace
