#include "App/Headless/ProgressLine.h"

#include <algorithm>
#include <cmath>

#include "App/Headless/HeadlessDriver.h"
#include "Engine/Text/Format.h"

namespace Orvanta::App {

namespace {

constexpr int MaxProgressBar = 30;
constexpr int MaxHeatBar = 10;
constexpr int MinBars = 8;  // below this the bars say nothing; the line goes without them

std::string Bar(float fraction, int width) {
    const int filled = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(width)));
    return std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '-');
}

}  // namespace

std::string ProgressLine(std::string_view phase, float progress, float heat, int gold, int columns) {
    const size_t width = static_cast<size_t>(std::max(0, columns - 1));
    std::string line;
    if (phase == HeadlessDriver::FetchingRoutePhase) {
        line = phase;
    } else {
        const std::string head = Engine::FormatInvariant("{0,-8} ", phase);
        const std::string percent = Engine::FormatInvariant("{0,4:P0}", progress);
        const std::string tail = Engine::FormatInvariant("  gold {0,5}", gold);
        // head "[" bar "] " percent "  heat [" bar "]" tail
        const int fixed = static_cast<int>(head.size() + 1 + 2 + percent.size() + 8 + 1 + tail.size());
        const int bars = std::min(MaxProgressBar + MaxHeatBar, static_cast<int>(width) - fixed);
        if (bars >= MinBars) {
            const int heatBar = std::max(2, bars * MaxHeatBar / (MaxProgressBar + MaxHeatBar));
            line = head + "[" + Bar(progress, bars - heatBar) + "] " + percent + "  heat [" + Bar(heat, heatBar) + "]" +
                   tail;
        } else {
            line = head + percent + "  heat " + Engine::FormatInvariant("{0:P0}", heat) + tail;
        }
    }
    if (line.size() > width) line.resize(width);
    return line;
}

}  // namespace Orvanta::App
