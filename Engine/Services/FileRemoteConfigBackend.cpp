// The desktop remote-configuration backend: remote values from a JSON file in the
// persistent-data folder, or from an address when one is set, fetched and activated values kept
// in a cache file beside it.

#include <ctime>
#include <memory>

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Paths.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Engine/Web/WebRequest.h"

namespace Engine {

namespace {

namespace fs = std::filesystem;

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// One address for the whole process, not one per backend. Fetch reads it when its scheduled step
// runs, so a change made between the call and that poll still counts.
std::string& SourceUrl() {
    static std::string url;
    return url;
}

constexpr double SourceUrlTimeoutSeconds = 10.0;

// The values and fetch state behind one backend. The backend holds the owning shared_ptr and
// scheduled steps hold weak ones, so a step that runs after the backend is gone finds nothing and
// fails its task instead of touching freed memory.
struct Data {
    bool loaded = false;
    OrderedJson defaults = OrderedJson::object();
    OrderedJson active = OrderedJson::object();
    std::optional<OrderedJson> fetched;         // fetched and not yet activated
    std::optional<std::int64_t> lastFetchTime;  // seconds since 1970 of the last delivering fetch
    LastFetchStatus status = LastFetchStatus::Pending;

    fs::path CachePath() const { return Paths::persistentDataPath() / RemoteConfigClient::CacheFileName; }

    void EnsureLoaded() {
        if (loaded) return;
        // Set before reading, so a missing or unreadable cache is tried once and not on every
        // lookup.
        loaded = true;
        if (!FileIO::Exists(CachePath())) return;
        auto cache = Json::ReadFile(CachePath());
        if (!cache || !cache.Value().is_object()) {
            Log::Warning("[RemoteConfig] Ignoring the configuration cache: " +
                         (cache ? std::string("not a JSON object") : cache.Error()));
            return;
        }
        const OrderedJson& root = cache.Value();
        active = Json::GetObject(root, "active");
        if (const OrderedJson* pending = Json::Member(root, "fetched"); pending && pending->is_object()) {
            fetched = *pending;
        }
        if (const OrderedJson* time = Json::Member(root, "lastFetchTime"); time && time->is_number_integer()) {
            lastFetchTime = time->get<std::int64_t>();
        }
    }

    void SaveCache() const {
        OrderedJson root = OrderedJson::object();
        if (lastFetchTime) root["lastFetchTime"] = *lastFetchTime;
        // Written only while values wait for activation. After Activate the key is absent, so a
        // restart does not find the same values pending again. The defaults are not stored; the
        // game has to set them in each run.
        if (fetched) root["fetched"] = *fetched;
        root["active"] = active;
        Status written = Json::WriteFile(CachePath(), root, JsonStyle::Pretty);
        if (!written) Log::Warning("[RemoteConfig] Cannot write the configuration cache: " + written.Error());
    }

    // Ends a fetch that was allowed to run: from the cache when young enough, else from the file.
    bool CacheIsFresh(double minimumAgeSeconds) const {
        // With a fetch at second 1000, the time now 1300 and a minimum age of 3600, the age of 300
        // counts as fresh. A minimum age of 0 forces a new fetch, as does having no earlier one.
        return lastFetchTime && minimumAgeSeconds > 0.0 &&
               static_cast<double>(NowSeconds() - *lastFetchTime) < minimumAgeSeconds;
    }

    // Takes the delivered values (a JSON object's text) as the fetched ones, or fails the fetch.
    void Deliver(const AsyncTask<void>& task, Result<OrderedJson> values) {
        // A failure leaves the earlier fetched values and lastFetchTime as they were, so bad data
        // neither replaces good data nor makes the cache look young.
        if (!values || !values.Value().is_object()) {
            status = LastFetchStatus::Failure;
            task.Fail("Unreadable remote configuration: " +
                      (values ? std::string("not a JSON object") : values.Error()));
            return;
        }
        // Replaces values still waiting from an earlier fetch; the active ones stay in use until
        // Activate. Status and cache are brought up to date before the task completes, so whoever
        // sees it end also sees the new state. A failed cache write is logged and does not fail
        // the fetch.
        fetched = std::move(values.Value());
        lastFetchTime = NowSeconds();
        status = LastFetchStatus::Success;
        SaveCache();
        task.Complete();
    }

    // Ends a fetch that was allowed to run: from the cache when young enough, else from the file.
    void FinishFetch(const AsyncTask<void>& task, double minimumAgeSeconds) {
        EnsureLoaded();
        // Success here brings no new values. If the last fetch was already activated, a following
        // Activate completes with false.
        if (CacheIsFresh(minimumAgeSeconds)) {
            status = LastFetchStatus::Success;
            task.Complete();
            return;
        }
        const fs::path source = Paths::persistentDataPath() / RemoteConfigClient::SourceFileName;
        if (!FileIO::Exists(source)) {
            status = LastFetchStatus::Failure;
            task.Fail(std::string("No remote configuration: ") + RemoteConfigClient::SourceFileName +
                      " is not in the data folder.");
            return;
        }
        Deliver(task, Json::ReadFile(source));
    }
};

// A fetch from the source address: a GET whose answer is polled once a frame until it ends. Each
// poll schedules a copy of itself, so nothing refers to itself and nothing outlives the request.
struct UrlFetch {
    // Weak, so a slow request does not keep the state of a discarded backend alive. The task and
    // the request are shared handles, so each rescheduled copy works on the same ones.
    std::weak_ptr<Data> data;
    AsyncTask<void> task;
    std::shared_ptr<WebRequest> request;

    void operator()() const {
        // Result() is read only once the request is done. The copy lands in a later poll, because
        // Poll works on a snapshot, so this waits a frame and does not spin.
        if (!request->IsDone()) return detail::RunOnLaterPoll(1, *this);
        // Holds the data alive until Deliver returns.
        auto owner = data.lock();
        if (!owner) return task.Fail("The configuration client was shut down.");
        const WebResult& result = request->Result();
        if (!result.success) {
            owner->status = LastFetchStatus::Failure;
            return task.Fail("The configuration service could not be reached: " + result.error);
        }
        owner->Deliver(task, Json::Parse(result.body));
    }
};

// Runs inside a poll, as the last step of Fetch when an address is set. It ends the task at once
// from a fresh cache, or sends the request and leaves the ending to UrlFetch.
void FetchFromUrl(std::weak_ptr<Data> data, AsyncTask<void> task, double minimumAgeSeconds) {
    auto self = data.lock();
    if (!self) return task.Fail("The configuration client was shut down.");
    self->EnsureLoaded();
    if (self->CacheIsFresh(minimumAgeSeconds)) {
        self->status = LastFetchStatus::Success;
        return task.Complete();
    }
    std::shared_ptr<WebRequest> request = WebRequest::Get(SourceUrl());
    // Bounds the wait, and is set before Send so that it covers the whole request.
    request->SetTimeout(SourceUrlTimeoutSeconds);
    request->Send();
    detail::RunOnLaterPoll(1, UrlFetch{std::move(data), std::move(task), std::move(request)});
}

// Runs each operation as a step in a later poll, with the script deciding the delay and the
// outcome. Values move in stages: Fetch fills fetched from the address or the file, Activate moves
// them to active, and lookups read active or defaults.
class FileRemoteConfigBackend final : public RemoteConfigClient::Backend {
public:
    explicit FileRemoteConfigBackend(RemoteConfigClient::DesktopScript script)
        : _script(script), _data(std::make_shared<Data>()) {}

    AsyncTask<void> SetDefaults(const OrderedJson& defaults) override {
        AsyncTask<void> task;
        std::weak_ptr<Data> data = _data;
        task.FinishLater(_script.completionFrames, _script.setDefaults, "Setting the defaults failed.",
                         [data, defaults](const AsyncTask<void>& t) {
                             auto self = data.lock();
                             if (!self) return t.Fail("The configuration client was shut down.");
                             // Checked in the later step, so a wrong argument reaches the caller
                             // as a faulted task like other failures.
                             if (!defaults.is_object()) return t.Fail("The defaults are not a JSON object.");
                             self->defaults = defaults;
                             t.Complete();
                         });
        return task;
    }

    AsyncTask<void> Fetch(std::chrono::duration<double> minimumCacheAge) override {
        _data->EnsureLoaded();
        // Set during the call itself, so the previous fetch's status is not mistaken for this
        // one's. With NeverComplete nothing is scheduled and it stays Pending.
        _data->status = LastFetchStatus::Pending;
        AsyncTask<void> task;
        std::weak_ptr<Data> data = _data;
        const double minimumAge = minimumCacheAge.count();
        const std::optional<LastFetchStatus> forced = _script.fetchStatus;
        // Handled apart because FinishLater's own fault path fails the task without touching the
        // status. That is why the call below passes an empty fault text.
        if (_script.fetch == ScriptedOutcome::Fault) {
            // A failed fetch also leaves its mark in the last fetch status.
            detail::RunOnLaterPoll(_script.completionFrames, [data, task] {
                if (auto self = data.lock()) self->status = LastFetchStatus::Failure;
                task.Fail("The fetch failed: the configuration service could not be reached.");
            });
            return task;
        }
        task.FinishLater(_script.completionFrames, _script.fetch, {},
                         [data, minimumAge, forced](const AsyncTask<void>& t) {
                             auto self = data.lock();
                             if (!self) return t.Fail("The configuration client was shut down.");
                             // The task completes without a fault although the status says
                             // otherwise, so callers must check lastFetchStatus() too. A forced
                             // Success falls through to a real fetch, which can still fail.
                             if (forced && *forced != LastFetchStatus::Success) {
                                 self->status = *forced;
                                 t.Complete();
                                 return;
                             }
                             if (!SourceUrl().empty()) return FetchFromUrl(data, t, minimumAge);
                             self->FinishFetch(t, minimumAge);
                         });
        return task;
    }

    LastFetchStatus lastFetchStatus() const override { return _data->status; }

    AsyncTask<bool> Activate() override {
        AsyncTask<bool> task;
        std::weak_ptr<Data> data = _data;
        task.FinishLater(_script.completionFrames, _script.activate, "Activation failed.",
                         [data](const AsyncTask<bool>& t) {
                             auto self = data.lock();
                             if (!self) return t.Fail("The configuration client was shut down.");
                             self->EnsureLoaded();
                             // Nothing waiting is a normal completion with false, not a fault.
                             if (!self->fetched) return t.Complete(false);
                             // Compared before the move below, which empties the fetched values.
                             // Activating values equal to the active ones yields false, yet still
                             // clears the pending set.
                             const bool changed = *self->fetched != self->active;
                             self->active = std::move(*self->fetched);
                             self->fetched.reset();
                             self->SaveCache();
                             t.Complete(changed);
                         });
        return task;
    }

    // Look the value up again after Activate instead of keeping the pointer, since activation
    // replaces the whole active object.
    const OrderedJson* ActiveValue(std::string_view key) const override {
        _data->EnsureLoaded();
        return Json::Member(_data->active, key);
    }

    // Needs no EnsureLoaded, since the cache holds no defaults. New ones appear here once the
    // SetDefaults task has completed.
    const OrderedJson* DefaultValue(std::string_view key) const override { return Json::Member(_data->defaults, key); }

private:
    RemoteConfigClient::DesktopScript _script;
    std::shared_ptr<Data> _data;
};

}  // namespace

// An empty address makes later fetches read the file in the data folder.
void RemoteConfigClient::SetSourceUrl(std::string url) { SourceUrl() = std::move(url); }
const std::string& RemoteConfigClient::GetSourceUrl() { return SourceUrl(); }

std::unique_ptr<RemoteConfigClient::Backend> RemoteConfigClient::CreateDesktopBackend(DesktopScript script) {
    return std::make_unique<FileRemoteConfigBackend>(script);
}

}  // namespace Engine
