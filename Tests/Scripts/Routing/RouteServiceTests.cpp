// The loop-route request over real HTTP against a loopback server that answers like the routing
// service: the exact body, header and path, the answer scan, the failure texts, the time-out, the
// missing key, and that a seed is remembered only for a delivered loop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/Text/Culture.h"
#include "Scripts/Routing/RouteSeedHistory.h"
#include "Scripts/Routing/RouteService.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RoutingTestSupport.h"

namespace {

using Orvanta::Core::GpsCoordinate;
using Orvanta::Routing::RouteSeedHistory;
using Orvanta::Routing::RouteService;
using Tests::LoopbackServer;
using Tests::ScriptedAnswer;

// Latitude comes first here and in GenerateLoopRoute and BuildRequest, while BuildRoundTripBody
// and the JSON pairs take longitude first. Swapping the two gives a valid but different place, so
// no range check would catch it.
const GpsCoordinate Start{52.520008, 13.404954};

// Both callbacks raise the same counter, so one that fires twice, or a success followed by an
// error, shows up as calls of 2 and not as a quietly overwritten result.
struct Outcome {
    std::optional<std::vector<GpsCoordinate>> route;
    std::optional<std::string> error;
    int calls = 0;
    bool Done() const { return calls > 0; }
};

class RouteServiceTest : public Tests::RoutingFixture {
protected:
    // The server is a member and therefore already exists when SetUp runs. Each test has a fixture
    // and server of its own, so the service has to be pointed at the new address every time.
    void SetUp() override {
        RoutingFixture::SetUp();
        RouteService::SetBaseUrl(server.BaseUrl());
    }

    // Drives one request to its end and hands back what the callbacks delivered. They write into
    // the local outcome by reference, which is why frames are run until one of them has fired. The
    // checks are EXPECTs because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    Outcome Request(float meters) {
        Outcome outcome;
        host.StartRoutine(RouteService::GenerateLoopRoute(
            Start.Latitude, Start.Longitude, meters,
            [&](std::vector<GpsCoordinate> route) {
                outcome.route = std::move(route);
                ++outcome.calls;
            },
            [&](std::string error) {
                outcome.error = std::move(error);
                ++outcome.calls;
            }));
        EXPECT_TRUE(RunUntil([&] { return outcome.Done(); })) << "the request never ended";
        runner.RunFrames(2);  // nothing may call back a second time
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    LoopbackServer server;
    // Captures from the fixture's construction on, so the checks that the key is absent cover the
    // whole test and not just the last request.
    Engine::LogCapture logs;
};

// Comparing whole strings pins the spacing, the member order and the number format together. The
// length is rounded to whole metres, 5432.6 becoming 5433, and coordinates carry six decimals,
// 2.25 becoming 2.250000.
TEST_F(RouteServiceTest, RoundTripBodyIsCompactJsonInTheFixedMemberOrder) {
    EXPECT_EQ(RouteService::BuildRoundTripBody(2.25, 1.5, 5432.6f, 77),
              R"({"coordinates":[[2.250000,1.500000]],"preference":"recommended","options":{"avoid_features":)"
              R"(["ferries"],"profile_params":{"weightings":{"green":1,"quiet":1}},"round_trip":)"
              R"({"length":5433,"points":4,"seed":77}}})");
    // Covers negative coordinates and a seed one below the largest 32-bit signed value, which must
    // come out in plain digits.
    EXPECT_EQ(RouteService::BuildRoundTripBody(-0.1275, -33.5, 3000.0f, 2147483646),
              R"({"coordinates":[[-0.127500,-33.500000]],"preference":"recommended","options":{"avoid_features":)"
              R"(["ferries"],"profile_params":{"weightings":{"green":1,"quiet":1}},"round_trip":)"
              R"({"length":3000,"points":4,"seed":2147483646}}})");
}

TEST_F(RouteServiceTest, DeliveredLoopArrivesWithTheKeyHeaderBodyPathAndItsSeedIsRemembered) {
    SetOrsKey(Tests::TestKey);
    const auto loop = Tests::LoopOfLength(Start, 4200.0);
    server.Answer("POST", RouteService::Endpoint,
                  ScriptedAnswer{.body = Tests::ServiceAnswer(loop, Start), .contentType = "application/json"});

    const Outcome outcome = Request(4200.0f);

    // Has to be an ASSERT, since the next line dereferences the optional. On failure it prints the
    // error the service gave instead.
    ASSERT_TRUE(outcome.route) << outcome.error.value_or("");
    EXPECT_EQ(*outcome.route, loop) << "the geometry's points, not the metadata's echo";
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto request = server.Requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/openrouteservice/v2/directions/foot-walking/geojson");
    EXPECT_EQ(request.Header("Authorization"), Tests::TestKey) << "the key itself, no scheme word";
    EXPECT_EQ(request.Header("Content-Type"), "application/json");

    // The test cannot know the seed beforehand, so it reads it back from the history and rebuilds
    // the expected body and log line from it. That proves the seed sent, the one logged and the
    // one remembered are the same.
    const std::vector<int> history = RouteSeedHistory::Load();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(request.body, RouteService::BuildRoundTripBody(Start.Longitude, Start.Latitude, 4200.0f, history[0]));
    EXPECT_TRUE(logs.ContainsExact("[RouteService] Requesting 4200 m, seed " + std::to_string(history[0])));
    EXPECT_FALSE(logs.Contains(Tests::TestKey));
    EXPECT_FALSE(logs.Contains(server.BaseUrl()));
}

TEST_F(RouteServiceTest, UnderADecimalCommaCultureTheRequestAndTheAnswerStayInvariant) {
    // Built before the culture changes, as the reference. With a decimal comma, 2.25 would be
    // written 2,250000, which JSON reads as two numbers.
    const std::string invariantBody = RouteService::BuildRoundTripBody(2.25, 1.5, 5432.6f, 77);
    Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());
    EXPECT_EQ(RouteService::BuildRoundTripBody(2.25, 1.5, 5432.6f, 77), invariantBody);
    SetOrsKey(Tests::TestKey);
    const auto loop = Tests::LoopOfLength(Start, 4200.0);
    server.Answer("POST", RouteService::Endpoint,
                  ScriptedAnswer{.body = Tests::ServiceAnswer(loop, Start), .contentType = "application/json"});
    const Outcome outcome = Request(4200.0f);
    // The culture is global, so it is put back before the ASSERT below, which leaves the test on
    // failure and would carry the comma into later tests.
    Engine::Culture::SetCurrent(Engine::Culture::Invariant());
    ASSERT_TRUE(outcome.route) << outcome.error.value_or("");
    EXPECT_EQ(*outcome.route, loop) << "the answer's points read with a point";
}

TEST_F(RouteServiceTest, RequestCarriesTheTwentySecondTimeOut) {
    // Reads the limit from the built request without sending it, so the test need not wait it out.
    auto request = RouteService::BuildRequest(Start.Latitude, Start.Longitude, 1000.0f, 5, "k");
    EXPECT_DOUBLE_EQ(request->Timeout(), 20.0);
    EXPECT_TRUE(request->CarriesCredential());
}

TEST_F(RouteServiceTest, TimedOutRequestIsAFailedAttemptAndRemembersNoSeed) {
    SetOrsKey(Tests::TestKey);
    // Shortens the limit so that the hanging answer costs the test a fraction of a second.
    RouteService::SetRequestTimeoutSeconds(0.3);
    server.Answer("POST", RouteService::Endpoint, ScriptedAnswer::Hang());

    const Outcome outcome = Request(3000.0f);

    ASSERT_TRUE(outcome.error);
    // rfind with position 0 matches only at the start, making this a prefix test. What follows the
    // prefix is the client's own wording and is left open. The error text puts the status before
    // the result name, the log line the other way round.
    EXPECT_EQ(outcome.error->rfind("HTTP 0 (ConnectionError): ", 0), 0u) << *outcome.error;
    EXPECT_TRUE(logs.Contains("[RouteService] Request failed — ConnectionError 0: "));
    EXPECT_TRUE(RouteSeedHistory::Load().empty());
    EXPECT_FALSE(logs.Contains(Tests::TestKey));
}

TEST_F(RouteServiceTest, ErrorStatusNamesTheBodyOrElseTheClientsErrorText) {
    SetOrsKey(Tests::TestKey);
    server.Answer("POST", RouteService::Endpoint,
                  ScriptedAnswer{.status = 403, .body = R"({"error":"Access to this API has been disallowed"})"});
    Outcome withBody = Request(3000.0f);
    ASSERT_TRUE(withBody.error);
    EXPECT_EQ(*withBody.error, R"(HTTP 403 (ProtocolError): {"error":"Access to this API has been disallowed"})");
    EXPECT_TRUE(logs.ContainsExact(
        R"([RouteService] Request failed — ProtocolError 403: {"error":"Access to this API has been disallowed"})"));

    server.Answer("POST", RouteService::Endpoint, ScriptedAnswer{.status = 403, .body = ""});
    Outcome withoutBody = Request(3000.0f);
    ASSERT_TRUE(withoutBody.error);
    EXPECT_EQ(withoutBody.error->rfind("HTTP 403 (ProtocolError): ", 0), 0u);
    // With an empty body there must still be some text after the prefix. Only its presence is
    // checked, by length.
    EXPECT_GT(withoutBody.error->size(), std::string("HTTP 403 (ProtocolError): ").size()) << "the client's text";
    EXPECT_TRUE(RouteSeedHistory::Load().empty());
}

TEST_F(RouteServiceTest, AnAnswerEchoingTheKeyNeverPutsItInALogLine) {
    SetOrsKey(Tests::TestKey);
    server.Answer("POST", RouteService::Endpoint,
                  ScriptedAnswer{.status = 401, .body = std::string("invalid key ") + Tests::TestKey});
    const Outcome outcome = Request(3000.0f);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->find(Tests::TestKey), std::string::npos);
    EXPECT_FALSE(logs.Contains(Tests::TestKey));
}

TEST_F(RouteServiceTest, AnEchoOfAShortKeyIsMaskedToo) {
    // Keys of one to four characters, so a masking rule that passes over short keys would fail
    // here.
    for (const char* key : {"Q", "Q7", "Q7x", "Q7x!"}) {
        SCOPED_TRACE(key);
        SetOrsKey(key);
        server.Answer("POST", RouteService::Endpoint,
                      ScriptedAnswer{.status = 401, .body = std::string("denied: [") + key + "]"});
        const Outcome outcome = Request(3000.0f);
        EXPECT_EQ(outcome.error, "HTTP 401 (ProtocolError): denied: [***]");
        EXPECT_TRUE(logs.Contains("[RouteService] Request failed — ProtocolError 401: denied: [***]")) << logs.Joined();
        // Looks for the key together with its brackets, because a single letter such as Q could
        // also occur in an unrelated log line.
        EXPECT_FALSE(logs.Contains(std::string("[") + key + "]"));
    }
}

TEST_F(RouteServiceTest, AHugeErrorAnswerIsLoggedInPartWithEveryEchoOfTheKeyMasked) {
    // Chosen for its +, /, = and &, which change under percent-encoding, and of which / and & can
    // also be escaped in JSON. The echo below holds the key in three spellings: percent-encoded,
    // JSON-escaped and plain.
    const std::string key = "ors+Key/5b3f=9c&x";
    SetOrsKey(key);
    const std::string echo =
        "invalid key ors%2BKey%2F5b3f%3D9c%26x, "
        R"({"key":"ors+Key\/5b3f=9c\u0026x"}, )" +
        key;
    // The last copy of the key stands behind 200000 dots, far beyond the part that is logged.
    const std::string body = echo + std::string(200000, '.') + key;
    server.Answer("POST", RouteService::Endpoint, ScriptedAnswer{.status = 401, .body = body});
    const Outcome outcome = Request(3000.0f);
    ASSERT_TRUE(outcome.error);

    const std::string masked = R"(invalid key ***, {"key":"***"}, ***)";
    // The 512 characters are counted after masking: the masked echo takes 35, so 477 dots follow.
    // The size in brackets is that of the whole unmasked body, 91 + 200000 + 17 = 200108 bytes.
    const std::string excerpt =
        masked + std::string(512 - masked.size(), '.') + "… (" + std::to_string(body.size()) + " bytes)";
    EXPECT_EQ(*outcome.error, "HTTP 401 (ProtocolError): " + excerpt);
    EXPECT_TRUE(logs.ContainsExact("[RouteService] Request failed — ProtocolError 401: " + excerpt)) << logs.Joined();
    for (const auto& line : logs.Lines()) {
        EXPECT_LT(line.message.size(), 700u);
        // This piece of the key has no character that either encoding changes, so finding it would
        // reveal a leak in any of the three spellings.
        EXPECT_EQ(line.message.find("5b3f"), std::string::npos) << line.message;
    }
}

TEST_F(RouteServiceTest, OnePairAnswerIsNoUsableRouteAndRemembersNoSeed) {
    SetOrsKey(Tests::TestKey);
    server.Answer("POST", RouteService::Endpoint,
                  ScriptedAnswer{.body = Tests::ServiceAnswer({Start}, Start), .contentType = "application/json"});
    const Outcome outcome = Request(3000.0f);
    EXPECT_EQ(outcome.error, "Route response contained no usable coordinates.");
    EXPECT_TRUE(RouteSeedHistory::Load().empty());
    // An empty history could also be a stored empty list. This shows that nothing was written to
    // the preferences at all.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(RouteSeedHistory::PrefKey));
}

TEST_F(RouteServiceTest, AnAnswerWithAPointOffTheGlobeIsNoUsableRoute) {
    SetOrsKey(Tests::TestKey);
    server.Answer("POST", RouteService::Endpoint,
                  ScriptedAnswer{.body = R"({"type":"LineString","coordinates":[[13.4,52.5],[13.4,95],[13.4,52.5]]})",
                                 .contentType = "application/json"});
    // The pair [13.4,95] is longitude first, so 95 is the latitude. One such point discards the
    // whole answer, although two good ones remain. The log line prints latitude first.
    const Outcome outcome = Request(3000.0f);
    EXPECT_EQ(outcome.error, "Route response contained no usable coordinates.");
    EXPECT_TRUE(logs.Contains("[RouteService] Route point (95.000000, 13.400000) is out of range")) << logs.Joined();
    EXPECT_TRUE(RouteSeedHistory::Load().empty());
}

TEST_F(RouteServiceTest, MissingOrBlankKeyFailsAtOnceWithoutARequest) {
    for (const char* key : {"", "   "}) {
        // The empty case leaves the key unset, and the blank one sets a key made only of spaces.
        // Both must count as missing.
        if (*key) SetOrsKey(key);
        bool called = false;
        std::string error;
        // Starts the routine directly and not through Request, which runs frames. The callback
        // must have fired before any frame passes.
        host.StartRoutine(RouteService::GenerateLoopRoute(
            Start.Latitude, Start.Longitude, 3000.0f, [&](std::vector<GpsCoordinate>) { called = true; },
            [&](std::string reason) {
                called = true;
                error = std::move(reason);
            }));
        EXPECT_TRUE(called) << "onError runs inside the start call for key '" << key << "'";
        // It tells a player where the key goes: the environment or the data folder's secrets file.
        EXPECT_NE(error.find("ORS_API_KEY"), std::string::npos) << error;
        EXPECT_NE(error.find("secrets.json"), std::string::npos) << error;
        // The message is meant for a player, so it must not mention the internal class name.
        EXPECT_EQ(error.find("AppSecrets"), std::string::npos) << error;
    }
    // Gives a request that was wrongly queued the frames to reach the server before the count is
    // checked.
    runner.RunFrames(5);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RouteServiceTest, AbsentCallbacksAreAllowed) {
    SetOrsKey(Tests::TestKey);
    server.Answer("POST", RouteService::Endpoint,
                  ScriptedAnswer{.body = Tests::ServiceAnswer(Tests::LoopOfLength(Start, 1200.0), Start)});
    auto handle = host.StartRoutine(RouteService::GenerateLoopRoute(Start.Latitude, Start.Longitude, 1200.0f, {}, {}));
    // With no callback to signal the end, the routine's handle is polled. The remembered seed then
    // shows that the loop was accepted and the routine did not stop early.
    EXPECT_TRUE(RunUntil([&] { return !handle.IsRunning(); }));
    EXPECT_EQ(RouteSeedHistory::Load().size(), 1u);
}

// --- the answer scan -------------------------------------------------------------------

TEST(RouteAnswerScan, ReadsTheLineStringGeometryWhereverItsCoordinatesStand) {
    // An expected value of nullopt means that the scan must report no route, which is different
    // from a route without points.
    struct Case {
        const char* name;
        std::string answer;
        std::optional<std::vector<GpsCoordinate>> expected;
    };
    const std::vector<GpsCoordinate> three{{52.5, 13.4}, {52.501, 13.401}, {52.5, 13.4}};
    // Two kinds of bad pair are told apart. One that cannot be read as two finite numbers is
    // skipped, such as [abc,52.7], [13.401] or 1e999, which overflows a double. One that reads
    // well but lies off the globe rejects the whole answer, while exactly 90 and 180 are accepted.
    // At least two points must remain. Only a type member naming LineString counts, and an empty
    // geometry must not borrow the points echoed in the metadata.
    const Case cases[] = {
        {"the service's layout, echo after", Tests::ServiceAnswer(three, Start), three},
        {"type before coordinates",
         R"({"geometry":{"type":"LineString","coordinates":[[13.4,52.5],[13.401,52.501],[13.4,52.5]]}})", three},
        {"elevation ignored", Tests::ServiceAnswer(three, Start, true), three},
        {"spaces and line breaks",
         "{ \"type\" : \"LineString\" ,\n \"coordinates\" : [ [ 13.4 , 52.5 ] ,\n [ 13.401, 52.501 ], [13.4,52.5] ] }",
         three},
        {"malformed pair skipped",
         R"({"coordinates":[[13.4,52.5],[abc,52.7],[13.401],[13.401,52.501],[13.4,52.5]],"type":"LineString"})", three},
        {"exponent and sign", R"({"coordinates":[[1.34e1,5.25E1],[+13.401,52.501]],"type":"LineString"})",
         std::vector<GpsCoordinate>{{52.5, 13.4}, {52.501, 13.401}}},
        {"one pair only", Tests::ServiceAnswer({three[0]}, Start), std::nullopt},
        {"empty geometry, echo must not be read",
         R"({"geometry":{"coordinates":[],"type":"LineString"},"metadata":{"query":{"coordinates":[[1,2],[3,4]]}}})",
         std::nullopt},
        {"metadata echo only, no LineString", R"({"metadata":{"query":{"coordinates":[[13.4,52.5],[13.5,52.6]]}}})",
         std::nullopt},
        {"LineString only in a text", R"({"note":"LineString","coordinates":[[13.4,52.5],[13.5,52.6]]})", std::nullopt},
        {"empty text", "", std::nullopt},
        {"latitude beyond 90", R"({"type":"LineString","coordinates":[[13.4,52.5],[13.401,90.5],[13.4,52.5]]})",
         std::nullopt},
        {"longitude beyond -180", R"({"type":"LineString","coordinates":[[13.4,52.5],[-181,52.5],[13.4,52.5]]})",
         std::nullopt},
        {"the edges of the globe", R"({"type":"LineString","coordinates":[[180,90],[-180,-90]]})",
         std::vector<GpsCoordinate>{{90, 180}, {-90, -180}}},
        {"non-finite numbers are no numbers",
         R"({"type":"LineString","coordinates":[[13.4,52.5],[NaN,52.5],[13.4,1e999],[13.401,52.501]]})",
         std::vector<GpsCoordinate>{{52.5, 13.4}, {52.501, 13.401}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteService::ParseLineStringCoordinates(c.answer), c.expected) << c.name;
    }
}

TEST(RouteAnswerScan, AnswerWithoutLineStringLogsItsWarning) {
    // These tests have no fixture, so the capture has to be set up before the scan runs.
    Engine::LogCapture logs;
    EXPECT_FALSE(RouteService::ParseLineStringCoordinates(R"({"type":"FeatureCollection","features":[]})"));
    EXPECT_TRUE(logs.ContainsExact("[RouteService] No LineString found in response."));
}

}  // namespace

namespace {

TEST(RouteAnswerScan, AnAnswerCutOffRightAfterTheCoordinatesKeyIsNoRoute) {
    // The text ends where the array should open, once directly after the colon and once after
    // trailing blanks. Skipping the blanks reaches the end of the text, and the scan must stop
    // there and report no route.
    for (const char* torn : {R"({"type":"LineString","coordinates":)", R"({"type":"LineString","coordinates":   )"})
        EXPECT_FALSE(Orvanta::Routing::RouteService::ParseLineStringCoordinates(torn)) << torn;
}

}  // namespace
