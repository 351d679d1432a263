// Files that an attacker or a broken tool could leave in the data folder: nesting deep enough to
// exhaust the stack is refused like any unparsable text, and what the engine writes back from a
// hostile file stays a small multiple of what it read.

#include <chrono>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Tests/Support/TempDataFolder.h"

using namespace std::chrono_literals;
using Engine::OrderedJson;
using Engine::PlayerPrefs;
using Engine::RemoteConfigClient;

namespace {

class HostileFileTest : public Tests::TempDataFolder {
protected:
    // An ASSERT needs a void function and leaves only this helper when it fails; the calling test
    // goes on.
    void Write(const char* name, const std::string& text) {
        ASSERT_TRUE(Engine::FileIO::WriteAllText(folder() / name, text));
    }

    // Searches by prefix, since the time stamp in the name is not known, and compares the whole
    // content, so a truncated copy does not count.
    bool KeptAside(const char* name, const std::string& text) const {
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            if (entry.path().filename().string().starts_with(std::string(name) + ".corrupt-") &&
                Read(entry.path()) == text)
                return true;
        }
        return false;
    }

    // Defaults, fetch, activate, as the boot does; returns the fetch's error ("" when it succeeded).
    std::string FetchAndActivate() {
        // The default is true while the accepted hostile file says false, so the flag's value
        // tells which of the two is active. Each stage is polled to completion before the next one
        // starts.
        auto defaults = RemoteConfigClient::SetDefaultsAsync(OrderedJson{{"map_matching_enabled", true}});
        EXPECT_GE(PollUntil([&] { return defaults.IsCompleted(); }, 10), 0);
        auto fetch = RemoteConfigClient::FetchAsync(0s);
        EXPECT_GE(PollUntil([&] { return fetch.IsCompleted(); }, 10), 0);
        auto activate = RemoteConfigClient::ActivateAsync();
        EXPECT_GE(PollUntil([&] { return activate.IsCompleted(); }, 10), 0);
        return fetch.IsFaulted() ? fetch.Error() : std::string();
    }

    // `{"a":[[[…levels…]]],"b":1}`
    static std::string DeeplyNested(int levels) {
        // With 100000 levels this gives 200012 bytes, small on disk but far beyond the depth
        // bound. The member after the nesting closes the object properly, so depth is the only
        // reason to refuse the text.
        return "{\"a\":" + std::string(levels, '[') + std::string(levels, ']') + ",\"b\":1}";
    }

    // An object whose member "k" is nested just inside the depth bound, holding many small values.
    static std::string NestedAtTheBound(int values = 3000) {
        // The outer object is one level and the arrays are MaxDepth - 1 more, so with a bound of
        // 64 the values sit exactly at the deepest level still accepted.
        std::string text = "{\"map_matching_enabled\":false,\"k\":" + std::string(Engine::Json::MaxDepth - 1, '[');
        for (int i = 0; i < values; ++i) text += i ? ",1" : "1";
        return text + std::string(Engine::Json::MaxDepth - 1, ']') + "}";
    }
};

}  // namespace

TEST_F(HostileFileTest, DeepNestingInSettingsIsKeptAsideAndTheSettingsStartEmpty) {
    const std::string deep = DeeplyNested(100000);
    Write(PlayerPrefs::FileName, deep);
    // Capturing starts before the first GetInt, as that read is what loads the file and logs the
    // refusal.
    Engine::LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("sfx_enabled", 1), 1);
    EXPECT_TRUE(capture.Contains("nested deeper than 64 levels")) << capture.Joined();
    EXPECT_TRUE(KeptAside(PlayerPrefs::FileName, deep));
}

TEST_F(HostileFileTest, DeepNestingInTheRemoteConfigurationOrItsCacheLeavesTheDefaults) {
    Write(RemoteConfigClient::SourceFileName, DeeplyNested(100000));
    Engine::LogCapture capture;
    EXPECT_NE(FetchAndActivate().find("nested deeper than 64 levels"), std::string::npos);
    EXPECT_TRUE(RemoteConfigClient::GetBoolean("map_matching_enabled")) << "the default holds";

    // Second half: drop the state in memory and the source file, so that the damaged cache is the
    // only stored configuration. Clearing the capture keeps the first half's messages out of the
    // check.
    RemoteConfigClient::Reset();
    std::filesystem::remove(folder() / RemoteConfigClient::SourceFileName);
    Write(RemoteConfigClient::CacheFileName, DeeplyNested(100000));
    capture.Clear();
    FetchAndActivate();
    EXPECT_TRUE(capture.Contains("Ignoring the configuration cache")) << capture.Joined();
    EXPECT_TRUE(RemoteConfigClient::GetBoolean("map_matching_enabled"));
}

TEST_F(HostileFileTest, WhatIsWrittenBackFromAHostileFileIsASmallMultipleOfWhatWasRead) {
    const std::string input = NestedAtTheBound();

    Write(PlayerPrefs::FileName, input);
    PlayerPrefs::Reload();
    PlayerPrefs::SetInt("haptics_enabled", 0);
    ASSERT_TRUE(PlayerPrefs::Save());
    const size_t settings = Read(folder() / PlayerPrefs::FileName).size();
    // The input is 6160 bytes, which allows 50304. Putting each of the 3000 values on its own
    // line, indented by four spaces for each of 64 levels, would take 768000 bytes in spaces
    // alone.
    EXPECT_LE(settings, 8 * input.size() + 1024) << "read " << input.size() << ", wrote " << settings;

    Write(RemoteConfigClient::SourceFileName, input);
    ASSERT_EQ(FetchAndActivate(), "");
    // False can only come from the file, so the input was really accepted and the cache size below
    // belongs to it.
    EXPECT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled"));
    const size_t cache = Read(folder() / RemoteConfigClient::CacheFileName).size();
    EXPECT_LE(cache, 8 * input.size() + 1024) << "read " << input.size() << ", wrote " << cache;
}
