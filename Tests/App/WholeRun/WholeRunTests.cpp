// Whole runs through the headless main job, in-process: boot, route, approach, vault, escape
// under pursuit, finish or catch, and what reaches wallet.json. Small and seeded.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "App/Headless/HeadlessApp.h"
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/IO/Resources.h"
#include "Engine/Services/CrashReporting.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Routing/RouteService.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RoutingServiceAnswers.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Orvanta::App::CommandLineOptions;
using Orvanta::App::HeadlessResult;
using Orvanta::App::RunnerStyle;

// Each test gets its own empty profile folder, which stays for the whole test. Several runs or
// boots in one test therefore build on the same wallet, while no test sees another's gold.
class WholeRun : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = Tests::TempFolder::Create("orvanta-run");
        ASSERT_FALSE(_folder.empty());
        Engine::Log::SetPrintEnabled(false);
    }
    void TearDown() override {
        ResetPlatform();
        Engine::Log::SetPrintEnabled(true);
        Tests::TempFolder::Remove(_folder);
    }

    // A process start: the platform layer forgets everything it cached from the last boot.
    static void ResetPlatform() { Engine::ResetForTests(); }

    // Sets only what every run here needs; tests then change the fields they are about. All boots
    // made from one fixture share the data folder.
    CommandLineOptions Options(uint32_t seed) const {
        CommandLineOptions o;
        o.headless = true;
        o.seed = seed;
        o.dataDir = _folder.string();
        o.assetsDir = ORVANTA_ASSETS_DIR;
        return o;
    }

    // Stands for starting the program once: calling it twice in a test is a restart on the same
    // profile. A test that must install something between the reset and the run, or pass its own
    // streams, calls RunHeadless itself.
    HeadlessResult Run(const CommandLineOptions& options) {
        ResetPlatform();
        return Orvanta::App::RunHeadless(options, {});
    }

    // Reads the file back from disk, so it shows what was saved and not what the run still held in
    // memory. A failed read marks the test failed without stopping it. Callers mostly pass -1 as
    // the default, so a missing key cannot pass for a real zero.
    Engine::OrderedJson Wallet() const {
        auto parsed = Engine::Json::ReadFile(_folder / "wallet.json");
        EXPECT_TRUE(parsed.IsOk()) << parsed.Error();
        return parsed.IsOk() ? parsed.Value() : Engine::OrderedJson::object();
    }

    std::filesystem::path _folder;
};

TEST_F(WholeRun, DemoRunSoundsAtTheCountdownTheVaultAndTheEnd) {
    // The output goes in after the reset and before the boot. Run would put its own reset between
    // the two, so it is not used here.
    ResetPlatform();
    auto pulled = std::make_unique<Engine::AudioOutput>(Engine::AudioOutput::Kind::Pulled);
    // Taken before the pointer is moved from. The move hands over ownership but leaves the object
    // where it is, so the reference still reaches the mixer after the run.
    Engine::AudioOutput& output = *pulled;
    Engine::AudioOutput::SetCurrent(std::move(pulled));
    const HeadlessResult result = Orvanta::App::RunHeadless(Options(7), {});
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs.front().result, "finished");
    // The countdown, the vault opening, its coins and the end screen (and an alert per catch).
    EXPECT_EQ(output.Mixer().VoicesStarted(), 4 + result.runs.front().catches);
    // 4800 frames of two interleaved channels, a tenth of a second at 48 kHz. The peak asked for
    // below, 8000 of 32767, is about a quarter of full scale.
    std::vector<int16_t> block(2 * 4800);
    output.Mixer().Mix(block);
    EXPECT_GT(*std::max_element(block.begin(), block.end()), 8000) << "what they mix to is loud";
}

TEST_F(WholeRun, DemoRunAtTheDefaultsFinishesAndPaysTheVaultGoldIntoTheWallet) {
    const HeadlessResult result = Run(Options(7));
    ASSERT_EQ(result.runs.size(), 1u);
    const auto& run = result.runs.front();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.result, "finished");
    EXPECT_GT(run.gold_earned, 0);
    EXPECT_GT(run.route_length_m, 1000.0f);
    // With a route above 1000 m, nine tenths of it is more than 900 m, the same floor that the
    // wallet's total distance is held to below.
    EXPECT_GE(run.distance_m, 0.9f * run.route_length_m);

    const auto wallet = Wallet();
    // The profile was empty and no job is claimed, so the balance and the lifetime total both
    // equal this one run's gold. They would part as soon as gold came from elsewhere.
    EXPECT_EQ(wallet.value("GoldBalance", -1), run.gold_earned);
    EXPECT_EQ(wallet.value("TotalGoldEarned", -1), run.gold_earned);
    EXPECT_EQ(wallet["LifetimeStats"].value("RunsCompleted", 0), 1);
    EXPECT_GT(wallet["LifetimeStats"].value("TotalDistanceMeters", 0.0), 900.0);
    bool anyJobAdvanced = false;
    for (const auto& job : wallet["ActiveJobs"]) anyJobAdvanced |= job.value("Progress", 0.0) > 0.0;
    EXPECT_TRUE(anyJobAdvanced) << wallet.dump(2);
}

TEST_F(WholeRun, PauseAtPressesPauseAndContinueOnceAsAPlayerAndTheRunStillFinishes) {
    CommandLineOptions options = Options(7);
    options.pauseAt = 12.0f;
    Engine::LogCapture log;
    const HeadlessResult result = Run(options);
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.runs.front().result, "finished");
    // A run that never paused would finish just as well, so the log line is the proof that the
    // pause took place. It is matched exactly: 12.0 is pauseAt with one decimal, and a change in
    // the wording breaks this test.
    EXPECT_TRUE(log.ContainsExact("[HeadlessDriver] Paused at 12.0 s of run time and continued.")) << log.Joined();
    EXPECT_FALSE(log.Contains("did not")) << log.Joined();
}

TEST_F(WholeRun, TheVaultSequencePlaysAndEachRunEndsByTheResultScreensHomeButton) {
    CommandLineOptions options = Options(7);
    // Two runs, so that leaving the result screen and starting again is played through at least
    // once within one boot.
    options.runs = 2;
    Engine::LogCapture log;
    const HeadlessResult result = Run(options);
    ASSERT_EQ(result.runs.size(), 2u);
    for (const auto& run : result.runs) {
        EXPECT_EQ(run.result, "finished");
        EXPECT_GT(run.gold_earned, 0) << "the sequence had the hub assign the vault gold";
    }
    EXPECT_FALSE(log.Contains("did not answer")) << log.Joined();
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(WholeRun, ClaimJobsTapsTheClaimButtonsOfTheFinishedJobsAfterEachRun) {
    CommandLineOptions options = Options(7);
    options.claimJobs = true;
    options.runs = 2;
    const HeadlessResult result = Run(options);
    ASSERT_EQ(result.runs.size(), 2u);
    EXPECT_EQ(result.exitCode, 0);
    const auto& first = result.runs.front();
    ASSERT_EQ(first.result, "finished");
    EXPECT_GE(first.claimed_gold, 150) << "the permanent job, one finished run, is claimed at least";
    // Holds because the profile started empty: a run that earns 300 and claims 150 must report
    // 450. The second run then adds to that figure, so if it earns 300 and claims nothing it
    // reports 750.
    EXPECT_EQ(first.wallet_gold, first.gold_earned + first.claimed_gold) << "the claims come before the report";
    const auto& second = result.runs.back();
    EXPECT_EQ(second.wallet_gold, first.wallet_gold + second.gold_earned + second.claimed_gold);

    const auto wallet = Wallet();
    int claimed = 0;
    for (const auto& job : wallet["ActiveJobs"]) {
        // Unfinished jobs may stay unclaimed; only a complete one must carry the claim. Claimed
        // jobs are expected to stay in the list, and the count after the loop keeps the test from
        // passing on a list with nothing claimed.
        if (job.value("IsComplete", false)) EXPECT_TRUE(job.value("IsClaimed", false)) << job.dump();
        claimed += job.value("IsClaimed", false) ? 1 : 0;
    }
    EXPECT_GT(claimed, 0) << wallet.dump(2);
    EXPECT_EQ(wallet.value("GoldBalance", -1), result.runs.back().wallet_gold);
}

TEST_F(WholeRun, WithoutClaimJobsNothingIsClaimed) {
    // The counterpart of the test above, on the same seed with claimJobs left at its default. The
    // run's report and the saved flags are checked apart, since either could be wrong alone.
    const HeadlessResult result = Run(Options(7));
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs.front().claimed_gold, 0);
    const auto wallet = Wallet();
    for (const auto& job : wallet["ActiveJobs"]) EXPECT_FALSE(job.value("IsClaimed", false)) << job.dump();
}

TEST_F(WholeRun, ASteadySlowRunnerIsCaughtTwiceAndNothingIsPaid) {
    // A steady 1.2 m/s is slow enough for the police to catch up. The second catch ends the run,
    // and the exit code is still 0: being caught is an ordinary result, not a failure of the
    // program.
    CommandLineOptions options = Options(11);
    options.runner = RunnerStyle::Steady;
    options.pace = 1.2f;
    options.noise = 1.0f;  // the catch also needs the police near on the map, which large GPS errors blur
    const HeadlessResult result = Run(options);
    ASSERT_EQ(result.runs.size(), 1u);
    const auto& run = result.runs.front();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.result, "caught");
    EXPECT_EQ(run.catches, 2);
    EXPECT_EQ(run.gold_earned, 0);
    EXPECT_GT(run.peak_heat, 0.8f);
    const auto wallet = Wallet();
    // The default of -1 matters here: the wallet must hold an actual 0, and a missing key fails.
    EXPECT_EQ(wallet.value("GoldBalance", -1), 0);
    EXPECT_EQ(wallet["LifetimeStats"].value("RunsCompleted", -1), 0);
}

TEST_F(WholeRun, FiveRunsCalibrateTheEasyPaceAndARestartKeepsTheProfile) {
    CommandLineOptions options = Options(23);
    options.pace = 2.5f;
    options.runs = 5;
    const HeadlessResult first = Run(options);
    ASSERT_EQ(first.runs.size(), 5u);
    for (const auto& r : first.runs) EXPECT_EQ(r.result, "finished");
    // Read before the second boot, which writes the same file again. The tolerance of 0.1 round
    // 2.5 leaves the default of 2.0 well outside.
    const auto calibrated = Wallet();
    EXPECT_EQ(calibrated.value("EasyPaceSampleCount", -1), 5);
    EXPECT_NEAR(calibrated.value("EasyPaceMs", 0.0), 2.5, 0.1) << "five runs replace the default 2.0 m/s";

    options.runs = 1;
    options.seed = 24;
    const HeadlessResult second = Run(options);  // a new boot on the same data folder
    ASSERT_EQ(second.runs.size(), 1u);
    const auto wallet = Wallet();
    EXPECT_EQ(wallet.value("EasyPaceSampleCount", -1), 6);
    int paid = 0;
    // Adds up the gold of both boots, six runs in all. The balance can equal this sum only if the
    // second boot loaded the first one's wallet and added to it; a fresh start would leave just
    // the last run's gold.
    for (const auto* runs : {&first.runs, &second.runs})
        for (const auto& r : *runs) paid += r.gold_earned;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(wallet.value("GoldBalance", -1), paid) << "the second boot started from the first boot's wallet";
    EXPECT_EQ(second.runs.back().wallet_gold, paid);
    EXPECT_EQ(wallet["LifetimeStats"].value("RunsCompleted", -1), 6);
}

// A loopback routing service standing in for the real one, with a key for it, for one test.
class LoopbackRouting {
public:
    // Writes the server's address into the caller's options, so it must be made before they are
    // passed to Run, and it must live until the run is over, since the server answers during it.
    // The secrets are reset after the key is set so that the next instance picks it up.
    explicit LoopbackRouting(CommandLineOptions& options) {
        server.Answer("POST", Orvanta::Routing::RouteService::Endpoint, Tests::RoundTripHandler(1.0));
        setenv("ORS_API_KEY", "whole-run-test-key", 1);
        Orvanta::Core::AppSecrets::ResetInstance();
        options.routingUrl = server.BaseUrl();
    }
    // Undoes the process-wide settings for the tests that follow. The key is removed before the
    // secrets are reset, or a new instance could read it again. The body runs before the server
    // member is destroyed, so the base URL is already cleared when the server goes.
    ~LoopbackRouting() {
        Orvanta::Routing::RouteService::SetBaseUrl("");
        unsetenv("ORS_API_KEY");
        Orvanta::Core::AppSecrets::ResetInstance();
    }
    Tests::LoopbackServer server;
};

TEST_F(WholeRun, AStreetSweepLoopFromALoopbackRoutingServiceIsWithinRangeAndFinishes) {
    CommandLineOptions options = Options(31);
    options.tier = Orvanta::Core::MissionTier::StreetSweep;
    // The profile is new, so the higher tier is opened by this option and not by progress; the
    // QuickJob test below does without it.
    options.unlockAll = true;
    LoopbackRouting routing(options);
    const HeadlessResult result = Run(options);
    const Tests::LoopbackServer& server = routing.server;

    ASSERT_EQ(result.runs.size(), 1u);
    const auto& run = result.runs.front();
    EXPECT_EQ(run.result, "finished");
    const auto info = Orvanta::Core::MissionTierDatabase::GetInfo(Orvanta::Core::MissionTier::StreetSweep);
    EXPECT_GE(run.route_length_m, info.MinKm * 1000.0f);
    EXPECT_LE(run.route_length_m, info.MaxKm * 1000.0f);
    // Fatal, because the next line takes the first request and an empty list has none.
    ASSERT_GE(server.RequestCount(), 1);
    EXPECT_EQ(server.Requests().front().Header("Authorization"), "whole-run-test-key");
    EXPECT_GT(Wallet().value("GoldBalance", 0), 0);
}

TEST_F(WholeRun, TheLongestLoopsAreGivenTimeToFinish) {
    // At 1.4 m/s every loop of the top tier (21 to 42 km) takes more than four hours.
    CommandLineOptions options = Options(12);
    options.tier = Orvanta::Core::MissionTier::ShadowHunt;
    options.unlockAll = true;
    options.pace = 1.4f;
    // At least 15000 s of run time at a quarter of a second a step is some 60000 steps, against
    // 150000 at a tenth.
    options.dt = 0.25f;
    LoopbackRouting routing(options);
    const HeadlessResult result = Run(options);

    ASSERT_EQ(result.runs.size(), 1u);
    const auto& run = result.runs.front();
    EXPECT_EQ(run.result, "finished") << run.elapsed_s << " s";
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_GE(run.route_length_m, 21000.0f);
    // The shortest loop, 21000 m at 1.4 m/s, takes 15000 s, or 4 h 10 min, which is over the 14400
    // s asked for here.
    EXPECT_GT(run.elapsed_s, 4.0f * 3600.0f);
}

TEST_F(WholeRun, TheTerminalBarFitsFiftyColumnsAndSaysWhenTheRouteIsFetched) {
    CommandLineOptions options = Options(13);
    options.tier = Orvanta::Core::MissionTier::QuickJob;
    LoopbackRouting routing(options);
    std::ostringstream progress;
    Orvanta::App::HeadlessStreams streams;
    streams.progress = &progress;
    streams.progressIsTerminal = true;
    // The bar is given 50 columns and must stay within 49. A line that wrapped would leave its
    // first row behind, as the clear sequence erases only the row the cursor is on.
    streams.progressColumns = 50;
    ResetPlatform();
    const HeadlessResult result = Orvanta::App::RunHeadless(options, streams);
    ASSERT_EQ(result.exitCode, 0);

    // Each redraw clears the line and writes the bar anew.
    const std::string clear = "\r\033[2K";
    std::vector<std::string> draws;
    // Cuts the stream at each clear sequence: clear, "A", clear, "BC" gives the draws "A" and
    // "BC". The last piece runs to the end of the stream, and anything before the first clear is
    // left out.
    for (size_t at = progress.str().find(clear); at != std::string::npos;) {
        const size_t next = progress.str().find(clear, at + clear.size());
        draws.push_back(progress.str().substr(
            at + clear.size(), next == std::string::npos ? std::string::npos : next - at - clear.size()));
        at = next;
    }
    ASSERT_FALSE(draws.empty());
    for (const std::string& draw : draws) {
        EXPECT_LE(draw.size(), 49u) << draw;
        EXPECT_EQ(draw.find('\n'), std::string::npos) << draw;
    }
    EXPECT_EQ(draws.front(), "fetching route");
    EXPECT_EQ(progress.str().find("Approach   0 %"), std::string::npos) << "no phase figures before the route";
}

}  // namespace
