// The desktop crash-reporting backend: breadcrumbs and reports appended to a log file in the
// persistent-data folder, one entry per line, continuation lines indented.

#include <ctime>
#include <exception>

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Paths.h"
#include "Engine/Services/CrashReporting.h"

namespace Engine {

namespace {

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &utc);
    return text;
}

// "<time> [<kind>] <text>", later lines of a multi-line text indented by four spaces.
std::string Entry(std::string_view kind, std::string_view text) {
    std::string entry = UtcStamp() + " [" + std::string(kind) + "] ";
    for (char c : text) {
        entry += c;
        if (c == '\n') entry += "    ";
    }
    entry += '\n';
    return entry;
}

void Append(std::string_view kind, std::string_view text) {
    // NOTE: a failure is reported as a warning, never an error: errors are forwarded to the
    // crash reporter by the boot's log hook, and that would loop back here.
    static bool reentered = false;
    if (reentered) return;
    reentered = true;
    Status written = FileIO::AppendText(Paths::persistentDataPath() / CrashReporting::LogFileName, Entry(kind, text));
    if (!written) Log::Warning("[CrashReporting] Cannot write the crash log: " + written.Error());
    reentered = false;
}

std::terminate_handler s_previousHandler = nullptr;
bool s_handlerInstalled = false;

[[noreturn]] void OnTerminate() {
    std::string what = "unknown exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        Append("Fatal", CrashReporting::Redact("Uncaught exception: " + what));
    } else {
        Append("Fatal", "Terminated without an exception");
    }
    if (s_previousHandler) s_previousHandler();
    std::abort();
}

class DesktopCrashReporting final : public CrashReporting::Backend {
public:
    explicit DesktopCrashReporting(CrashReporting::DesktopScript script) : _script(script) {}
    ~DesktopCrashReporting() override { SetReportUncaughtExceptionsAsFatal(false); }

    AsyncTask<DependencyStatus> CheckAndFixDependencies() override {
        AsyncTask<DependencyStatus> task;
        const DependencyStatus status = _script.dependencyStatus;
        task.FinishLater(_script.completionFrames, _script.dependencyCheck, "The dependency check failed.",
                         [status](const AsyncTask<DependencyStatus>& t) { t.Complete(status); });
        return task;
    }

    void SetReportUncaughtExceptionsAsFatal(bool fatal) override {
        if (fatal && !s_handlerInstalled) {
            s_previousHandler = std::set_terminate(&OnTerminate);
            s_handlerInstalled = true;
        } else if (!fatal && s_handlerInstalled) {
            std::set_terminate(s_previousHandler);
            s_previousHandler = nullptr;
            s_handlerInstalled = false;
        }
    }

    void Log(const std::string& message) override { Append("Breadcrumb", message); }
    void LogException(const std::string& message) override { Append("NonFatal", message); }

private:
    CrashReporting::DesktopScript _script;
};

}  // namespace

std::unique_ptr<CrashReporting::Backend> CrashReporting::CreateDesktopBackend(DesktopScript script) {
    return std::make_unique<DesktopCrashReporting>(script);
}

}  // namespace Engine
