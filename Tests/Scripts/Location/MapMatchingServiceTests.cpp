// Map matching over real HTTP against a loopback server: the coordinate string and URL, the
// buffer of the newest eight positions, the interval, the answer parse, failures, the time-out
// and the remote flag.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Time.h"
#include "Engine/IO/Paths.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Engine/Text/Culture.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Core/RemoteConfigService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RunTestSupport.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Orvanta::Core::AppSecrets;
using Orvanta::Location::MapMatchingService;
using Tests::LoopbackServer;
using Tests::ScriptedAnswer;

// The fixture points the matching service at a loopback server, and the tests feed it by raising
// the GPS service's update event by hand. The usual order is: script the answers, create the
// service, start a run, raise positions, then step frames until the server's request count, the
// captured log or the matched state shows the outcome. Token, base URL, time-out and remote flag
// are process-wide state, so they are set before the service that uses them exists and cleared in
// TearDown. The text test and the parse test skip the network and call the service's builders and
// parser directly.
constexpr const char* Token = "mb-test-token-77aa";
// The coordinate list follows directly. Scripted answers are looked up by this path without the
// query, so the query is checked on its own.
const std::string WalkingPath = "/matching/v5/mapbox/walking/";

class MapMatchingTest : public Tests::RunFixture {
protected:
    // The base fixture's SetUp comes last, so whatever it builds already finds the folder, the
    // token and the loopback URL. Clearing the other secrets' variables first keeps values from
    // the surrounding shell out of the test.
    void SetUp() override {
        folder = Tests::TempFolder::Create("orvanta-matching");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its own
        // data folder.
        ASSERT_FALSE(folder.empty());
        Engine::Paths::SetPersistentDataPath(folder);
        for (const auto& var : AppSecrets::EnvVars()) unsetenv(var.Name);
        setenv("MAPBOX_ACCESS_TOKEN", Token, 1);
        AppSecrets::ResetInstance();
        MapMatchingService::SetBaseUrl(server.BaseUrl());
        RunFixture::SetUp();
    }
    // The base fixture is torn down first, while the server and its URL still stand; the server is
    // a member and outlives this method. The static overrides must be undone because the text test
    // has no fixture and expects the default URL and a 10 s time-out, whatever ran before it.
    void TearDown() override {
        RunFixture::TearDown();
        MapMatchingService::SetBaseUrl("");
        MapMatchingService::SetRequestTimeoutSeconds(0);
        unsetenv("MAPBOX_ACCESS_TOKEN");
        AppSecrets::ResetInstance();
        Orvanta::Core::RemoteConfigService::ResetStaticState();
        Engine::ResetForTests();
        Tests::TempFolder::Remove(folder);
    }

    // Steps one frame before returning, so the service has had a frame to start in before
    // positions are raised.
    MapMatchingService& AddService() {
        auto& service = Engine::GameObject::Create("MapMatchingService").AddComponent<MapMatchingService>();
        runner.Step();
        return service;
    }
    // Each index gives its own point, 0.0001 degrees further on both axes: index 3 is 1.5003,
    // 2.2503. The request path therefore shows exactly which positions were sent.
    void Position(int i) { gps->OnLocationUpdated.Invoke(1.5 + i * 0.0001, 2.25 + i * 0.0001); }
    // HTTP takes wall time while frames take almost none, so each frame also sleeps. The default
    // 2000 frames are about 31 s of game time at 64 frames a second, but may be little more than
    // one real second.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            runner.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Asked once more because the last permitted frame may be the one that fulfils the
        // condition.
        return done();
    }

    std::filesystem::path folder;
    LoopbackServer server;
    Engine::LogCapture logs;
};

TEST(MapMatchingText, CoordinateStringIsLonLatWithSixDecimals) {
    // Pairs go in as latitude, longitude and come out swapped, as Mapbox expects: {1.5, 2.25}
    // becomes "2.250000,1.500000".
    EXPECT_EQ(MapMatchingService::BuildCoordinatesString({{1.5, 2.25}, {1.5002, 2.2501}}),
              "2.250000,1.500000;2.250100,1.500200");
    auto request = MapMatchingService::BuildRequest({{1.5, 2.25}}, "tok");
    EXPECT_EQ(request->Url(), std::string(MapMatchingService::DefaultBaseUrl) +
                                  "/matching/v5/mapbox/walking/2.250000,1.500000?geometries=geojson&access_token=tok");
    EXPECT_DOUBLE_EQ(request->Timeout(), 10.0);
    EXPECT_TRUE(request->CarriesCredential());
    // The culture is global, so it is set back below; the check between is an EXPECT, which lets
    // the test go on to that line even when it fails.
    Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());
    EXPECT_EQ(MapMatchingService::BuildCoordinatesString({{1.5, 2.25}, {1.5002, 2.2501}}),
              "2.250000,1.500000;2.250100,1.500200")
        << "a decimal comma never reaches the request";
    Engine::Culture::SetCurrent(Engine::Culture::Invariant());
}

TEST_F(MapMatchingTest, SendsTheNewestEightAndAnnouncesTheMatchedEnd) {
    // Ten positions, 0 to 9, are raised within one frame, so 0 and 1 must fall out and 2 to 9
    // remain, oldest first. The answer is tied to that exact path, and any other selection would
    // miss it.
    server.Answer("GET",
                  WalkingPath +
                      "2.250200,1.500200;2.250300,1.500300;2.250400,1.500400;2.250500,1.500500;"
                      "2.250600,1.500600;2.250700,1.500700;2.250800,1.500800;2.250900,1.500900",
                  ScriptedAnswer{.body = R"({"matchings":[{"confidence":0.9,"geometry":{"coordinates":)"
                                         R"([[2.2502,1.5002],[2.25,1.5]],"type":"LineString"}}],"code":"Ok"})"});
    auto& service = AddService();
    std::vector<std::pair<double, double>> announced;
    service.OnMatchedPositionUpdated.Add(this, [&](double lat, double lon) { announced.emplace_back(lat, lon); });
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    for (int i = 0; i < 10; ++i) Position(i);

    ASSERT_TRUE(StepUntil([&] { return service.IsMatched(); })) << logs.Joined();
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto request = server.Requests().at(0);
    EXPECT_EQ(request.query, std::string("geometries=geojson&access_token=") + Token);
    // The last point of the geometry, [2.25,1.5], is taken and swapped back to latitude,
    // longitude. It differs from the newest position sent (1.5009, 2.2509), so the value can only
    // come from the answer.
    EXPECT_EQ(announced, (std::vector<std::pair<double, double>>{{1.5, 2.25}}));
    EXPECT_DOUBLE_EQ(service.MatchedLatitude(), 1.5);
    EXPECT_DOUBLE_EQ(service.MatchedLongitude(), 2.25);
    EXPECT_FALSE(logs.Contains(Token));

    // Emptied by the request: the next one needs three new positions and another 3 s.
    Position(20);
    Position(21);
    // Four seconds outlast the 3 s interval, so only the missing third position can be holding the
    // request back.
    runner.RunFrames(64 * 4);
    EXPECT_EQ(server.RequestCount(), 1u);
    Position(22);
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 2u; }));
    // The clock is read once the server has counted the second request, which is no earlier than
    // the frame that sent it; the check below therefore allows one frame, 1/64 s.
    const float start = Engine::Time::time();
    Position(23);
    Position(24);
    Position(25);
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 3u; }, 4000));
    EXPECT_GE(Engine::Time::time() - start, 3.0f - 1.0f / 64.0f);
}

TEST_F(MapMatchingTest, PausedEmptiesTheBuffer) {
    auto& service = AddService();
    (void)service;
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    Position(1);
    Position(2);
    // Positions 1 and 2 are buffered before the pause and 3 arrives during it. Had either group
    // survived, position 4 or 5 would make three and a request would go out in the four seconds
    // below; the path at the end also shows that only 4, 5 and 6 were kept.
    hub->PauseRun();
    Position(3);
    hub->ResumeRun();
    Position(4);
    Position(5);
    runner.RunFrames(64 * 4);
    EXPECT_EQ(server.RequestCount(), 0u) << "two fresh positions are not enough";
    Position(6);
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1u; }));
    EXPECT_EQ(server.Requests().at(0).path, WalkingPath + MapMatchingService::BuildCoordinatesString(
                                                              {{1.5004, 2.2504}, {1.5005, 2.2505}, {1.5006, 2.2506}}));
}

TEST_F(MapMatchingTest, FailedRequestLogsTheClientTextAndTheEmptyBody) {
    server.SetDefaultAnswer(ScriptedAnswer{.status = 422, .body = ""});
    AddService();
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    for (int i = 0; i < 3; ++i) Position(i);
    ASSERT_TRUE(StepUntil([&] { return logs.Contains("[MapMatching] Request failed: "); }));
    for (const auto& line : logs.Lines()) {
        if (line.message.rfind("[MapMatching] Request failed: ", 0) == 0) {
            // The dash is three bytes in UTF-8 and has a space on each side, hence five. A line
            // ending there has nothing after the separator, as the body was empty.
            EXPECT_EQ(line.message.substr(line.message.size() - 5), " \xE2\x80\x94 ") << line.message;
            EXPECT_EQ(line.message.find(Token), std::string::npos);
        }
    }
}

TEST_F(MapMatchingTest, ATimedOutRequestIsAFailureAndTheNextOneGoesOut) {
    MapMatchingService::SetRequestTimeoutSeconds(0.2);
    // Only the path of the first three positions hangs; other paths get the readable default
    // answer. A match can thus come only from a request with different positions.
    server.Answer(
        "GET",
        WalkingPath + MapMatchingService::BuildCoordinatesString({{1.5, 2.25}, {1.5001, 2.2501}, {1.5002, 2.2502}}),
        ScriptedAnswer::Hang());
    server.SetDefaultAnswer(ScriptedAnswer{.body = R"({"matchings":[{"geometry":{"coordinates":[[2.25,1.5]]}}]})"});
    auto& service = AddService();
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    for (int i = 0; i < 3; ++i) Position(i);
    ASSERT_TRUE(StepUntil([&] { return logs.Contains("[MapMatching] Request failed: "); })) << logs.Joined();
    EXPECT_FALSE(service.IsMatched());
    EXPECT_FALSE(logs.Contains(Token));

    // No longer in flight: new positions make a new request, which is read.
    for (int i = 10; i < 13; ++i) Position(i);
    ASSERT_TRUE(StepUntil([&] { return service.IsMatched(); }, 4000)) << logs.Joined();
    EXPECT_EQ(server.RequestCount(), 2u) << "the timed-out positions are not sent again";
}

TEST_F(MapMatchingTest, ARequestInFlightWhenTheRunPausesStillCompletesAndIsRead) {
    server.SetDefaultAnswer(
        ScriptedAnswer{.body = R"({"matchings":[{"geometry":{"coordinates":[[2.25,1.5]]}}]})", .delaySeconds = 0.2});
    auto& service = AddService();
    int events = 0;
    service.OnMatchedPositionUpdated.Add(this, [&](double, double) { ++events; });
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    for (int i = 0; i < 3; ++i) Position(i);
    // Waiting for the server's count puts the pause inside the 0.2 s before the answer is sent.
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1u; }));
    hub->PauseRun();
    ASSERT_TRUE(StepUntil([&] { return service.IsMatched(); })) << logs.Joined();
    EXPECT_EQ(events, 1);
    EXPECT_DOUBLE_EQ(service.MatchedLatitude(), 1.5);
}

TEST_F(MapMatchingTest, DisablingTheServiceWhileARequestIsInFlightLetsTheNextOneGoOut) {
    // The server gives no answer, so the first request is still open when the service is disabled.
    server.SetDefaultAnswer(ScriptedAnswer::Hang());
    auto& service = AddService();
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    for (int i = 0; i < 3; ++i) Position(i);
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1u; }));

    // Disabling stops the request's routine; the in-flight mark must go with it.
    service.SetEnabled(false);
    runner.Step();
    service.SetEnabled(true);
    for (int i = 10; i < 13; ++i) Position(i);
    EXPECT_TRUE(StepUntil([&] { return server.RequestCount() == 2u; }, 4000)) << "a new request goes out";
}

TEST_F(MapMatchingTest, ATokenWithReservedCharactersTravelsEncodedAndItsEchoesAreMasked) {
    const std::string token = "pk.a+b/c=d&e";
    setenv("MAPBOX_ACCESS_TOKEN", token.c_str(), 1);
    AppSecrets::ResetInstance();
    // The encoded token stands near the start, inside the part that is logged, and the raw one
    // behind 100000 dashes, in the part that is cut off.
    const std::string body = "token pk.a%2Bb%2Fc%3Dd%26e is invalid " + std::string(100000, '-') + token;
    server.SetDefaultAnswer(ScriptedAnswer{.status = 401, .body = body});
    AddService();
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    for (int i = 0; i < 3; ++i) Position(i);
    ASSERT_TRUE(StepUntil([&] { return logs.Contains("[MapMatching] Request failed: "); }));

    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests().at(0).query, "geometries=geojson&access_token=pk.a%2Bb%2Fc%3Dd%26e")
        << "one query value, not a token cut at its '&'";
    for (const auto& line : logs.Lines()) {
        if (!line.message.starts_with("[MapMatching] Request failed: ")) continue;
        // The size given is that of the whole body as sent, not of the shortened or masked text.
        EXPECT_TRUE(line.message.ends_with("… (" + std::to_string(body.size()) + " bytes)"))
            << line.message.substr(0, 80);
        EXPECT_LT(line.message.size(), 700u);
        EXPECT_NE(line.message.find("token *** is invalid"), std::string::npos) << line.message.substr(0, 120);
        // Both the raw and the encoded token begin with these characters, so one search covers
        // both.
        EXPECT_EQ(line.message.find("pk.a"), std::string::npos);
    }
}

TEST_F(MapMatchingTest, UnreadableAnswersChangeNothing) {
    auto& service = AddService();
    int events = 0;
    service.OnMatchedPositionUpdated.Add(this, [&](double, double) { ++events; });
    service.ParseResponse(R"({"code":"NoMatch","message":"Could not match the trace"})");
    service.ParseResponse("[[x,1.5]]");
    EXPECT_FALSE(service.IsMatched());
    // With several points the last one counts, so [9,8] is passed over. The unreadable text after
    // it must leave this match in place and raise no second event.
    service.ParseResponse(R"({"matchings":[{"geometry":{"coordinates":[[9,8],[2.25,1.5]]}}]})");
    service.ParseResponse("no brackets");
    EXPECT_TRUE(service.IsMatched());
    EXPECT_DOUBLE_EQ(service.MatchedLatitude(), 1.5);
    EXPECT_EQ(events, 1);
}

TEST_F(MapMatchingTest, WithoutATokenNothingIsSentAndPositionsWait) {
    unsetenv("MAPBOX_ACCESS_TOKEN");
    setenv("ORS_API_KEY", "other", 1);  // the secrets exist, the map token does not
    AppSecrets::ResetInstance();
    AddService();
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    for (int i = 0; i < 3; ++i) Position(i);
    // Seven seconds cover two full 3 s intervals, with enough positions waiting.
    runner.RunFrames(64 * 7);
    EXPECT_EQ(server.RequestCount(), 0u);
    unsetenv("ORS_API_KEY");
}

TEST_F(MapMatchingTest, SwitchedOffByTheRemoteFlagForTheWholeScene) {
    // The order matters: the defaults must have landed before CacheValues reads them, and the flag
    // must be cached before the service is created, since it is at its start that it logs being
    // disabled.
    auto task = Engine::RemoteConfigClient::SetDefaultsAsync({{"map_matching_enabled", false}});
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
    Orvanta::Core::RemoteConfigService::CacheValues();
    ASSERT_FALSE(Orvanta::Core::RemoteConfigService::MapMatchingEnabled());

    AddService();
    EXPECT_TRUE(logs.ContainsExact("[MapMatching] Disabled — marker uses raw GPS + local route snap."));
    Run({Tests::At(0, 0), Tests::At(0, 100)});
    for (int i = 0; i < 5; ++i) Position(i);
    runner.RunFrames(64 * 4);
    EXPECT_EQ(server.RequestCount(), 0u);
    // TearDown resets the cached values but not the client that holds these defaults.
    Engine::RemoteConfigClient::Reset();
}

}  // namespace
