// The terminal progress line: never wider than the terminal less one column, bars shrinking
// with the width and left out when they would not fit, and only the phase while the route is
// fetched.
#include <gtest/gtest.h>

#include <string>

#include "App/Headless/HeadlessDriver.h"
#include "App/Headless/ProgressLine.h"

namespace {

using Orvanta::App::ProgressLine;

TEST(ProgressLine, FitsEveryWidthAndKeepsTheFiguresWhileThereIsRoom) {
    for (int columns : {0, 1, 10, 20, 30, 40, 50, 60, 80, 120, 300}) {
        for (const char* phase : {"Approach", "Escape", "Vault"}) {
            const std::string line = ProgressLine(phase, 0.64f, 0.3f, 12345, columns);
            EXPECT_LE(static_cast<int>(line.size()), std::max(0, columns - 1)) << columns << ": " << line;
            if (columns >= 50) {
                EXPECT_NE(line.find("64 %"), std::string::npos) << line;
                EXPECT_NE(line.find("gold 12345"), std::string::npos) << line;
                EXPECT_NE(line.find("heat"), std::string::npos) << line;
            }
            if (columns >= 60) EXPECT_NE(line.find("[#"), std::string::npos) << "bars from 60 columns: " << line;
        }
    }
    const std::string wide = ProgressLine("Escape", 0.5f, 0.5f, 0, 300);
    EXPECT_EQ(wide.find("[###############---------------]"), wide.find('[')) << "the bar stops growing: " << wide;
}

TEST(ProgressLine, WhileTheRouteIsFetchedOnlyThePhaseIsShown) {
    EXPECT_EQ(ProgressLine(Orvanta::App::HeadlessDriver::FetchingRoutePhase, 0.0f, 0.0f, 0, 80), "fetching route");
    EXPECT_EQ(ProgressLine(Orvanta::App::HeadlessDriver::FetchingRoutePhase, 0.0f, 0.0f, 0, 9), "fetching");
}

}  // namespace
