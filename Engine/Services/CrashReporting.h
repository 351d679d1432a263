#pragma once
// CrashReporting: the crash-reporting client the game talks to during boot: a dependency
// check, the switch that reports uncaught exceptions as fatal, breadcrumbs and non-fatal
// exception reports.
//
// The facade forwards to a backend, so that a phone build can put the vendor's client behind
// the same calls. The desktop backend (the default) appends every breadcrumb and report to
// "crash_reports.log" in the persistent-data folder; its dependency check completes on a
// later frame with a scripted status (Available unless a test says otherwise).
//
// Secrets: every text passes through `Redact` before any backend sees it, so a value
// registered with `RegisterSecret` (an access key, a token) is never written, whatever the
// log line that carried it, neither as it is nor percent-encoded or JSON-escaped. Main thread only.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Services/AsyncTask.h"

namespace Engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

class CrashReporting {
public:
    // What a platform's client does; texts arrive already redacted.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual AsyncTask<DependencyStatus> CheckAndFixDependencies() = 0;
        virtual void SetReportUncaughtExceptionsAsFatal(bool fatal) = 0;
        virtual void Log(const std::string& message) = 0;
        virtual void LogException(const std::string& message) = 0;
    };

    // How the desktop backend answers. For tests and development.
    struct DesktopScript {
        DependencyStatus dependencyStatus = DependencyStatus::Available;
        ScriptedOutcome dependencyCheck = ScriptedOutcome::Complete;
        int completionFrames = 1;  // polls until the check ends
    };
    static std::unique_ptr<Backend> CreateDesktopBackend(DesktopScript script);
    static std::unique_ptr<Backend> CreateDesktopBackend() { return CreateDesktopBackend(DesktopScript{}); }
    static constexpr const char* LogFileName = "crash_reports.log";

    // Starts the dependency check; the task's result is the status.
    static AsyncTask<DependencyStatus> CheckAndFixDependenciesAsync();

    // When on, an exception that escapes everything is recorded as a fatal crash before the
    // process ends.
    static void SetReportUncaughtExceptionsAsFatal(bool fatal);
    static bool ReportUncaughtExceptionsAsFatal();

    static void Log(std::string_view breadcrumb);        // a breadcrumb line
    static void LogException(std::string_view message);  // a non-fatal exception report
    static void LogException(const std::exception& error);

    // Masks every later occurrence of text, in any of its encoded forms, in what is reported
    // (empty texts are ignored).
    static void RegisterSecret(std::string_view secret);
    static std::string Redact(std::string_view text);

    static Backend& Current();                                 // the desktop backend until SetCurrent
    static void SetCurrent(std::unique_ptr<Backend> backend);  // nullptr: the desktop backend
    // Desktop backend, no secrets, fatal switch off, pending completions dropped. For tests.
    static void Reset();
};

}  // namespace Engine
