// The game's frame in a window of another shape: phone-shaped, centred, with bars; a point in the
// window maps to the frame's pixel under it or, on a bar, to nothing. And the size a resized
// window is set back to.
#include <gtest/gtest.h>

#include "Engine/Platform/Letterbox.h"
#include "Engine/Platform/Window.h"

namespace {

using Engine::Letterbox;

// Only the ratio shapes the expected numbers: 1080 / 2400 = 0.45, so a frame 700 high is 315 wide
// and one 450 wide is 1000 high.
constexpr int PhoneWidth = 1080, PhoneHeight = 2400;

TEST(Letterbox, TheFrameKeepsThePhonesShapeCentredInAnyWindow) {
    struct Case {
        const char* window;
        int width, height;  // the window's drawable size
        Letterbox frame;    // where the frame sits
    };
    for (const Case& c : {
             // Here 900 - 315 = 585 pixels are left for the bars, and half of that is 292.5. The
             // expected x of 292 pins the rounding down, which leaves 293 for the right bar. In
             // the 451 x 1000 case the exact width would be 450, and the frame takes the odd pixel
             // instead of leaving a one-pixel bar.
             Case{"wide: bars at the sides", 900, 700, {292, 0, 315, 700}},
             Case{"tall: bars above and below", 450, 1200, {0, 100, 450, 1000}},
             Case{"exact", 450, 1000, {0, 0, 450, 1000}},
             Case{"a pixel off the shape: no bar", 451, 1000, {0, 0, 451, 1000}},
             Case{"square", 1000, 1000, {275, 0, 450, 1000}},
         }) {
        const Letterbox frame = Letterbox::Fit(c.width, c.height, PhoneWidth, PhoneHeight);
        EXPECT_EQ(frame.x, c.frame.x) << c.window;
        EXPECT_EQ(frame.y, c.frame.y) << c.window;
        EXPECT_EQ(frame.width, c.frame.width) << c.window;
        EXPECT_EQ(frame.height, c.frame.height) << c.window;
    }
}

// Window points count down from the top and screen points count up from the bottom, so y is
// flipped within the frame. In the tall window (45, 600) lies 600 - 100 = 500 below the frame's
// top, which is 1000 - 500 = 500 above its bottom. The right edge is exclusive: 606.5 still maps,
// while 607 = 292 + 315 is already bar.
TEST(Letterbox, APointInTheFrameMapsToItsScreenPixelAndAPointOnABarToNoTouch) {
    struct Case {
        const char* what;
        int width, height;                // the window
        glm::vec2 point;                  // from the window's top-left corner
        std::optional<glm::vec2> screen;  // from the frame's bottom-left corner
    };
    const std::optional<glm::vec2> none;
    for (const Case& c : {
             Case{"wide, the frame's centre", 900, 700, {450, 350}, glm::vec2(158, 350)},
             Case{"wide, the frame's top-left pixel", 900, 700, {292, 0}, glm::vec2(0, 700)},
             Case{"wide, the frame's last column", 900, 700, {606.5f, 699.5f}, glm::vec2(314.5f, 0.5f)},
             Case{"wide, the left bar", 900, 700, {100, 350}, none},
             Case{"wide, a pixel left of the frame", 900, 700, {291.5f, 350}, none},
             Case{"wide, the right bar", 900, 700, {607, 350}, none},
             Case{"tall, the frame", 450, 1200, {45, 600}, glm::vec2(45, 500)},
             Case{"tall, the top bar", 450, 1200, {200, 50}, none},
             Case{"tall, the bottom bar", 450, 1200, {200, 1100}, none},
             Case{"exact, a corner", 450, 1000, {0, 0}, glm::vec2(0, 1000)},
             Case{"exact, the centre", 450, 1000, {225, 500}, glm::vec2(225, 500)},
             Case{"exact, outside the window", 450, 1000, {-1, 500}, none},
         }) {
        const Letterbox frame = Letterbox::Fit(c.width, c.height, PhoneWidth, PhoneHeight);
        const std::optional<glm::vec2> screen = frame.ToScreen(c.point);
        // This has to be an ASSERT: if only one side held a point, the comparisons below would
        // read an empty optional.
        ASSERT_EQ(screen.has_value(), c.screen.has_value()) << c.what;
        if (screen) {
            EXPECT_FLOAT_EQ(screen->x, c.screen->x) << c.what;
            EXPECT_FLOAT_EQ(screen->y, c.screen->y) << c.what;
        }
    }
}

TEST(Letterbox, ADragOntoABarStaysAtTheFramesEdge) {
    const Letterbox frame = Letterbox::Fit(900, 700, PhoneWidth, PhoneHeight);  // 315 x 700 at x 292
    EXPECT_EQ(frame.ToScreenClamped({100, 350}), glm::vec2(0, 350));
    // Both axes clamp on their own. 850 is past the right edge and gives the full width 315, a
    // value ToScreen does not return for a point on that edge; -20 is above the top and gives 700.
    EXPECT_EQ(frame.ToScreenClamped({850, -20}), glm::vec2(315, 700));
    EXPECT_EQ(frame.ToScreenClamped({400, 300}), glm::vec2(108, 400)) << "inside: as ToScreen";
}

TEST(WindowReshape, AResizedWindowGoesBackToThePhonesShapeAlongTheEdgeThatMoved) {
    struct Case {
        const char* what;
        Engine::WindowSize before, after, usable, shaped;
    };
    // When one side moved, the other is derived from it: 540 / 0.45 = 1200, or 800 * 0.45 = 360.
    // The display limit comes after that: 600 wide asks for a height of 1333, over the usable
    // 1040, so the result is 1040 high and 1040 * 0.45 = 468 wide. A usable size of 0 x 0 sets no
    // limit.
    for (const Case& c : {
             Case{"wider and lower: the largest phone inside", {450, 1000}, {900, 700}, {0, 0}, {315, 700}},
             Case{"only wider: the height follows", {450, 1000}, {540, 1000}, {0, 0}, {540, 1200}},
             Case{"only lower: the width follows", {450, 1000}, {450, 800}, {0, 0}, {360, 800}},
             Case{"only wider, past the display: shrunk to it", {450, 1000}, {600, 1000}, {1920, 1040}, {468, 1040}},
             Case{"already the shape: kept", {315, 700}, {450, 1000}, {0, 0}, {450, 1000}},
         }) {
        const Engine::WindowSize shaped = Engine::ReshapeToPhone(c.before, c.after, PhoneWidth, PhoneHeight, c.usable);
        EXPECT_EQ(shaped.width, c.shaped.width) << c.what;
        EXPECT_EQ(shaped.height, c.shaped.height) << c.what;
    }
}

}  // namespace
