/*
 * Funnels every log call into one function that, under a single mutex, prints the line to standard
 * error and takes a snapshot of the hook list, then runs the hooks with the mutex released. Adding
 * or removing a hook replaces the shared list instead of editing it, so a snapshot being walked
 * stays intact. The capture class is an ordinary client: it adds a hook when built and removes it
 * when destroyed.
 */
#include "Engine/Core/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace Engine {

namespace {

struct HookEntry {
    int key;
    Log::Hook hook;
    // Cleared on removal, so a hook removed by an earlier hook of the same line is not called.
    std::shared_ptr<std::atomic<bool>> active;
};
using HookList = std::vector<HookEntry>;

struct LogState {
    std::mutex mutex;  // guards everything below and the printing itself
    // NOTE: copy-on-write, so a hook may add or remove hooks (or log) while hooks are running.
    std::shared_ptr<const HookList> hooks = std::make_shared<HookList>();
    int nextKey = 1;
    bool printEnabled = true;
    std::string printPrefix;
    LogType printLevel = LogType::Info;
};

// Built on first use, so code that logs while other statics are still being initialised finds it
// ready.
LogState& State() {
    static LogState state;
    return state;
}

const char* Tag(LogType type) {
    switch (type) {
        case LogType::Info:
            return "[Info] ";
        case LogType::Warning:
            return "[Warning] ";
        case LogType::Error:
            return "[Error] ";
        case LogType::Exception:
            return "[Exception] ";
    }
    return "";
}

// Printed form is prefix, tag, message, then the stack text if there is one: message "bad" with
// stack "Load" gives "[Exception] bad (at Load)".
void Emit(LogType type, std::string_view message, std::string_view stackTrace) {
    LogState& state = State();
    std::shared_ptr<const HookList> hooks;
    {
        std::lock_guard lock(state.mutex);
        // Relies on the declaration order of LogType: with printLevel at Warning (1), Info (0) is
        // skipped and Error (2) is printed.
        if (state.printEnabled && static_cast<int>(type) >= static_cast<int>(state.printLevel)) {
            std::string line = state.printPrefix;
            line += Tag(type);
            line.append(message);
            if (!stackTrace.empty()) {
                line += " (at ";
                line.append(stackTrace);
                line += ')';
            }
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        // Holding this pointer keeps the list alive after the lock ends. Hooks must run outside
        // the lock: the mutex is not recursive, so a hook that logs would block on it.
        hooks = state.hooks;
    }
    if (hooks->empty()) return;
    // Hooks take std::string references, so the views are copied once here, and only when there is
    // a hook to call.
    const std::string messageText(message);
    const std::string stackText(stackTrace);
    for (const HookEntry& entry : *hooks) {
        // The flag is shared between list copies, so a removal made after the snapshot still shows
        // here. A hook added meanwhile is absent from the snapshot and starts with a later line.
        if (!entry.active->load()) continue;
        try {
            entry.hook(messageText, stackText, type);
        } catch (...) {
            // A failing hook must not take logging down; there is nowhere safe to report it.
        }
    }
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Info:
            return "Info";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Exception:
            return "Exception";
    }
    return "Unknown";
}

void Log::Info(std::string_view message) { Emit(LogType::Info, message, {}); }
void Log::Warning(std::string_view message) { Emit(LogType::Warning, message, {}); }
void Log::Error(std::string_view message) { Emit(LogType::Error, message, {}); }
void Log::Exception(const std::exception& error, std::string_view where) {
    Emit(LogType::Exception, error.what(), where);
}
void Log::CurrentException(std::string_view where) {
    try {
        // Rethrows the exception being handled to learn its type; with none in flight the program
        // terminates.
        throw;
    } catch (const std::exception& e) {
        Exception(e, where);
    } catch (...) {
        Exception("unknown exception", where);
    }
}

void Log::Exception(std::string_view message, std::string_view stackTrace) {
    Emit(LogType::Exception, message, stackTrace);
}

int Log::AddHook(Hook hook) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    auto copy = std::make_shared<HookList>(*state.hooks);
    int key = state.nextKey++;
    copy->push_back({key, std::move(hook), std::make_shared<std::atomic<bool>>(true)});
    state.hooks = std::move(copy);
    return key;
}

// An unknown key changes nothing: the list is replaced by an equal copy.
void Log::RemoveHook(int key) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    auto copy = std::make_shared<HookList>(*state.hooks);
    std::erase_if(*copy, [key](const HookEntry& entry) {
        if (entry.key != key) return false;
        entry.active->store(false);
        return true;
    });
    state.hooks = std::move(copy);
}

void Log::SetPrintLevel(LogType minimum) {
    std::lock_guard lock(State().mutex);
    State().printLevel = minimum;
}

void Log::SetPrintPrefix(std::string prefix) {
    std::lock_guard lock(State().mutex);
    State().printPrefix = std::move(prefix);
}

// 600 ASCII bytes with no originalBytes give the first 512 followed by "… (600 bytes)". Text that
// fits comes back without a count, even when originalBytes is given.
std::string Log::Excerpt(std::string_view text, std::size_t originalBytes) {
    if (text.size() <= ExcerptBytes) return std::string(text);
    // text[cut] is the first byte left out. If it is a UTF-8 continuation byte, the cut steps back
    // to that character's lead byte: a three-byte character starting at 511 moves the cut to 511
    // and is dropped whole.
    size_t cut = ExcerptBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    const size_t size = originalBytes > 0 ? originalBytes : text.size();
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(size) + " bytes)";
}

void Log::SetPrintEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().printEnabled = enabled;
}

LogCapture::LogCapture() {
    // The hook keeps this object's address, so the object must stay where it is; the class forbids
    // copying for that reason.
    _key = Log::AddHook([this](const std::string& message, const std::string& stackTrace, LogType type) {
        _lines.push_back({type, message, stackTrace});
    });
}

// The destructor body runs before _lines is destroyed, so the hook is off the list while its
// target still exists.
LogCapture::~LogCapture() { Log::RemoveHook(_key); }

// Searches messages only, not stack texts; an empty text matches as soon as one line was recorded.
bool LogCapture::Contains(std::string_view text) const {
    for (const LogLine& line : _lines)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::ContainsExact(std::string_view message) const {
    for (const LogLine& line : _lines)
        if (line.message == message) return true;
    return false;
}

int LogCapture::Count(LogType type) const {
    int count = 0;
    for (const LogLine& line : _lines)
        if (line.type == type) ++count;
    return count;
}

std::string LogCapture::Joined() const {
    std::string text;
    for (const LogLine& line : _lines) {
        text += line.message;
        text += '\n';
    }
    return text;
}

}  // namespace Engine
