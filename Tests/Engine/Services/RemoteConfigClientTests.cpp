/*
 * Drives the remote configuration client through the sequence the boot uses: set defaults, fetch,
 * activate, then read values with typed getters. A fetch only stages values, and they become
 * visible when they are activated; until then earlier active values or the defaults answer. The
 * source is a JSON file in the test's data folder or, in the last tests, an address on a loopback
 * server, and a cache file carries activated values over a restart. Scripted backends make single
 * steps fail, hang or report a throttled fetch. Tests usually give the default and the remote
 * value opposite settings, so the value read shows where it came from.
 */
#include <chrono>
#include <ctime>

#include "Engine/Core/Log.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/TempDataFolder.h"

using namespace std::chrono_literals;
using Engine::AsyncTask;
using Engine::LastFetchStatus;
using Engine::OrderedJson;
using Engine::RemoteConfigClient;
using Engine::ScriptedOutcome;

namespace {

class RemoteConfigClientTest : public Tests::TempDataFolder {
protected:
    void WriteRemote(const std::string& json) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Engine::FileIO::WriteAllText(folder() / "remote_config.json", json));
    }

    // Runs a task to its end; fails the test if it takes more than 10 frames.
    template <class T>
    static void Finish(const AsyncTask<T>& task) {
        // The lower bound of 1 rejects the -1 that PollUntil returns when its limit runs out, and
        // also a task that needed no frame at all.
        ASSERT_GE(PollUntil([&] { return task.IsCompleted(); }, 10), 1) << "ends on a later frame, within 10";
    }

    // What the boot does: defaults, fetch, activate.
    void DefaultsFetchActivate(std::chrono::duration<double> minimumAge = 0s) {
        auto defaults = RemoteConfigClient::SetDefaultsAsync(OrderedJson{{"map_matching_enabled", true}});
        Finish(defaults);
        ASSERT_FALSE(defaults.IsFaulted());
        auto fetch = RemoteConfigClient::FetchAsync(minimumAge);
        Finish(fetch);
        // A fault stops the sequence here, so activation isn't tried after a failed fetch.
        ASSERT_FALSE(fetch.IsFaulted()) << fetch.Error();
        auto activate = RemoteConfigClient::ActivateAsync();
        Finish(activate);
        ASSERT_FALSE(activate.IsFaulted());
    }
};

}  // namespace

TEST_F(RemoteConfigClientTest, DefaultsApplyBeforeAnyFetch) {
    // Without a default or a fetched value, a boolean reads as false and, as the end of the test
    // shows, a string reads as empty. Neither is an error.
    EXPECT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled")) << "nothing known: false";
    auto task = RemoteConfigClient::SetDefaultsAsync(
        OrderedJson{{"map_matching_enabled", true}, {"count", 3}, {"ratio", 0.5}, {"label", "x"}});
    EXPECT_FALSE(task.IsCompleted());
    Finish(task);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(RemoteConfigClient::GetBoolean("map_matching_enabled"));
    EXPECT_EQ(RemoteConfigClient::GetLong("count"), 3);
    EXPECT_DOUBLE_EQ(RemoteConfigClient::GetDouble("ratio"), 0.5);
    EXPECT_EQ(RemoteConfigClient::GetString("label"), "x");
    EXPECT_EQ(RemoteConfigClient::GetString("absent"), "");
}

TEST_F(RemoteConfigClientTest, FetchAndActivateFromFile) {
    WriteRemote(R"({"map_matching_enabled": false})");
    auto defaults = RemoteConfigClient::SetDefaultsAsync(OrderedJson{{"map_matching_enabled", true}});
    Finish(defaults);

    auto fetch = RemoteConfigClient::FetchAsync(0s);
    // The status changes to Pending inside the call itself, before any frame is polled.
    EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Pending);
    Finish(fetch);
    EXPECT_TRUE(fetch.IsCompletedSuccessfully()) << fetch.Error();
    EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Success);
    // The file says false and the default says true, so a true here proves that the fetched value
    // is staged but not yet in use.
    EXPECT_TRUE(RemoteConfigClient::GetBoolean("map_matching_enabled")) << "fetched is not active yet";

    auto activate = RemoteConfigClient::ActivateAsync();
    Finish(activate);
    // Result tells whether activation brought in something new. The second activation also
    // finishes normally but gives false, because the fetched values were already taken over.
    EXPECT_TRUE(activate.Result());
    EXPECT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled"));

    auto again = RemoteConfigClient::ActivateAsync();
    Finish(again);
    EXPECT_FALSE(again.Result()) << "nothing new to activate";
}

TEST_F(RemoteConfigClientTest, ActivatedValuesSurviveARestart) {
    WriteRemote(R"({"map_matching_enabled": false})");
    DefaultsFetchActivate();
    ASSERT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled"));

    // Next start, offline: the fetch fails, the value activated last time still holds.
    RemoteConfigClient::Reset();
    std::filesystem::remove(folder() / "remote_config.json");
    auto defaults = RemoteConfigClient::SetDefaultsAsync(OrderedJson{{"map_matching_enabled", true}});
    Finish(defaults);
    auto fetch = RemoteConfigClient::FetchAsync(0s);
    Finish(fetch);
    EXPECT_TRUE(fetch.IsFaulted());
    EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Failure);
    // The default set after the restart is true, so false can only come from the values activated
    // before it. Stored active values take precedence over defaults.
    EXPECT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled"));
}

TEST_F(RemoteConfigClientTest, FetchFailures) {
    struct Case {
        const char* name;
        const char* remote;  // nullptr: no file
        ScriptedOutcome outcome;
    };
    // The first three cases spoil the source itself: it is absent, cut off in the middle of a
    // value, or valid JSON of the wrong kind. The last has a good file, so its failure comes from
    // the script alone.
    const Case cases[] = {
        {"no file", nullptr, ScriptedOutcome::Complete},
        {"malformed file", "{ \"map_matching_enabled\": fa", ScriptedOutcome::Complete},
        {"not an object", "[false]", ScriptedOutcome::Complete},
        {"scripted network failure", R"({"map_matching_enabled": false})", ScriptedOutcome::Fault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteConfigClient::Reset();
        // Removing a file that doesn't exist just returns false, so this also works in the first
        // round. It keeps a file from an earlier case out of the "no file" situation.
        std::filesystem::remove(folder() / "remote_config.json");
        if (c.remote) WriteRemote(c.remote);
        RemoteConfigClient::DesktopScript script;
        script.fetch = c.outcome;
        // The backend is installed after Reset and before the first task, so all steps of this
        // case run under its script.
        RemoteConfigClient::SetCurrent(RemoteConfigClient::CreateDesktopBackend(script));
        Finish(RemoteConfigClient::SetDefaultsAsync(OrderedJson{{"map_matching_enabled", true}}));

        auto fetch = RemoteConfigClient::FetchAsync(0s);
        Finish(fetch);
        EXPECT_TRUE(fetch.IsFaulted());
        EXPECT_FALSE(fetch.Error().empty());
        EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Failure);
        // The default is true, while the readable remote values are false. A failed fetch that
        // still let its values through would show here.
        EXPECT_TRUE(RemoteConfigClient::GetBoolean("map_matching_enabled")) << "the default holds";
    }
}

TEST_F(RemoteConfigClientTest, ThrottledFetchCompletesButReportsFailure) {
    WriteRemote(R"({"map_matching_enabled": false})");
    RemoteConfigClient::DesktopScript script;
    // The fetch outcome stays at complete and only the reported status is a failure. A caller that
    // checks IsFaulted alone would take this for a successful fetch.
    script.fetchStatus = LastFetchStatus::Failure;
    RemoteConfigClient::SetCurrent(RemoteConfigClient::CreateDesktopBackend(script));
    auto fetch = RemoteConfigClient::FetchAsync(0s);
    Finish(fetch);
    EXPECT_TRUE(fetch.IsCompletedSuccessfully());
    EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Failure);
    auto activate = RemoteConfigClient::ActivateAsync();
    Finish(activate);
    // A good file is present, yet activation finds nothing, so a fetch reported as failed doesn't
    // stage what the source holds.
    EXPECT_FALSE(activate.Result()) << "nothing was delivered";
}

TEST_F(RemoteConfigClientTest, FetchThatNeverCompletesStaysPending) {
    RemoteConfigClient::DesktopScript script;
    script.fetch = ScriptedOutcome::NeverComplete;
    RemoteConfigClient::SetCurrent(RemoteConfigClient::CreateDesktopBackend(script));
    auto fetch = RemoteConfigClient::FetchAsync(0s);
    // The poll gives up after 200 frames and returns -1. The status must stay Pending and not
    // drift to Failure just because time passes.
    EXPECT_EQ(PollUntil([&] { return fetch.IsCompleted(); }, 200), -1);
    EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Pending);
}

TEST_F(RemoteConfigClientTest, ScriptedDefaultsAndActivateFailures) {
    RemoteConfigClient::DesktopScript script;
    script.setDefaults = ScriptedOutcome::Fault;
    script.activate = ScriptedOutcome::Fault;
    RemoteConfigClient::SetCurrent(RemoteConfigClient::CreateDesktopBackend(script));
    auto defaults = RemoteConfigClient::SetDefaultsAsync(OrderedJson{{"map_matching_enabled", true}});
    Finish(defaults);
    EXPECT_TRUE(defaults.IsFaulted());
    // A faulted call leaves no defaults behind, so the key is unknown and reads as false although
    // true was passed in.
    EXPECT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled")) << "defaults were not set";
    auto activate = RemoteConfigClient::ActivateAsync();
    Finish(activate);
    EXPECT_TRUE(activate.IsFaulted());

    RemoteConfigClient::Reset();
    // Defaults need a JSON object, whose keys name the values. An array ends in a faulted task,
    // not in an exception thrown from the call.
    auto notAnObject = RemoteConfigClient::SetDefaultsAsync(OrderedJson::array({true}));
    Finish(notAnObject);
    EXPECT_TRUE(notAnObject.IsFaulted());
}

TEST_F(RemoteConfigClientTest, YoungCacheAnswersWithoutReadingTheSource) {
    WriteRemote(R"({"map_matching_enabled": false})");
    DefaultsFetchActivate();
    WriteRemote(R"({"map_matching_enabled": true})");  // changed on the "server" meanwhile

    RemoteConfigClient::Reset();  // next start
    // The cache is only moments old, far below the 12 hours asked for, so the fetch is answered
    // without opening the changed file and still counts as a success.
    DefaultsFetchActivate(std::chrono::hours(12));
    EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Success);
    EXPECT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled")) << "answered from the cache";

    // With a minimum age of zero no cache is young enough, so the same sequence now reads the file
    // and picks up true.
    DefaultsFetchActivate(0s);
    EXPECT_TRUE(RemoteConfigClient::GetBoolean("map_matching_enabled")) << "no minimum age: fetched again";
}

TEST_F(RemoteConfigClientTest, OldCacheIsFetchedAgain) {
    // The cache stores its fetch time in seconds. Going back 13 x 3600 = 46800 seconds puts it one
    // hour past the 12-hour limit used below.
    const auto thirteenHoursAgo = static_cast<long long>(std::time(nullptr)) - 13 * 3600;
    // The cache is written by hand, before the client's first call, instead of waiting for a real
    // one to age.
    ASSERT_TRUE(Engine::FileIO::WriteAllText(
        folder() / "remote_config_cache.json",
        R"({"lastFetchTime": )" + std::to_string(thirteenHoursAgo) + R"(, "active": {"map_matching_enabled": true}})"));
    WriteRemote(R"({"map_matching_enabled": false})");
    DefaultsFetchActivate(std::chrono::hours(12));
    // Both the cached value and the default are true, so false can only have come from the file.
    EXPECT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled"));
}

TEST_F(RemoteConfigClientTest, TypedValueConversions) {
    WriteRemote(R"({"b_text": "TRUE", "b_num": 1, "l_text": "42", "l_float": 4.5, "d_text": "2.25",
                    "s_num": 7, "s_bool": false, "obj": {"a": 1}})");
    // Defaults are given only for two keys whose remote values can't be converted. The 9 is chosen
    // apart from 4.5, so a value cut down to 4 can't pass for the default.
    Finish(RemoteConfigClient::SetDefaultsAsync(OrderedJson{{"b_num", true}, {"l_float", 9}}));
    Finish(RemoteConfigClient::FetchAsync(0s));
    Finish(RemoteConfigClient::ActivateAsync());

    // Capturing starts after activation, so the count below covers only the warnings from the
    // typed reads.
    Engine::LogCapture capture;
    // Text is accepted as a boolean whatever its case, here in capitals.
    EXPECT_TRUE(RemoteConfigClient::GetBoolean("b_text"));
    EXPECT_TRUE(RemoteConfigClient::GetBoolean("b_num")) << "not a boolean: the default";
    EXPECT_EQ(RemoteConfigClient::GetLong("l_text"), 42);
    EXPECT_EQ(RemoteConfigClient::GetLong("l_float"), 9) << "not an integer: the default";
    EXPECT_DOUBLE_EQ(RemoteConfigClient::GetDouble("d_text"), 2.25);
    // The same stored text "42" served GetLong above. Conversion happens when a value is read and
    // depends on the getter, not on a type fixed at fetch time.
    EXPECT_DOUBLE_EQ(RemoteConfigClient::GetDouble("l_text"), 42.0);
    EXPECT_EQ(RemoteConfigClient::GetString("s_num"), "7");
    EXPECT_EQ(RemoteConfigClient::GetString("s_bool"), "false");
    // An object has no plain text form here and the key has no default, so the result is empty.
    EXPECT_EQ(RemoteConfigClient::GetString("obj"), "");
    // One warning for each read that couldn't convert its value: b_num, l_float and obj.
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 3) << capture.Joined();
}

namespace {

class RemoteConfigFromAddress : public RemoteConfigClientTest {
protected:
    // The address is set through a static call, so it is taken back here and not left for a later
    // test that expects the file. The server it named was a local of the test body and is already
    // gone.
    void TearDown() override {
        RemoteConfigClient::SetSourceUrl("");
        RemoteConfigClientTest::TearDown();
    }
    // Returns the outcome so that the test body can ASSERT on it and stop there. An answer over a
    // socket needn't arrive within the ten frames that Finish allows, so this polls with the
    // server's own helper.
    template <class T>
    static bool FinishOverHttp(const AsyncTask<T>& task) {
        return Tests::LoopbackServer::PollUntil([&] { return task.IsCompleted(); }, 5000);
    }
};

TEST_F(RemoteConfigFromAddress, FetchesTheValuesFromTheAddressInsteadOfTheFile) {
    Tests::LoopbackServer server;
    // The server says false and the file below says true, so the value read at the end shows which
    // source was used.
    server.Answer("GET", "/config", {.body = R"({"map_matching_enabled": false})", .contentType = "application/json"});
    WriteRemote(R"({"map_matching_enabled": true})");  // not read while an address is set
    RemoteConfigClient::SetSourceUrl(server.BaseUrl() + "/config");

    auto fetch = RemoteConfigClient::FetchAsync(0s);
    ASSERT_TRUE(FinishOverHttp(fetch));
    EXPECT_TRUE(fetch.IsCompletedSuccessfully()) << fetch.Error();
    EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Success);
    auto activate = RemoteConfigClient::ActivateAsync();
    ASSERT_TRUE(FinishOverHttp(activate));
    EXPECT_FALSE(RemoteConfigClient::GetBoolean("map_matching_enabled"));
    // Exactly one request: activation works on what the fetch delivered and doesn't contact the
    // server again.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(RemoteConfigFromAddress, AnUnreachableOrBrokenAnswerFailsTheFetch) {
    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    // The first body is a valid object, so the status 500 alone must fail it. The other two arrive
    // with status 200 and must fail on their content.
    for (const Case& c : {Case{"server error", 500, "{}"}, Case{"not an object", 200, "[1,2]"},
                          Case{"not JSON", 200, "map_matching_enabled=false"}}) {
        // Each round has its own server, which is gone when the round ends, so the address has to
        // be set again before the next fetch.
        Tests::LoopbackServer server;
        server.Answer("GET", "/config", {.status = c.status, .body = c.body});
        RemoteConfigClient::SetSourceUrl(server.BaseUrl() + "/config");
        auto fetch = RemoteConfigClient::FetchAsync(0s);
        // If the task never ends, the whole test stops here. The checks below only record a
        // failure and let the remaining cases run.
        ASSERT_TRUE(FinishOverHttp(fetch)) << c.name;
        EXPECT_TRUE(fetch.IsFaulted()) << c.name;
        EXPECT_EQ(RemoteConfigClient::lastFetchStatus(), LastFetchStatus::Failure) << c.name;
    }
}

}  // namespace
