// The terminal progress line: never wider than the terminal less one column, bars shrinking
// with the width and left out when they would not fit, and only the phase while the route is
// fetched; and how often the progress is shown on a terminal and elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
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

namespace {

using Orvanta::App::ProgressDisplay;
using namespace std::chrono_literals;

TEST(ProgressDisplay, ATerminalIsRedrawnAtMostTenTimesASecondOtherStreamsGetALinePerMinuteOfRunTime) {
    const ProgressDisplay::Clock::time_point t0 = ProgressDisplay::Clock::now();
    struct Showing {
        int frame;
        std::chrono::milliseconds after;
    };
    // At 1/60 s a frame: a minute of run time is 3600 frames.
    const Showing showings[] = {{0, 0ms}, {10, 50ms}, {20, 100ms}, {3599, 150ms}, {3600, 199ms}, {7200, 300ms}};
    std::ostringstream terminalOut, plainOut;
    ProgressDisplay terminal(&terminalOut, true, 80, 1.0f / 60.0f);
    ProgressDisplay plain(&plainOut, false, 0, 1.0f / 60.0f);
    for (const Showing& s : showings) {
        terminal.Show("Escape", 0.5f, 0.25f, 100, s.frame, t0 + s.after);
        plain.Show("Escape", 0.5f, 0.25f, 100, s.frame, t0 + s.after);
    }
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(terminalOut.str(), ProgressDisplay::ClearLine), 3u);  // at 0, 100 and 300 ms
    EXPECT_EQ(count(terminalOut.str(), "\n"), 0u);
    EXPECT_EQ(count(plainOut.str(), "[Orvanta] Escape 50 % of the loop, heat 25 %, gold 100\n"),
              3u);  // frames 0, 3600, 7200
    EXPECT_EQ(count(plainOut.str(), ProgressDisplay::ClearLine), 0u);

    // Clearing is for the terminal only; without a stream nothing is written at all.
    plain.Clear();
    EXPECT_EQ(count(plainOut.str(), ProgressDisplay::ClearLine), 0u);
    ProgressDisplay none(nullptr, true, 80, 1.0f / 60.0f);
    none.Show("Escape", 0.5f, 0.25f, 100, 0, t0);
    none.Clear();
}

}  // namespace
