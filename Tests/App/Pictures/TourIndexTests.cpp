// The picture tour's page: numbered pictures in order, everything else left out, names escaped.
#include <gtest/gtest.h>

#include <fstream>

#include "App/Pictures/TourIndex.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Orvanta::App::ListTourPictures;
using Orvanta::App::TourIndexHtml;

TEST(TourIndex, NumberedPicturesAreListedInNumberOrderAndOthersLeftOut) {
    Tests::TempFolder folder;
    for (const char* name : {"10-result.png", "02-main-menu.png", "01-boot.png", "notes.txt", "x-1.png", "03-.png",
                             "ui-sample.png", "04-pause.PNG"})
        std::ofstream(folder.Path() / name) << "png";
    const auto pictures = ListTourPictures(folder.Path());
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].fileName, "01-boot.png");
    EXPECT_EQ(pictures[1].fileName, "02-main-menu.png");
    EXPECT_EQ(pictures[1].caption, "2 · main menu");
    EXPECT_EQ(pictures[2].fileName, "10-result.png");  // by number, not by text
}

TEST(TourIndex, ThePageShowsEachPictureWithItsNameEscaped) {
    const std::string html = TourIndexHtml({{"01-boot.png", "1 · boot"}, {"02-a&b.png", "2 · a<b>"}});
    EXPECT_NE(html.find("<img src=\"01-boot.png\""), std::string::npos);
    EXPECT_NE(html.find("<figcaption>1 · boot</figcaption>"), std::string::npos);
    EXPECT_NE(html.find("02-a&amp;b.png"), std::string::npos);
    EXPECT_NE(html.find("2 · a&lt;b&gt;"), std::string::npos);
    EXPECT_EQ(html.find("a<b>"), std::string::npos);
    EXPECT_LT(html.find("01-boot.png"), html.find("02-a&amp;b.png"));
}

}  // namespace
