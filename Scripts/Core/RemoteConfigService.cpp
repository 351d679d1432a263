/*
 * The start-up is one coroutine of up to three client calls, each started, awaited for a bounded
 * time and then checked before the next begins. Except when registering the defaults fails, its
 * paths end in Finish, which copies the client's current value into the static flag. Readers use
 * that flag and never touch the client, so they get an answer before, during and after the
 * start-up.
 */
#include "Scripts/Core/RemoteConfigService.h"

#include <chrono>
#include <string>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/Application.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Scripts/Core/RemoteConfigKeys.h"

namespace Orvanta::Core {

namespace {

constexpr const char* TimedOutText = "Timed out after 10 s without an answer.";

// Waits until the task has ended or the real-time budget is spent.
template <class Task>
Engine::WaitUntil WaitBounded(const Task& task, double startedAt) {
    // The task is captured by copy because the wait outlives this call. Real time is used so that
    // a paused or slowed game clock cannot stretch the limit.
    return Engine::WaitUntil([task, startedAt] {
        return task.IsCompleted() ||
               Engine::Time::realtimeSinceStartupAsDouble() - startedAt >= RemoteConfigService::TaskTimeoutSeconds;
    });
}

// The failure text of a step: the task's error, or the time-out when it never ended.
template <class Task>
std::string FailureText(const Task& task) {
    // The error is read only from a completed task; one that is still running gets the fixed text.
    return task.IsCompleted() ? task.Error() : std::string(TimedOutText);
}

}  // namespace

void RemoteConfigService::Awake() {
    // A second service removes only itself.
    s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::Component);
}

void RemoteConfigService::OnDestroy() { s_instance.Release(this); }

Engine::OrderedJson RemoteConfigService::BuildDefaults() {
    Engine::OrderedJson defaults = Engine::OrderedJson::object();
    defaults[RemoteConfigKeys::MapMatchingEnabled] = true;
    return defaults;
}

void RemoteConfigService::CacheValues() {
    s_mapMatchingEnabled = Engine::RemoteConfigClient::GetBoolean(RemoteConfigKeys::MapMatchingEnabled);
}

void RemoteConfigService::LogCurrentValues() {
    Engine::Log::Info(std::string("[RemoteConfig] Ready. ") + RemoteConfigKeys::MapMatchingEnabled + "=" +
                      (s_mapMatchingEnabled ? "True" : "False"));
}

// Returns to the value the flag has before any start-up, which is also the in-app default.
void RemoteConfigService::ResetStaticState() { s_mapMatchingEnabled = true; }

void RemoteConfigService::Finish() {
    _isReady = true;
    CacheValues();
    LogCurrentValues();
}

// Every step gets its own start time, so three steps that each just make the limit can take about
// 30 s in total. A step that times out is no longer waited for, but it is not cancelled.
Engine::Routine RemoteConfigService::InitializeRoutine() {
    _isReady = false;

    const auto defaults = Engine::RemoteConfigClient::SetDefaultsAsync(BuildDefaults());
    co_await WaitBounded(defaults, Engine::Time::realtimeSinceStartupAsDouble());
    if (!defaults.IsCompletedSuccessfully()) {
        Engine::Log::Warning("[RemoteConfig] SetDefaults failed — using hardcoded fallbacks. " + FailureText(defaults));
        // Finish is bypassed because it would read the flag from a client whose defaults were not
        // confirmed.
        _isReady = true;  // the flag keeps its current value
        co_return;
    }

    if (Engine::Application::isEditor() && !fetchInEditor) {
        Engine::Log::Info("[RemoteConfig] Skipped fetch in Editor — in-app defaults active.");
        Finish();
        co_return;
    }

    // Hours become seconds, so 12 gives 43200; a negative setting counts as 0.
    const double hours = minimumFetchIntervalHours > 0.0f ? static_cast<double>(minimumFetchIntervalHours) : 0.0;
    const auto fetch = Engine::RemoteConfigClient::FetchAsync(std::chrono::duration<double>(hours * 3600.0));
    co_await WaitBounded(fetch, Engine::Time::realtimeSinceStartupAsDouble());
    if (!fetch.IsCompletedSuccessfully()) {
        Engine::Log::Warning("[RemoteConfig] Fetch failed — using defaults. " + FailureText(fetch));
        Finish();
        co_return;
    }

    // A task that completed without error does not prove that the fetch succeeded, so the client's
    // own status is checked as well.
    const Engine::LastFetchStatus status = Engine::RemoteConfigClient::lastFetchStatus();
    if (status != Engine::LastFetchStatus::Success) {
        Engine::Log::Warning(std::string("[RemoteConfig] Fetch unsuccessful (") + Engine::ToString(status) +
                             ") — using defaults.");
        Finish();
        co_return;
    }

    const auto activate = Engine::RemoteConfigClient::ActivateAsync();
    co_await WaitBounded(activate, Engine::Time::realtimeSinceStartupAsDouble());
    // There is no early return here: with or without activation, the next step is to cache what
    // the client holds.
    if (!activate.IsCompletedSuccessfully()) {
        Engine::Log::Warning("[RemoteConfig] Activate failed — using cached/default values. " + FailureText(activate));
    }
    Finish();
}

}  // namespace Orvanta::Core
