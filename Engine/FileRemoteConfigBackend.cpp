// The desktop remote-configuration backend: remote values from a JSON file in the
// persistent-data folder, fetched and activated values kept in a cache file beside it.
// (A remote address as the source would need the web client inside the backend; the file
// stands in for it on the desktop.)

#include <ctime>

#include "Engine/FileIO.h"
#include "Engine/Log.h"
#include "Engine/Paths.h"
#include "Engine/RemoteConfigClient.h"

namespace Engine {

namespace {

namespace fs = std::filesystem;

// Wall-clock time in whole seconds, because lastFetchTime is stored in the cache and compared
// again in a later run.
std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The state that the backend shares with its unfinished tasks. The active values, a waiting fetch
// and its time survive in the cache file; defaults and status live in memory only and start afresh
// with each backend.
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
        // Set before reading, so a missing or broken cache is tried and warned about once, and a
        // later call cannot overwrite newer values in memory.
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
        // A fetch saved but not activated before the last exit is taken up again, so Activate can
        // still apply it.
        if (const OrderedJson* pending = Json::Member(root, "fetched"); pending && pending->is_object()) {
            fetched = *pending;
        }
        if (const OrderedJson* time = Json::Member(root, "lastFetchTime"); time && time->is_number_integer()) {
            lastFetchTime = time->get<std::int64_t>();
        }
    }

    // Writes the three keys that EnsureLoaded reads, leaving out the optional ones while they are
    // empty. A failed write is only logged: the values in memory stay in force and the calling
    // task still completes.
    void SaveCache() const {
        OrderedJson root = OrderedJson::object();
        if (lastFetchTime) root["lastFetchTime"] = *lastFetchTime;
        if (fetched) root["fetched"] = *fetched;
        root["active"] = active;
        Status written = Json::WriteFile(CachePath(), root, JsonStyle::Pretty);
        if (!written) Log::Warning("[RemoteConfig] Cannot write the configuration cache: " + written.Error());
    }

    // Ends a fetch that was allowed to run: from the cache when young enough, else from the file.
    void FinishFetch(const AsyncTask<void>& task, double minimumAgeSeconds) {
        EnsureLoaded();
        const std::int64_t now = NowSeconds();
        // With a last fetch at 1000, a minimum age of 60 and now at 1030, the age of 30 is below
        // 60 and the file is not read. At 1060 it is read again. A minimum age of zero, or no
        // earlier fetch, leads to the file each time.
        if (lastFetchTime && minimumAgeSeconds > 0.0 && static_cast<double>(now - *lastFetchTime) < minimumAgeSeconds) {
            status = LastFetchStatus::Success;
            task.Complete();
            return;
        }
        const fs::path source = Paths::persistentDataPath() / RemoteConfigClient::SourceFileName;
        // Both failure exits leave fetched, active and lastFetchTime alone, so a failed attempt
        // does not make the cache look young to the next fetch.
        if (!FileIO::Exists(source)) {
            status = LastFetchStatus::Failure;
            task.Fail(std::string("No remote configuration: ") + RemoteConfigClient::SourceFileName +
                      " is not in the data folder.");
            return;
        }
        auto values = Json::ReadFile(source);
        if (!values || !values.Value().is_object()) {
            status = LastFetchStatus::Failure;
            task.Fail("Unreadable remote configuration: " +
                      (values ? std::string("not a JSON object") : values.Error()));
            return;
        }
        // Replaces an earlier fetch that was never activated. The active values do not change
        // until Activate.
        fetched = std::move(values.Value());
        lastFetchTime = now;
        // Status and cache are settled before the task completes, so code that reacts to the
        // completion finds them up to date.
        status = LastFetchStatus::Success;
        SaveCache();
        task.Complete();
    }
};

class FileRemoteConfigBackend final : public RemoteConfigClient::Backend {
public:
    explicit FileRemoteConfigBackend(RemoteConfigClient::DesktopScript script)
        : _script(script), _data(std::make_shared<Data>()) {}

    AsyncTask<void> SetDefaults(const OrderedJson& defaults) override {
        AsyncTask<void> task;
        // The callback holds the data weakly: a task outliving the backend then fails with a
        // message instead of keeping the state alive or reaching into a destroyed object.
        std::weak_ptr<Data> data = _data;
        task.FinishLater(_script.completionFrames, _script.setDefaults, "Setting the defaults failed.",
                         [data, defaults](const AsyncTask<void>& t) {
                             auto self = data.lock();
                             if (!self) return t.Fail("The configuration client was shut down.");
                             if (!defaults.is_object()) return t.Fail("The defaults are not a JSON object.");
                             // Replaces the whole set rather than merging. The callback works on
                             // its own copy, since the caller's object may be gone by the time it
                             // runs.
                             self->defaults = defaults;
                             t.Complete();
                         });
        return task;
    }

    // Marks the status Pending at once, then ends on a later poll in one of three ways: a scripted
    // fault, a scripted status, or the real work in FinishFetch.
    AsyncTask<void> Fetch(std::chrono::duration<double> minimumCacheAge) override {
        _data->EnsureLoaded();
        _data->status = LastFetchStatus::Pending;
        AsyncTask<void> task;
        std::weak_ptr<Data> data = _data;
        const double minimumAge = minimumCacheAge.count();
        // Copied out so that the callback needs nothing from the backend itself.
        const std::optional<LastFetchStatus> forced = _script.fetchStatus;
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
                             // A forced status other than Success still completes the task without
                             // an error, so the caller learns of it only through lastFetchStatus.
                             // A forced Success goes on to FinishFetch and can still end in
                             // Failure when the file is missing.
                             if (forced && *forced != LastFetchStatus::Success) {
                                 self->status = *forced;
                                 t.Complete();
                                 return;
                             }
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
                             // Nothing waiting is an ordinary result, not an error.
                             if (!self->fetched) return t.Complete(false);
                             // Compared before the move below empties the fetched value. Fetched
                             // {"a":2} over active {"a":1} gives true; equal content gives false
                             // but is still activated and saved.
                             const bool changed = *self->fetched != self->active;
                             self->active = std::move(*self->fetched);
                             // Cleared before saving, so the cache drops its "fetched" entry and a
                             // second Activate reports false.
                             self->fetched.reset();
                             self->SaveCache();
                             t.Complete(changed);
                         });
        return task;
    }

    // Sees activated values only; a fetched one stays invisible until Activate. Use the result
    // before the next Activate, which replaces the object searched here.
    const OrderedJson* ActiveValue(std::string_view key) const override {
        _data->EnsureLoaded();
        return Json::Member(_data->active, key);
    }

    // Needs no EnsureLoaded, as defaults never come from the cache.
    const OrderedJson* DefaultValue(std::string_view key) const override { return Json::Member(_data->defaults, key); }

private:
    RemoteConfigClient::DesktopScript _script;
    // The only lasting owner of the data; destroying the backend is what makes the weak references
    // in pending callbacks expire.
    std::shared_ptr<Data> _data;
};

}  // namespace

std::unique_ptr<RemoteConfigClient::Backend> RemoteConfigClient::CreateDesktopBackend(DesktopScript script) {
    return std::make_unique<FileRemoteConfigBackend>(script);
}

}  // namespace Engine
