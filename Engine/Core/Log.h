#pragma once
// Log: one line per event at information, warning, error or exception level.
//
// Message texts are the game's own ("[GameManager] ..."), passed through unchanged.
// Hooks see every line with its type and stack text (the crash reporter forwards
// errors and exceptions); tests capture lines with `LogCapture`.
// Lines go to standard error so that standard output stays free for machine output.

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogType { Info, Warning, Error, Exception };
const char* ToString(LogType type);

struct LogLine {
    LogType type;
    std::string message;
    std::string stackTrace;
};

class Log {
public:
    using Hook = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // An exception line: the message is the exception's text, the stack text what we know of where it came from.
    static void Exception(const std::exception& error, std::string_view where = {});
    static void Exception(std::string_view message, std::string_view stackTrace);
    // The exception being handled, as one of the two above ("unknown exception" for one that is
    // no std::exception). Only inside a catch block; kept out of line, off the callers' hot paths.
    [[gnu::cold, gnu::noinline]] static void CurrentException(std::string_view where);

    // Hooks are called synchronously for every line, in the order they were added.
    static int AddHook(Hook hook);  // returns a key for RemoveHook
    static void RemoveHook(int key);

    // Lines below this level are not printed (hooks and captures still see them).
    static void SetPrintLevel(LogType minimum);
    static void SetPrintEnabled(bool enabled);
    // Written before every printed line: a terminal status line clears itself with "\r\033[2K".
    static void SetPrintPrefix(std::string prefix);

    // An outside text (an answer's body) as it may go into a line: whole up to ExcerptBytes,
    // else its first ExcerptBytes (never ending inside a UTF-8 sequence) followed by
    // "… (N bytes)", N being originalBytes when given (the size before masking), else its size.
    static constexpr std::size_t ExcerptBytes = 512;
    static std::string Excerpt(std::string_view text, std::size_t originalBytes = 0);
};

// Records every line logged while it lives (nesting allowed). For tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;  // any line contains text
    bool ContainsExact(std::string_view message) const;
    int Count(LogType type) const;
    std::string Joined() const;  // every message, one per line (for failure output)
    void Clear() { _lines.clear(); }

private:
    int _key;
    std::vector<LogLine> _lines;
};

}  // namespace Engine
