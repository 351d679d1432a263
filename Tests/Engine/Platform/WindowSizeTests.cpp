// The window's first size: the phone's portrait aspect, shrunk to fit a smaller display.
#include <gtest/gtest.h>

#include "Engine/Platform/Window.h"

namespace {

TEST(WindowSize, ThePhoneShapeShrinksToFitAndNeverGrows) {
    struct Case {
        int usableWidth, usableHeight;
        int width, height;
    };
    for (const Case& c : {Case{1920, 1040, 421, 936},   // a laptop: the height limits
                          Case{2560, 1400, 450, 1000},  // room enough: as asked
                          Case{400, 2000, 360, 800},    // a narrow display: the width limits
                          Case{0, 0, 450, 1000}}) {     // no display figures: as asked
        const Engine::WindowSize size = Engine::FitWindowToDisplay(450, 1000, c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
    }
}

}  // namespace
