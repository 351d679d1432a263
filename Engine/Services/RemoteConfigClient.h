#pragma once
// RemoteConfigClient: the remote-configuration client: in-app defaults, a fetch of the remote
// values (answered from the cache when the last fetch is younger than a minimum age), the
// status of the last fetch, activation of fetched values, and typed values by key.
//
// Asynchronous steps return an AsyncTask that ends on a later frame; the game polls it.
// A value is read from the activated values, else from the defaults, else it is the type's
// zero (false, 0, 0.0, ""). Activated values and the last fetch survive restarts.
//
// The desktop backend (the default) takes the remote values from "remote_config.json" in the
// persistent-data folder (one JSON object of key: value) and keeps what it fetched and
// activated in "remote_config_cache.json" beside it. A missing or malformed
// remote_config.json makes the fetch fail, as a fetch without network does. With a source
// address set (`SetSourceUrl`, the command line's `--remote-config-url`), the values come from a
// GET of that address instead (10 s time-out; a failed request fails the fetch). Main thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/IO/Json.h"
#include "Engine/Services/AsyncTask.h"

namespace Engine {

enum class LastFetchStatus {
    Success,  // the last fetch delivered values (or found the cache fresh enough)
    Failure,  // the last fetch failed or was refused (throttled)
    Pending,  // a fetch is running, or none has ended since start
};
const char* ToString(LastFetchStatus status);

class RemoteConfigClient {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual AsyncTask<void> SetDefaults(const OrderedJson& defaults) = 0;
        virtual AsyncTask<void> Fetch(std::chrono::duration<double> minimumCacheAge) = 0;
        virtual LastFetchStatus lastFetchStatus() const = 0;
        virtual AsyncTask<bool> Activate() = 0;
        // The value for key (activated, else default), or nullptr.
        virtual const OrderedJson* ActiveValue(std::string_view key) const = 0;
        virtual const OrderedJson* DefaultValue(std::string_view key) const = 0;
    };

    // How the desktop backend answers. For tests and development.
    struct DesktopScript {
        ScriptedOutcome setDefaults = ScriptedOutcome::Complete;
        ScriptedOutcome fetch = ScriptedOutcome::Complete;
        ScriptedOutcome activate = ScriptedOutcome::Complete;
        // A fetch that completes but reports this status and delivers nothing (a throttled fetch).
        std::optional<LastFetchStatus> fetchStatus;
        int completionFrames = 1;  // polls until each step ends
    };
    static std::unique_ptr<Backend> CreateDesktopBackend(DesktopScript script);
    static std::unique_ptr<Backend> CreateDesktopBackend() { return CreateDesktopBackend(DesktopScript{}); }
    static constexpr const char* SourceFileName = "remote_config.json";
    static constexpr const char* CacheFileName = "remote_config_cache.json";

    // defaults: a JSON object of key: value. Anything else faults the task.
    static AsyncTask<void> SetDefaultsAsync(const OrderedJson& defaults);
    static AsyncTask<void> FetchAsync(std::chrono::duration<double> minimumCacheAge);
    static LastFetchStatus lastFetchStatus();
    // Result: true when fetched values were made active, false when there was nothing new.
    static AsyncTask<bool> ActivateAsync();

    // Typed values. A value of another type (a string where a boolean belongs) falls back to
    // the default, with a warning; "true"/"false" and numeric strings are converted.
    static bool GetBoolean(std::string_view key);
    static std::int64_t GetLong(std::string_view key);
    static double GetDouble(std::string_view key);
    static std::string GetString(std::string_view key);

    static Backend& Current();                                 // the desktop backend until SetCurrent
    static void SetCurrent(std::unique_ptr<Backend> backend);  // nullptr: the desktop backend
    // Where the desktop backend fetches from; empty (the default): remote_config.json.
    static void SetSourceUrl(std::string url);
    static const std::string& GetSourceUrl();
    static void Reset();  // a fresh desktop backend (reads its cache again). For tests.
};

}  // namespace Engine
