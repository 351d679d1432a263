// Fuzzes the remote-configuration files: the input is read once as the cache a previous run left
// (remote_config_cache.json) and once as the fetched remote values (remote_config.json), through
// the client's fetch, activation and typed getters.
//
// Checked beyond "no crash": the fetch ends within a few frames and its status matches its
// outcome; typed numbers are finite; activated values read the same after a restart.

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/FrameHooks.h"
#include "Engine/IO/Json.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "FuzzSupport.h"

using Engine::LastFetchStatus;
using Engine::OrderedJson;
using Engine::RemoteConfigClient;
using Orvanta::Fuzz::DataFolder;

namespace {

constexpr int MaxFrames = 10;

template <class Task>
void Finish(const Task& task) {
    for (int frame = 0; frame < MaxFrames && !task.IsCompleted(); ++frame)
        Engine::FrameHooks::Run(Engine::FramePhase::Poll);
    ORVANTA_FUZZ_CHECK(task.IsCompleted());
}

// The input's top-level keys and those of its "active" and "fetched" objects (a few of each).
std::vector<std::string> KeysOf(const std::string& input) {
    std::vector<std::string> keys{"map_matching_enabled"};
    auto parsed = Engine::Json::Parse(input);
    if (!parsed || !parsed.Value().is_object()) return keys;
    auto add = [&](const OrderedJson& object) {
        int taken = 0;
        for (const auto& item : object.items()) {
            if (++taken > 8) break;
            keys.push_back(item.key());
        }
    };
    add(parsed.Value());
    add(Engine::Json::GetObject(parsed.Value(), "active"));
    add(Engine::Json::GetObject(parsed.Value(), "fetched"));
    return keys;
}

struct Reading {
    bool boolean;
    std::int64_t integer;
    std::string text;
    bool operator==(const Reading&) const = default;
};

std::vector<Reading> ReadAll(const std::vector<std::string>& keys) {
    std::vector<Reading> readings;
    for (const auto& key : keys) {
        ORVANTA_FUZZ_CHECK(std::isfinite(RemoteConfigClient::GetDouble(key)));
        readings.push_back({RemoteConfigClient::GetBoolean(key), RemoteConfigClient::GetLong(key),
                            RemoteConfigClient::GetString(key)});
    }
    return readings;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DataFolder::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> keys = KeysOf(input);
    const OrderedJson defaults{{"map_matching_enabled", true}, {"count", 3}, {"label", "x"}};

    // As the cache of an earlier run: read at the first use, then activated.
    DataFolder::WriteInput(RemoteConfigClient::CacheFileName, data, size);
    RemoteConfigClient::Reset();
    (void)ReadAll(keys);
    auto activateCached = RemoteConfigClient::ActivateAsync();
    Finish(activateCached);
    (void)ReadAll(keys);

    // As the remote values: defaults, fetch, activate, then a restart that reads the cache back.
    DataFolder::WriteInput(RemoteConfigClient::SourceFileName, data, size);
    RemoteConfigClient::Reset();
    auto setDefaults = RemoteConfigClient::SetDefaultsAsync(defaults);
    Finish(setDefaults);
    auto fetch = RemoteConfigClient::FetchAsync(std::chrono::seconds(0));
    Finish(fetch);
    ORVANTA_FUZZ_CHECK(RemoteConfigClient::lastFetchStatus() ==
                       (fetch.IsFaulted() ? LastFetchStatus::Failure : LastFetchStatus::Success));
    auto activate = RemoteConfigClient::ActivateAsync();
    Finish(activate);
    ORVANTA_FUZZ_CHECK(
        Orvanta::Fuzz::WrittenIsSmallMultipleOf(DataFolder::Read(RemoteConfigClient::CacheFileName).size(), size));
    const std::vector<Reading> before = ReadAll(keys);

    RemoteConfigClient::Reset();
    auto setDefaultsAgain = RemoteConfigClient::SetDefaultsAsync(defaults);
    Finish(setDefaultsAgain);
    ORVANTA_FUZZ_CHECK(ReadAll(keys) == before);

    RemoteConfigClient::Reset();
    return 0;
}
