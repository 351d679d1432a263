// Route generation through the hub over real HTTP against a loopback routing
// service: the length search (step halving, repeats after failures, the closest
// loop), failure back to the menu, the demo tier's fixed route, and where the
// vault is placed.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Scripts/Core/DemoRouteDefinition.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/IntervalProtocolDatabase.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/GpxRouteParser.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RoutingTestSupport.h"

namespace {

using Orvanta::Core::GameManager;
using Orvanta::Core::GameState;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Core::MissionTier;
using Orvanta::Core::MissionTierDatabase;
using Orvanta::Core::RunMode;
using Orvanta::Location::GpsLocationService;
using Orvanta::Routing::RoutePolyline;
using Orvanta::Routing::RouteService;
using Tests::LoopbackServer;
using Tests::ScriptedAnswer;

// Reads the whole metres out of the request's JSON text, not the value the hub logs, so the tests
// check what was really sent. The pattern allows no space after the colon and stops at the first
// non-digit. A body without the field gives -1, which no expected length equals.
int RequestedLength(const std::string& body) {
    std::smatch match;
    static const std::regex length(R"("length":(\d+))");
    return std::regex_search(body, match, length) ? std::stoi(match[1]) : -1;
}
// Works as RequestedLength does, on the seed. std::stoi throws std::out_of_range for a number that
// does not fit an int, so a seed beyond that range would end the test with an exception instead of
// a failed comparison.
int RequestedSeed(const std::string& body) {
    std::smatch match;
    static const std::regex seed(R"("seed":(\d+))");
    return std::regex_search(body, match, seed) ? std::stoi(match[1]) : -1;
}

// Joins a real hub and GPS component to a scripted position and the loopback server. A test picks
// the first target, scripts the answers, runs the generation and then compares the requests, the
// session and the log. The server's request list, the log, the counters and the states grow
// through a whole test, so tests that generate repeatedly reset counters or compare from an
// offset.
class RouteGenerationTest : public Tests::RoutingFixture {
protected:
    void SetUp() override {
        RoutingFixture::SetUp();
        auto scripted = std::make_unique<Tests::ScriptedLocationService>();
        Engine::LocationInfo fix;
        fix.latitude = 52.520008f;
        fix.longitude = 13.404954f;
        fix.horizontalAccuracy = 5.0f;
        scripted->SetLastData(fix);
        // The scripted location service and the bridge are in place before the GPS component is
        // created and the frames run, so the component comes up on the scripted position and not
        // on whatever service was current before.
        Engine::LocationService::SetCurrent(std::move(scripted));
        Engine::AndroidBridge::SetCurrent(std::make_unique<Tests::RecordingAndroidBridge>());
        Engine::Permission::ResetScripts();
        SetOrsKey(Tests::TestKey);
        RouteService::SetBaseUrl(server.BaseUrl());

        hub = &Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        hub->OnRouteGenerated.Add(this, [this] { ++generated; });
        hub->OnStateChanged.Add(this, [this](GameState s) { states.push_back(s); });
        gps = &Engine::GameObject::Create("GpsLocationService").AddComponent<GpsLocationService>();
        runner.RunFrames(2);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a start
        // point that was never read.
        ASSERT_TRUE(gps->IsReady());
        // Taken back from the component instead of from the literals above, so the scripted loops
        // begin at the very position the component reports.
        start = GpsCoordinate(gps->Latitude(), gps->Longitude());
    }
    void TearDown() override { RoutingFixture::TearDown(); }

    // Answers the n-th request with a loop of lengths[n] metres (0: HTTP 500).
    void AnswerWithLengths(std::vector<double> lengths) {
        // The list is captured by value because the handler runs long after this call has returned
        // and its parameter is gone.
        server.Answer("POST", RouteService::Endpoint, [this, lengths](const Tests::ReceivedRequest&) {
            // The index comes from the shared counter, which this method does not reset. A test
            // that scripts a second list must set it to 0 first, or the new list is entered
            // part-way.
            const size_t n = answered++;
            // Requests past the end of the list count as 0 and so get HTTP 500. An empty list
            // therefore makes every request fail.
            const double metres = n < lengths.size() ? lengths[n] : 0.0;
            if (metres <= 0.0) return ScriptedAnswer{.status = 500, .body = R"({"error":"internal"})"};
            return ScriptedAnswer{.body = Tests::ServiceAnswer(Tests::LoopOfLength(start, metres), start),
                                  .contentType = "application/json"};
        });
    }
    // Seeds the shared random source so that the tier's first target is within
    // 0.5 m of `metres`.
    void FirstTargetNear(MissionTier tier, float metres) {
        const auto info = MissionTierDatabase::GetInfo(tier);
        for (uint32_t seed = 1; seed < 200000; ++seed) {
            // Tries seeds on a private generator with the same draw, a length in km between the
            // tier's limits, that gives a search its first target. StreetSweep spans 3000 to 5000
            // m and the accepted window is 1 m wide, so roughly one seed in 2000 fits and the loop
            // has ample room to find one.
            Engine::Random probe(seed);
            if (std::fabs(probe.Range(info.MinKm, info.MaxKm) * 1000.0f - metres) < 0.5f) {
                // The shared source is set back to the start of the matching sequence. Another
                // draw from it between here and the start of the generation would shift the
                // sequence and change the first target.
                random.InitState(seed);
                return;
            }
        }
        // FAIL returns from this helper but not from the calling test, which goes on with an
        // unknown target although it is already marked as failed.
        FAIL() << "no seed found";
    }
    bool Generate(MissionTier tier, RunMode mode = RunMode::Standard) {
        hub->StartRouteGeneration(tier, mode);
        // True means that the search has ended, not that it found a route: falling back to the
        // menu counts too, so callers check the counter or the session themselves. The counter
        // must be 0 beforehand, because a value left from an earlier generation ends the wait at
        // once.
        return RunUntil([&] { return generated > 0 || hub->CurrentState() == GameState::MainMenu; }, 5000);
    }
    std::vector<int> Lengths() const {
        std::vector<int> out;
        for (const auto& r : server.Requests()) out.push_back(RequestedLength(r.body));
        return out;
    }
    static float CumulativeAt(const std::vector<GpsCoordinate>& route, int index) {
        // The index must not be negative: -1 would turn into a huge size_t. Callers that pass the
        // vault's index minus one therefore need a vault beyond the first waypoint.
        return RoutePolyline::BuildCumulativeDistances(route)[static_cast<size_t>(index)];
    }

    LoopbackServer server;
    // Counts the requests the current script has answered. The handlers raise it and the test
    // bodies set it back to 0 between cases.
    std::atomic<size_t> answered{0};
    GameManager* hub = nullptr;
    GpsLocationService* gps = nullptr;
    GpsCoordinate start;
    int generated = 0;
    std::vector<GameState> states;
    Engine::LogCapture logs;
};

// The range is 3000 to 5000 m. The first loop is 5600 m, 600 m too long, so the first step of 1000
// m takes the request from 4200 to 3200 m. The second loop of 4900 m fits and ends the search
// after two of four attempts.
TEST_F(RouteGenerationTest, StreetSweepSearchHalvesItsStepAndAcceptsTheFittingLoop) {
    FirstTargetNear(MissionTier::StreetSweep, 4200.0f);
    AnswerWithLengths({5600, 4900});
    ASSERT_TRUE(Generate(MissionTier::StreetSweep));

    EXPECT_EQ(Lengths(), (std::vector<int>{4200, 3200}));
    auto session = hub->CurrentSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(generated, 1);
    // Announcing the route does not leave this state; the session is filled while the hub still
    // reports that it is generating.
    EXPECT_EQ(hub->CurrentState(), GameState::GeneratingRoute);
    // The target follows the last request, not the first draw of 4200 m. The log's percentage
    // rests on it as well: 4900 / 3200 is 1.53, hence +53 %.
    EXPECT_NEAR(session->TargetDistanceMeters, 3200.0f, 0.5f);
    EXPECT_NEAR(session->RouteLengthMeters, 4900.0f, 2.0f);
    EXPECT_TRUE(
        logs.ContainsExact("[GameManager] Attempt 1/4 — requested: 4200 m, actual: 5600 m, range "
                           "[3000,5000], off by 600 m"))
        << logs.Joined();
    EXPECT_TRUE(logs.Contains("[GameManager] Attempt 2/4 — requested: 3200 m, actual: 4900 m"));
    EXPECT_TRUE(
        logs.Contains("[GameManager] Route length — requested: 3200 m, "
                      "actual polyline: 4900 m (+53 %)."));

    // Vault: 180 s of warm-up at 2.0 m/s = 360 m, inside 5 % to 35 % of the loop.
    const int index = session->VaultWaypointIndex;
    // Together the two checks pin the vault to the first waypoint at or beyond 360 m: this one has
    // reached the distance and the one before it has not.
    EXPECT_GE(CumulativeAt(session->RouteWaypoints, index), 360.0f);
    EXPECT_LT(CumulativeAt(session->RouteWaypoints, index - 1), 360.0f);
    EXPECT_TRUE(logs.Contains("[GameManager] Vault placed at 360 m, index "));
}

// A failed request says nothing about the loop's length, so the search keeps 4200 m and its step
// and changes just the seed. The failure still uses up one of the four attempts.
TEST_F(RouteGenerationTest, FailedRequestIsRepeatedWithTheSameLengthAndANewSeed) {
    FirstTargetNear(MissionTier::StreetSweep, 4200.0f);
    AnswerWithLengths({0, 4100});
    ASSERT_TRUE(Generate(MissionTier::StreetSweep));
    EXPECT_EQ(Lengths(), (std::vector<int>{4200, 4200}));
    const auto requests = server.Requests();
    EXPECT_NE(RequestedSeed(requests[0].body), RequestedSeed(requests[1].body));
    EXPECT_TRUE(logs.Contains("[GameManager] Route attempt 1/4 failed: HTTP 500 (ProtocolError): "));
    EXPECT_EQ(generated, 1);
}

TEST_F(RouteGenerationTest, LengthPushedBelowTheRangeIsClampedBeforeItIsSent) {
    FirstTargetNear(MissionTier::StreetSweep, 3100.0f);
    AnswerWithLengths({5600, 4000});  // 3100 - 1000 would be 2100, below the range's 3000
    ASSERT_TRUE(Generate(MissionTier::StreetSweep));
    EXPECT_EQ(Lengths(), (std::vector<int>{3100, 3000}));
    auto session = hub->CurrentSession();
    ASSERT_NE(session, nullptr);
    // Compared exactly, unlike the other targets, because the clamp puts the value on the range's
    // lower limit, while a drawn target lies anywhere within half a metre of the wanted one.
    EXPECT_EQ(session->TargetDistanceMeters, 3000.0f);
    EXPECT_TRUE(logs.Contains("[GameManager] Attempt 2/4 — requested: 3000 m, actual: 4000 m, ")) << logs.Joined();
}

TEST_F(RouteGenerationTest, ClosestLoopIsUsedWhenNoneFits) {
    FirstTargetNear(MissionTier::StreetSweep, 4200.0f);
    // The misses are 300, 300, 100 and 250 m above the limit of 5000 m. The third loop must win
    // although another one came after it, so the search has to remember its best result and not
    // its latest.
    AnswerWithLengths({5300, 5300, 5100, 5250});
    ASSERT_TRUE(Generate(MissionTier::StreetSweep));
    EXPECT_EQ(server.RequestCount(), 4u);
    auto session = hub->CurrentSession();
    ASSERT_NE(session, nullptr);
    EXPECT_NEAR(session->RouteLengthMeters, 5100.0f, 2.0f) << "the third loop, 100 m off";
    EXPECT_TRUE(
        logs.ContainsExact("[GameManager] All 4 attempts outside range — "
                           "using closest result (100 m off)."))
        << logs.Joined();
    EXPECT_NEAR(session->TargetDistanceMeters, static_cast<float>(Lengths().back()), 0.5f)
        << "the length asked for last";
}

// Runs several searches against one server, which shows that nothing from an earlier search,
// neither its step nor its best loop, leaks into the next.
TEST_F(RouteGenerationTest, RequestCountsOfASearch) {
    // Lengths answered in order (0: HTTP 500) and the lengths the search asked for.
    struct Case {
        const char* what;
        std::vector<double> answers;
        std::vector<int> requested;
        float routeLength;
    };
    // In the second case the failure repeats 4200 m. The 5600 m loop then takes off 1000 m, giving
    // 3200, and the 5400 m loop takes off the halved step of 500 m, giving 2700, which is clamped
    // to 3000. The last loop of 5200 m is the closest of the three and is used.
    const Case cases[] = {
        {"a first loop in range is accepted after one request", {4100}, {4200}, 4100.0f},
        {"one failure, then three misses: the first length is asked twice",
         {0, 5600, 5400, 5200},
         {4200, 4200, 3200, 3000},
         5200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server keeps the requests of earlier cases, so the comparison below starts at this
        // offset.
        const size_t before = server.RequestCount();
        answered = 0;
        generated = 0;
        FirstTargetNear(MissionTier::StreetSweep, 4200.0f);
        AnswerWithLengths(c.answers);
        ASSERT_TRUE(Generate(MissionTier::StreetSweep));
        ASSERT_EQ(generated, 1) << logs.Joined();
        // The condition is never true, so this simply keeps the frames running for the given time;
        // a surplus request would then show up in the list below.
        RunUntil([] { return false; }, 20);  // no further request follows
        const std::vector<int> all = Lengths();
        EXPECT_EQ(std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.requested);
        EXPECT_NEAR(hub->CurrentSession()->RouteLengthMeters, c.routeLength, 2.0f);
        hub->GoToMainMenu();
    }
}

TEST_F(RouteGenerationTest, NoLoopAtAllReturnsToTheMenu) {
    AnswerWithLengths({});
    ASSERT_TRUE(Generate(MissionTier::QuickJob));
    EXPECT_EQ(server.RequestCount(), 4u);
    EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
    EXPECT_EQ(hub->CurrentSession(), nullptr);
    EXPECT_EQ(generated, 0);
    // The exact list also rules out a detour through another state and a second return to the
    // menu.
    EXPECT_EQ(states, (std::vector<GameState>{GameState::GeneratingRoute, GameState::MainMenu}));
    EXPECT_TRUE(
        logs.ContainsExact("[GameManager] Route generation failed: Route generation failed — no "
                           "usable route after 4 attempts."));
    // The failure path logs the service's answers, and the routing key must not appear among them.
    EXPECT_FALSE(logs.Contains(Tests::TestKey));
}

TEST_F(RouteGenerationTest, EveryCareerTierGetsALoopWithinItsRange) {
    // A service that delivers what it is asked for.
    server.Answer("POST", RouteService::Endpoint, [this](const Tests::ReceivedRequest& request) {
        // Echoes the requested length back as the loop's length, so a target inside the range
        // should give a loop inside it, whatever the random source draws.
        const int metres = RequestedLength(request.body);
        return ScriptedAnswer{.body = Tests::ServiceAnswer(Tests::LoopOfLength(start, metres, 48), start),
                              .contentType = "application/json"};
    });
    for (MissionTier tier : {MissionTier::QuickJob, MissionTier::StreetSweep, MissionTier::VaultRun,
                             MissionTier::CityHeist, MissionTier::PhantomRun, MissionTier::ShadowHunt}) {
        generated = 0;
        ASSERT_TRUE(Generate(tier)) << ToString(tier);
        ASSERT_EQ(generated, 1) << ToString(tier) << "\n" << logs.Joined();
        auto session = hub->CurrentSession();
        const auto info = MissionTierDatabase::GetInfo(tier);
        EXPECT_GE(session->RouteLengthMeters, info.MinKm * 1000.0f) << ToString(tier);
        EXPECT_LE(session->RouteLengthMeters, info.MaxKm * 1000.0f) << ToString(tier);
        // The route is a closed loop: its last waypoint repeats the first exactly, not just
        // nearly.
        EXPECT_EQ(session->RouteWaypoints.front(), session->RouteWaypoints.back());

        // Vault: warm-up x 2.0 m/s, held to 5 % .. 35 % of the loop.
        const float length = session->RouteLengthMeters;
        // Example: 180 s of warm-up give 360 m. On a 4000 m loop the limits are 200 and 1400 m, so
        // 360 m stands; on a 1000 m loop the upper limit would cut it to 350 m.
        const float wanted =
            std::min(std::max(Orvanta::Core::IntervalProtocolDatabase::WarmupSeconds(tier) * 2.0f, 0.05f * length),
                     0.35f * length);
        const int index = session->VaultWaypointIndex;
        EXPECT_GE(CumulativeAt(session->RouteWaypoints, index), wanted) << ToString(tier);
        EXPECT_LT(CumulativeAt(session->RouteWaypoints, index - 1), wanted) << ToString(tier);
        hub->GoToMainMenu();
    }
}

TEST_F(RouteGenerationTest, DemoTierUsesTheShippedRouteWithoutTheService) {
    hub->StartRouteGeneration(MissionTier::DemoRun,
                              RunMode::GhostProtocol);  // locked: Standard
    // Checked without running a frame in between: the demo route is announced inside the call
    // itself, with no request to wait for.
    EXPECT_EQ(generated, 1);
    auto session = hub->CurrentSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Tier, MissionTier::DemoRun);
    EXPECT_EQ(session->Mode, RunMode::Standard);
    ASSERT_NE(session->DemoRoute, nullptr);
    EXPECT_NEAR(session->RouteLengthMeters, 1050.0f, 10.0f);
    // Nothing was asked of a service, so there is no separate target and the two values are equal
    // to the last bit.
    EXPECT_EQ(session->TargetDistanceMeters, session->RouteLengthMeters);
    EXPECT_EQ(session->VaultWaypointIndex, GameManager::VaultIndexAtDistance(session->RouteWaypoints, 140.0f));
    EXPECT_TRUE(logs.Contains("[GameManager] Demo route loaded — "));
    // Gives a request that was started by mistake the frames to go out before the count is read.
    runner.RunFrames(5);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RouteGenerationTest, WithoutADemoAssetTheRouteIsBuiltOnceFromTheGpxText) {
    // An assets folder holding only the GPX text: the hub builds a definition from it at run
    // time, with the presentation defaults, and keeps it for later runs.
    const std::filesystem::path assets = folder() / "assets";
    std::filesystem::create_directories(assets / "Resources" / "Demo");
    std::filesystem::copy_file(std::filesystem::path(ORVANTA_ASSETS_DIR) / "Resources" / "Demo" / "DemoRoute.gpx",
                               assets / "Resources" / "Demo" / "DemoRoute.gpx");
    Engine::Paths::SetAssetsPath(assets);
    // Drops what was already loaded from the shipped assets folder. Otherwise a cached definition
    // could still be found and the GPX path would not be taken, which the next check makes sure
    // of.
    Engine::Resources::UnloadAll();
    ASSERT_EQ(Engine::Resources::Load<Orvanta::Core::DemoRouteDefinition>("DemoRouteDefinition"), nullptr);
    const Engine::TextAsset* gpx = Engine::Resources::LoadText("Demo/DemoRoute");
    ASSERT_NE(gpx, nullptr);

    hub->StartRouteGeneration(MissionTier::DemoRun, RunMode::Standard);
    ASSERT_EQ(generated, 1) << logs.Joined();
    const auto first = hub->CurrentSession()->DemoRoute;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->gpxSource, nullptr);
    EXPECT_EQ(first->gpxSource->text, gpx->text);
    EXPECT_EQ(first->GetWaypointList(), Orvanta::Routing::GpxRouteParser::ParseTrackPoints(gpx->text));
    EXPECT_EQ(first->waypoints.size(), first->GetWaypointList().size()) << "the waypoints are filled from the text";
    EXPECT_EQ(first->VaultAtMeters(), 140.0f);
    EXPECT_EQ(first->HelicopterAtMeters(), 500.0f);
    EXPECT_EQ(first->HelicopterRadiusMeters(), 130.0f);
    EXPECT_EQ(first->PostHelicopterGapMeters(), 30.0f);
    EXPECT_EQ(first->LateWorkAtMeters(), 800.0f);
    EXPECT_EQ(first->ForceHelicopterCount(), 1);
    EXPECT_TRUE(first->SkipFirstWorkSegment());

    hub->GoToMainMenu();
    hub->StartRouteGeneration(MissionTier::DemoRun, RunMode::Standard);
    ASSERT_EQ(generated, 2);
    // Compares the pointers, not the contents: a second definition built from the same text would
    // be equal in content and still fail here.
    EXPECT_EQ(hub->CurrentSession()->DemoRoute, first) << "the run-time definition is built once";
    EXPECT_EQ(server.RequestCount(), 0u);
}

// The answer is a 5600 m loop, outside the range, so a search that was still alive would ask
// again. A request count of 1 therefore proves that it stopped, which a fitting loop could not
// show.
TEST_F(RouteGenerationTest, BackToTheMenuDuringTheSearchDropsItsResult) {
    FirstTargetNear(MissionTier::StreetSweep, 4200.0f);
    server.Answer("POST", RouteService::Endpoint, [this](const Tests::ReceivedRequest&) {
        return ScriptedAnswer{.body = Tests::ServiceAnswer(Tests::LoopOfLength(start, 5600), start),
                              .delaySeconds = 0.2};
    });
    hub->StartRouteGeneration(MissionTier::StreetSweep, RunMode::Standard);
    hub->GoToMainMenu();
    // Cleared after the return to the menu, so that the list holds just what the late answer
    // causes, which must be nothing.
    states.clear();
    RunUntil([] { return false; }, 500);  // well past the answer's delay
    EXPECT_EQ(server.RequestCount(), 1u) << "the search ended at its next attempt";
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(generated, 0);
}

TEST_F(RouteGenerationTest, AnEarlierSearchsLateAnswerNeverReachesANewGeneration) {
    // The first generation's request is still unanswered when the player generates again (after
    // the back button, or straight away). Whichever answer arrives first, the route announced is
    // the second search's, or none when that search finds none.
    struct Case {
        bool backFirst;
        bool earlierAnswersFirst;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(Engine::Format("back first: {0}, earlier answers first: {1}", c.backFirst, c.earlierAnswersFirst));
        answered = 0;
        generated = 0;
        const size_t before = server.RequestCount();
        server.Answer("POST", RouteService::Endpoint, [this, c](const Tests::ReceivedRequest&) {
            // The searches are told apart by order of arrival alone. This holds because the test
            // waits for the first request to reach the server before it starts the second search.
            const bool earlier = answered++ == 0;
            if (earlier) {
                // The loops differ in length, 1200 m here and 1800 m for the second search, so the
                // session's route length shows whose answer was used. With 0.15 s this answer
                // lands while the second search still waits for its first failure at 0.3 s; with
                // 0.6 s it lands after the second route has been announced.
                return ScriptedAnswer{.body = Tests::ServiceAnswer(Tests::LoopOfLength(start, 1200), start),
                                      .contentType = "application/json",
                                      .delaySeconds = c.earlierAnswersFirst ? 0.15 : 0.6};
            }
            if (c.earlierAnswersFirst) return ScriptedAnswer{.status = 500, .body = "{}", .delaySeconds = 0.3};
            return ScriptedAnswer{.body = Tests::ServiceAnswer(Tests::LoopOfLength(start, 1800), start),
                                  .contentType = "application/json"};
        });

        hub->StartRouteGeneration(MissionTier::QuickJob, RunMode::Standard);
        ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == before + 1; }));
        if (c.backFirst) hub->GoToMainMenu();
        hub->StartRouteGeneration(MissionTier::QuickJob, RunMode::Standard);
        ASSERT_TRUE(RunUntil([&] { return generated > 0 || hub->CurrentState() == GameState::MainMenu; }))
            << logs.Joined();
        // Needed for the late earlier answer: the wait above ends as soon as the second route is
        // there, and checking then would miss a route overwritten at 0.6 s.
        RunUntil([] { return false; }, 700);  // well past the later of the two answers

        if (c.earlierAnswersFirst) {
            EXPECT_EQ(generated, 0) << "the second search's requests all failed";
            EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
            EXPECT_EQ(hub->CurrentSession(), nullptr);
            EXPECT_EQ(server.RequestCount(), before + 5) << "one earlier request, four of the second search";
        } else {
            EXPECT_EQ(generated, 1);
            EXPECT_EQ(hub->CurrentState(), GameState::GeneratingRoute);
            ASSERT_NE(hub->CurrentSession(), nullptr);
            EXPECT_NEAR(hub->CurrentSession()->RouteLengthMeters, 1800.0f, 2.0f) << "the second search's loop";
        }
        EXPECT_FALSE(logs.Contains("Route arrived but session was cleared")) << logs.Joined();
        hub->GoToMainMenu();
    }
}

}  // namespace

namespace {

// A failed generation says why, in the player's words, right before the menu comes back: no key,
// no network, or the service's answer. The log keeps the hub's own line.
TEST_F(RouteGenerationTest, AFailedGenerationTellsThePlayerWhyBeforeTheMenuReturns) {
    struct Case {
        const char* name;
        int status;  // the service's answer; 0: no service at all; -1: no key
        std::string shown;
    };
    const Case cases[] = {
        {"no key", -1, "No route: Routing service key is not set — set ORS_API_KEY or orsApiKey in secrets.json."},
        {"no network", 0, "No route: the routing service cannot be reached. Check the network."},
        {"refused", 403, "No route: the routing service answered HTTP 403."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> told;
        std::vector<GameState> stateWhenTold;
        // Declared after the two vectors its listener refers to, so it is destroyed before them at
        // the end of each turn.
        Engine::Subscription said = hub->OnRouteFailed.Subscribe(hub, [&](const std::string& reason) {
            told.push_back(reason);
            // Reads the state at the moment of the message. Afterwards the hub is in the menu, and
            // the order of the two could no longer be seen.
            stateWhenTold.push_back(hub->CurrentState());
        });
        if (c.status < 0) {
            Tests::ClearSecretEnvironment();
        } else {
            SetOrsKey(Tests::TestKey);
            // Port 9 on the loopback address stands for an unreachable service; the case needs
            // nothing to be listening there. The answer scripted below then goes unused.
            RouteService::SetBaseUrl(c.status == 0 ? "http://127.0.0.1:9" : server.BaseUrl());
            server.Answer("POST", RouteService::Endpoint, ScriptedAnswer{.status = c.status, .body = R"({"e":1})"});
        }
        ASSERT_TRUE(Generate(MissionTier::QuickJob));
        EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
        // One message for the whole generation, although the search makes up to four attempts.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], c.shown);
        EXPECT_EQ(stateWhenTold[0], GameState::GeneratingRoute) << "said before the menu returns";
        EXPECT_TRUE(logs.Contains("Route generation failed — no usable route after 4 attempts."));
    }
}

}  // namespace
