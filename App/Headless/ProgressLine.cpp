/*
 * Lays out the progress text and decides when it is written. ProgressLine works from the figures
 * and a given width alone, while ProgressDisplay holds the stream and remembers its last output.
 * Show either redraws in place, paced by the caller's clock, or writes whole log lines, paced by
 * frame numbers.
 */
#include "App/Headless/ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "App/Headless/HeadlessDriver.h"
#include "Engine/Text/Format.h"

namespace Orvanta::App {

namespace {

constexpr int MaxProgressBar = 30;
constexpr int MaxHeatBar = 10;
constexpr int MinBars = 8;  // below this the bars say nothing; the line goes without them
constexpr int DefaultTerminalColumns = 80;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);
constexpr float LineIntervalSeconds = 60.0f;

// Falls back to 80 when standard error is not a terminal or reports a width of zero.
int TerminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return DefaultTerminalColumns;
}

// The clamp keeps both repeat counts from going negative, which the casts to size_t would turn
// into huge lengths. A fraction of 0.64 at width 30 gives 19 '#' and 11 '-'.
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
        // `fixed` must keep step with the literals joined below. With an eight-letter phase, a
        // four-character percentage and gold of up to five digits it is 37: 80 columns then fit
        // the full 30 and 10, while 60 columns leave 22, split 17 and 5.
        const int bars = std::min(MaxProgressBar + MaxHeatBar, static_cast<int>(width) - fixed);
        if (bars >= MinBars) {
            const int heatBar = std::max(2, bars * MaxHeatBar / (MaxProgressBar + MaxHeatBar));
            line = head + "[" + Bar(progress, bars - heatBar) + "] " + percent + "  heat [" + Bar(heat, heatBar) + "]" +
                   tail;
        } else {
            line = head + percent + "  heat " + Engine::FormatInvariant("{0:P0}", heat) + tail;
        }
    }
    // Last resort for widths that even the form without bars, or the bare phase, exceeds.
    if (line.size() > width) line.resize(width);
    return line;
}

// Starting at half the smallest int makes the first plain line due at once, without the overflow
// that subtracting the smallest int itself would cause. A `dt` of 0.02 gives 3000 frames per line.
ProgressDisplay::ProgressDisplay(std::ostream* stream, bool terminal, int columns, float dt)
    : _stream(stream),
      _terminal(terminal),
      _columns(columns),
      _framesPerLine(static_cast<int>(std::lround(LineIntervalSeconds / dt))),
      _lastLineFrame(std::numeric_limits<int>::min() / 2) {}

void ProgressDisplay::Show(const char* phase, float progress, float heat, int gold, int frame, Clock::time_point now) {
    if (!_stream) return;
    if (_terminal) {
        if (now - _lastDraw < RedrawInterval) return;
        _lastDraw = now;
        const int columns = _columns > 0 ? _columns : TerminalColumns();
        *_stream << ClearLine << ProgressLine(phase, progress, heat, gold, columns) << std::flush;
        return;
    }
    if (frame - _lastLineFrame < _framesPerLine) return;
    _lastLineFrame = frame;
    // Compared as text, since comparing the two char pointers would test addresses.
    if (std::string_view(phase) == HeadlessDriver::FetchingRoutePhase)
        *_stream << "[Orvanta] " << phase << std::endl;
    else
        *_stream << Engine::FormatInvariant("[Orvanta] {0} {1:P0} of the loop, heat {2:P0}, gold {3}", phase, progress,
                                            heat, gold)
                 << std::endl;
}

void ProgressDisplay::Clear() {
    if (IsTerminal()) *_stream << ClearLine << std::flush;
}

}  // namespace Orvanta::App
