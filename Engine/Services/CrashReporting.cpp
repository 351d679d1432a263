/*
 * Forwards crash-reporting calls to one replaceable backend, created on first use, and masks
 * registered secrets in every text on the way. The backend, the secrets and the fatal switch share
 * one State, so the switch and the secrets outlive a change of backend. A secret must be
 * registered before the text that carries it is logged, since masking happens at the moment of the
 * call.
 */
#include "Engine/Services/CrashReporting.h"

#include <algorithm>
#include <vector>

#include "Engine/Core/ResetForTests.h"
#include "Engine/Text/SecretMask.h"

namespace Engine {

namespace {

struct State {
    std::unique_ptr<CrashReporting::Backend> backend;
    std::vector<std::string> secrets;  // longest first, so a secret containing another is masked whole
    bool fatal = false;
};

State& TheState() {
    static State state;
    return state;
}

CrashReporting::Backend& TheBackend() {
    State& state = TheState();
    if (!state.backend) state.backend = CrashReporting::CreateDesktopBackend();
    return *state.backend;
}

}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached for a value outside the enumerators, such as a cast integer. With no default label,
    // compilers can warn when a new status lacks a case.
    return "UnavailableOther";
}

AsyncTask<DependencyStatus> CrashReporting::CheckAndFixDependenciesAsync() {
    return TheBackend().CheckAndFixDependencies();
}

void CrashReporting::SetReportUncaughtExceptionsAsFatal(bool fatal) {
    // Remembered here as well as in the backend, so that SetCurrent can pass it on to a
    // replacement.
    TheState().fatal = fatal;
    TheBackend().SetReportUncaughtExceptionsAsFatal(fatal);
}

bool CrashReporting::ReportUncaughtExceptionsAsFatal() { return TheState().fatal; }

void CrashReporting::Log(std::string_view breadcrumb) { TheBackend().Log(Redact(breadcrumb)); }

void CrashReporting::LogException(std::string_view message) { TheBackend().LogException(Redact(message)); }

void CrashReporting::LogException(const std::exception& error) { LogException(std::string_view(error.what())); }

void CrashReporting::RegisterSecret(std::string_view secret) {
    if (secret.empty()) return;
    auto& secrets = TheState().secrets;
    if (std::find(secrets.begin(), secrets.end(), secret) != secrets.end()) return;
    secrets.emplace_back(secret);
    // Redact masks in this order. With "abc" and "abcdef" registered, masking "abc" first would
    // break up the longer secret and leave "def" readable.
    std::stable_sort(secrets.begin(), secrets.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string CrashReporting::Redact(std::string_view text) {
    std::string result(text);
    for (const std::string& secret : TheState().secrets) result = SecretMask::Masked(result, secret);
    return result;
}

CrashReporting::Backend& CrashReporting::Current() { return TheBackend(); }

void CrashReporting::SetCurrent(std::unique_ptr<Backend> backend) {
    State& state = TheState();
    state.backend = backend ? std::move(backend) : CreateDesktopBackend();
    // Must follow the assignment: that destroys the old backend, and a desktop one removes the
    // terminate handler as it goes. Applied earlier, the new backend's handler would be lost.
    if (state.fatal) state.backend->SetReportUncaughtExceptionsAsFatal(true);
}

void CrashReporting::Reset() {
    // Completions still waiting would otherwise run after the reset and end tasks from before it.
    detail::CancelScheduledPolls();
    State& state = TheState();
    state.backend.reset();  // the desktop backend restores the terminate handler it replaced
    state = State{};
}

namespace {
const ResetStep reset(ResetOrder::Services, [] { CrashReporting::Reset(); });
}  // namespace

}  // namespace Engine
