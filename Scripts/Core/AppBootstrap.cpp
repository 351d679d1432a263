/*
 * Runs start-up as one coroutine chain: Awake secures the configuration component, Start launches
 * the boot routine, and each stage is awaited before the next begins. The stored hook key links
 * set-up to teardown, being filled once the crash reporter is ready and used in OnDestroy to
 * unregister.
 */
#include "Scripts/Core/AppBootstrap.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/Permission.h"
#include "Engine/Services/CrashReporting.h"
#include "Scripts/Core/SceneLoader.h"

namespace Orvanta::Core {

void AppBootstrap::Awake() {
    RemoteConfigService* config = GetComponent<RemoteConfigService>();
    // A component already on the object is reused, so settings made there are kept; the reference
    // is set before Start reads it.
    if (!config) config = &gameObject().AddComponent<RemoteConfigService>();
    _remoteConfig = config;
}

void AppBootstrap::Start() { StartRoutine(BootRoutine()); }

void AppBootstrap::OnDestroy() {
    // The hook's lambda captures this, so it must be removed before the component goes. The key is
    // empty if the dependency check failed or timed out.
    if (_logHookKey) {
        Engine::Log::RemoveHook(*_logHookKey);
        _logHookKey.reset();
    }
}

void AppBootstrap::OnLogMessage(const std::string& message, const std::string& stackTrace, Engine::LogType type) {
    switch (type) {
        case Engine::LogType::Error:
            Engine::CrashReporting::Log("[Error] " + message);
            break;
        case Engine::LogType::Exception:
            Engine::CrashReporting::LogException(message + "\n" + stackTrace);
            break;
        case Engine::LogType::Warning:
        case Engine::LogType::Info:
            break;
    }
}

Engine::Routine AppBootstrap::BootRoutine() {
    co_await Engine::NextFrame();
    co_await InitializeCrashReporting();
    if (RemoteConfigService* config = _remoteConfig.Get()) co_await config->InitializeRoutine();

    if (!Engine::Permission::HasUserAuthorizedPermission(FineLocationPermission)) {
        Engine::Permission::RequestUserPermission(FineLocationPermission);
        float waited = 0.0f;
        // NOTE: the first test is in the frame of the request; the answer is only visible by asking again.
        // The load is requested in the frame of the test that ends the wait.
        while (!Engine::Permission::HasUserAuthorizedPermission(FineLocationPermission) &&
               waited < PermissionWaitSeconds) {
            // At 0.05 s per frame the limit of 20 s is reached after about 400 frames.
            waited += Engine::Time::deltaTime();
            co_await Engine::NextFrame();
        }
    }
    SceneLoader::Load(SceneLoader::Scene::Game);
}

Engine::Routine AppBootstrap::InitializeCrashReporting() {
    const auto check = Engine::CrashReporting::CheckAndFixDependenciesAsync();
    const double startedAt = Engine::Time::realtimeSinceStartupAsDouble();
    // Bounded: a check that never answers must not hold the Game scene back.
    co_await Engine::WaitUntil([check, startedAt] {
        return check.IsCompleted() ||
               Engine::Time::realtimeSinceStartupAsDouble() - startedAt >= DependencyCheckTimeoutSeconds;
    });
    // The result is read only after a successful completion; the order of the two tests guarantees
    // that.
    if (check.IsCompletedSuccessfully() && check.Result() == Engine::DependencyStatus::Available) {
        Engine::CrashReporting::SetReportUncaughtExceptionsAsFatal(true);
        _logHookKey = Engine::Log::AddHook([this](const std::string& message, const std::string& stackTrace,
                                                  Engine::LogType type) { OnLogMessage(message, stackTrace, type); });
        Engine::Log::Info("Crash reporter initialized.");
        co_return;
    }
    std::string status;
    // An unfinished check is tested for first, because it has neither an error nor a result to
    // read yet.
    if (!check.IsCompleted()) {
        status = "timed out after 10 s";
    } else if (check.IsFaulted()) {
        status = check.Error();
    } else {
        status = Engine::ToString(check.Result());
    }
    Engine::Log::Error("Could not resolve all crash reporter dependencies: " + status);
}

}  // namespace Orvanta::Core
