// The picture tour's page: numbered pictures in order, everything else left out, names escaped.
#include <gtest/gtest.h>

#include <fstream>

#include "App/Pictures/TourIndex.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Orvanta::App::ListTourPictures;
using Orvanta::App::TourIndexHtml;

// Checks the three steps behind the tour's page separately: finding the numbered pictures in a
// folder, turning a moment's name into a caption, and writing the HTML. The page is built from a
// list made by hand, so it needs no files.
TEST(TourIndex, NumberedPicturesAreListedInNumberOrderAndOthersLeftOut) {
    Tests::TempFolder folder;
    // Created out of order, so the sorting has to come from the code. "x-1.png" does not start
    // with a number, "03-.png" has nothing after the dash, and "04-pause.PNG" differs in the case
    // of its extension.
    for (const char* name : {"10-result.png", "02-main-menu.png", "01-boot.png", "notes.txt", "x-1.png", "03-.png",
                             "ui-sample.png", "04-pause.PNG"})
        std::ofstream(folder.Path() / name) << "png";
    const auto pictures = ListTourPictures(folder.Path());
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].fileName, "01-boot.png");
    EXPECT_EQ(pictures[1].fileName, "02-main-menu.png");
    EXPECT_EQ(pictures[1].number, 2);
    EXPECT_EQ(pictures[1].caption, "The main menu");
    EXPECT_EQ(pictures[2].fileName, "10-result.png");  // by number, not by text
}

TEST(TourIndex, EachMomentIsCaptionedInPlainWords) {
    struct Case {
        const char* moment;
        const char* caption;
    };
    // The last case has no caption of its own and falls back to its name with the dashes turned
    // into spaces.
    for (const Case& c : {Case{"disclaimer", "The disclaimer"}, Case{"route-setup", "Route setup"},
                          Case{"run-approach", "The run: approach"}, Case{"pause-dialog", "Paused"},
                          Case{"results", "The result"}, Case{"a-new-screen", "a new screen"}})
        EXPECT_EQ(Orvanta::App::TourCaption(c.moment), c.caption) << c.moment;
}

TEST(TourIndex, ThePageShowsEachPictureWithItsNameEscaped) {
    const std::string html = TourIndexHtml({{1, "01-boot.png", "Boot"}, {2, "02-a&b.png", "a<b>"}});
    EXPECT_NE(html.find("<img src=\"01-boot.png\""), std::string::npos);
    EXPECT_NE(html.find("<figcaption><b>1</b>Boot</figcaption>"), std::string::npos);
    EXPECT_NE(html.find("02-a&amp;b.png"), std::string::npos);
    EXPECT_NE(html.find("<b>2</b>a&lt;b&gt;"), std::string::npos);
    EXPECT_EQ(html.find("a<b>"), std::string::npos);
    EXPECT_LT(html.find("01-boot.png"), html.find("02-a&amp;b.png"));
}

}  // namespace
