#pragma once
// ProgressLine: the main job's one-line progress display on a terminal, redrawn in place.
//
// "Escape   [#######----] 64 %  heat [###---]  gold   630", its bars shrunk to the terminal's
// width and left out when even short bars would not fit; never wider than the width less one
// column (writing the last column wraps on some terminals). While the route is fetched the
// line holds only the phase.
//
// ProgressDisplay: where the progress goes while the job runs. A terminal gets that one line
// redrawn in place at most ten times a second (anything written in between clears it first);
// anything else gets a plain line per minute of run time.

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace Orvanta::App {

std::string ProgressLine(std::string_view phase, float progress, float heat, int gold, int columns);

class ProgressDisplay {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* ClearLine = "\r\033[2K";  // back to the line's start, erased

    // `stream` null: nothing is shown. `columns` 0: the terminal's width is asked of standard
    // error at each redraw. `dt`: the job's frame length (seconds of run time).
    ProgressDisplay(std::ostream* stream, bool terminal, int columns, float dt);

    // Shows the figures of frame `frame`, unless the previous showing was too recent.
    void Show(const char* phase, float progress, float heat, int gold, int frame, Clock::time_point now);
    // Clears the redrawn line before something else is written to the terminal.
    void Clear();
    bool IsTerminal() const { return _stream && _terminal; }

private:
    std::ostream* _stream;
    bool _terminal;
    int _columns;
    int _framesPerLine;  // a minute of run time
    Clock::time_point _lastDraw{};
    int _lastLineFrame;
};

}  // namespace Orvanta::App
