// The executable's options: defaults, every option read, and bad values refused with a message.
#include <gtest/gtest.h>

#include "App/CommandLine.h"

namespace {

using Orvanta::App::ParseCommandLine;

// Hands argument lists, without a program name, to ParseCommandLine and checks the returned ok
// flag, error text and options. Where many options are read, ok is asserted first with the error
// as failure text, so a refused list stops the test before its options are compared. Refusals are
// checked by searching the error for a fragment, so the wording around the fragment is free to
// change. Each test parses its own lists and passes nothing on to the next.
TEST(CommandLine, DefaultsMatchTheDocumentedMainJob) {
    auto r = ParseCommandLine({"--headless"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.tier, Orvanta::Core::MissionTier::DemoRun);
    EXPECT_EQ(r.options.mode, Orvanta::Core::RunMode::Standard);
    EXPECT_EQ(r.options.runs, 1);
    EXPECT_FLOAT_EQ(r.options.pace, 2.5f);
    EXPECT_EQ(r.options.runner, Orvanta::App::RunnerStyle::Intervals);
    EXPECT_FLOAT_EQ(r.options.noise, 3.0f);
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_FLOAT_EQ(r.options.dt, 1.0f / 60.0f);
    EXPECT_FALSE(r.options.json);
    EXPECT_TRUE(r.options.screenshots.empty()) << "the headless run draws nothing by default";
    EXPECT_EQ(r.options.screenWidth, 1080);
    EXPECT_EQ(r.options.screenHeight, 2400);
    EXPECT_FALSE(r.options.unlockAll);
    EXPECT_FALSE(r.options.pauseAt.has_value()) << "no pause unless asked";
    EXPECT_FALSE(r.options.claimJobs);
}

TEST(CommandLine, EveryOptionIsRead) {
    // Where the defaults test fixes a value for an option checked here, this list gives a
    // different one, for example 5 runs against 1 and 720x1600 against 1080x2400. An option that
    // is accepted but not stored therefore fails its check. Keep that up when adding an option: a
    // value equal to the default would prove nothing.
    auto r = ParseCommandLine({"--headless",
                               "--tier",
                               "StreetSweep",
                               "--mode",
                               "HotJob",
                               "--runs",
                               "5",
                               "--pace",
                               "3.25",
                               "--runner",
                               "steady",
                               "--noise",
                               "0",
                               "--seed",
                               "4294967295",
                               "--dt",
                               "0.015625",
                               "--routing-url",
                               "http://127.0.0.1:9",
                               "--matching-url",
                               "http://127.0.0.1:8",
                               "--start",
                               "52.5,-13.25",
                               "--json",
                               "--remote-config-url",
                               "http://127.0.0.1:7/c",
                               "--tile-url",
                               "http://127.0.0.1:6/{z}/{x}/{y}.png",
                               "--data-dir",
                               "/tmp/x",
                               "--assets-dir",
                               "/tmp/a",
                               "--screenshots",
                               "/tmp/s",
                               "--screen",
                               "720x1600",
                               "--pause-at",
                               "12.5",
                               "--unlock-all",
                               "--claim-jobs"});
    ASSERT_TRUE(r.ok) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.tier, Orvanta::Core::MissionTier::StreetSweep);
    EXPECT_EQ(o.mode, Orvanta::Core::RunMode::HotJob);
    EXPECT_EQ(o.runs, 5);
    EXPECT_FLOAT_EQ(o.pace, 3.25f);
    EXPECT_EQ(o.runner, Orvanta::App::RunnerStyle::Steady);
    EXPECT_FLOAT_EQ(o.noise, 0.0f);
    // 4294967295 is the largest 32-bit unsigned value, so a seed read through a signed 32-bit
    // integer would not survive. The comparison is with an optional, and an empty one is unequal
    // to any number, so this also shows that the seed was set.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_FLOAT_EQ(o.dt, 0.015625f);
    EXPECT_EQ(o.routingUrl, "http://127.0.0.1:9");
    EXPECT_EQ(o.matchingUrl, "http://127.0.0.1:8");
    EXPECT_EQ(o.remoteConfigUrl, "http://127.0.0.1:7/c");
    EXPECT_EQ(o.tileUrl, "http://127.0.0.1:6/{z}/{x}/{y}.png");
    ASSERT_TRUE(o.start.has_value());
    EXPECT_DOUBLE_EQ(o.start->Latitude, 52.5);
    // The second coordinate begins with a minus sign, so the text after the comma has to be read
    // as a signed number.
    EXPECT_DOUBLE_EQ(o.start->Longitude, -13.25);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_EQ(o.screenshots, "/tmp/s");
    EXPECT_TRUE(o.screenSet);
    EXPECT_EQ(o.screenWidth, 720);
    EXPECT_EQ(o.screenHeight, 1600);
    EXPECT_TRUE(o.unlockAll);
    // Asserted, not just expected, because the next line dereferences the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(o.pauseAt.has_value());
    EXPECT_EQ(*o.pauseAt, 12.5f);
    EXPECT_TRUE(o.claimJobs);
}

TEST(CommandLine, TheWindowsLocationSourcesAreRead) {
    auto window = ParseCommandLine({"--window", "--gpx", "/tmp/track.gpx"});
    ASSERT_TRUE(window.ok) << window.error;
    EXPECT_TRUE(window.options.window);
    EXPECT_FALSE(window.options.headless);
    EXPECT_EQ(window.options.gpx, "/tmp/track.gpx");

    // Neither --window nor --headless is given here and the list is still accepted. The location
    // options are refused together with --headless, but they do not require --window to be spelled
    // out.
    auto fixed = ParseCommandLine({"--location-fix", "-33.5,151.25"});
    ASSERT_TRUE(fixed.ok) << fixed.error;
    ASSERT_TRUE(fixed.options.locationFix.has_value());
    EXPECT_DOUBLE_EQ(fixed.options.locationFix->Latitude, -33.5);
    EXPECT_DOUBLE_EQ(fixed.options.locationFix->Longitude, 151.25);
    // --start and --location-fix both take a latitude and longitude but fill separate options; a
    // fix must not show up as a start.
    EXPECT_FALSE(fixed.options.start.has_value());
}

TEST(CommandLine, TheTourIsOneDemoRun) {
    // The tier and the run count are given after --tour and contradict it. They are neither
    // refused nor obeyed: the tour's DemoRun and single run win whatever the order, so they cannot
    // be applied simply as each option is read.
    auto r = ParseCommandLine({"--headless", "--screenshots", "out", "--tour", "--tier", "QuickJob", "--runs", "3"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.tour);
    EXPECT_EQ(r.options.tier, Orvanta::Core::MissionTier::DemoRun);
    EXPECT_EQ(r.options.runs, 1);
}

TEST(CommandLine, FrameTimesFromAMillisecondToAQuarterSecondAreAccepted) {
    // Below a millisecond the clocks stop resolving a frame; above a quarter second the pursuit's
    // step is capped and the run's figures part from the pursuit's.
    struct Case {
        const char* dt;
        bool accepted;
    };
    // Both limits belong to the range: 0.001 and 0.25 pass, while 0.000999 and 0.2501, just
    // outside, are refused. The value in exponent form must get the same range message as the
    // others.
    for (const Case& c : {Case{"0.001", true}, Case{"0.25", true}, Case{"0.1", true}, Case{"0.000999", false},
                          Case{"1e-6", false}, Case{"0.2501", false}, Case{"1", false}}) {
        auto r = ParseCommandLine({"--headless", "--dt", c.dt});
        EXPECT_EQ(r.ok, c.accepted) << c.dt;
        // The message spells out both limits, so moving a limit in the parser means changing this
        // text along with the cases above.
        if (!r.ok) EXPECT_NE(r.error.find("from 0.001 to 0.25"), std::string::npos) << r.error;
    }
}

TEST(CommandLine, BuyTakesSkillNodeIdsSeparatedByCommas) {
    struct Case {
        const char* value;
        std::vector<std::string> ids;  // empty: refused
    };
    // One missing id spoils the whole list, whether it is in the middle ("a,,b"), at the end
    // ("a,") or at the start (",a"); the remaining ids are not taken on their own. Accepted ids
    // are compared as a vector, so their order must be kept as well.
    const Case cases[] = {
        {"street_sweep", {"street_sweep"}},
        {"street_sweep,loose_change,vault_run", {"street_sweep", "loose_change", "vault_run"}},
        {"", {}},
        {"a,,b", {}},
        {"a,", {}},
        {",a", {}},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine({"--headless", "--buy", c.value});
        EXPECT_EQ(r.ok, !c.ids.empty()) << c.value;
        if (r.ok)
            EXPECT_EQ(r.options.buy, c.ids) << c.value;
        else
            EXPECT_NE(r.error.find("--buy"), std::string::npos) << r.error;
    }
    EXPECT_FALSE(ParseCommandLine({"--headless", "--buy"}).ok) << "without a value";
    EXPECT_TRUE(ParseCommandLine({"--headless"}).options.buy.empty());
}

TEST(CommandLine, HelpListsEveryExitStatus) {
    const std::string usage = Orvanta::App::CommandLineUsage();
    // The line break and the spaces around each digit tie the search to the start of a line in the
    // status table, so a digit elsewhere in the usage text does not count. The table's layout is
    // thereby fixed too, and a further status needs its own entry here to be covered.
    for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  ", "\n  5  "})
        EXPECT_NE(usage.find(status), std::string::npos) << "exit status" << status;
    EXPECT_NE(usage.find("--unlock-all"), std::string::npos);
    EXPECT_NE(usage.find("--claim-jobs"), std::string::npos);
}

TEST(CommandLine, BadValuesAreRefusedWithAMessageNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        // A fragment that must occur in the error, usually the option's name, so that a list
        // refused for some other reason does not pass.
        const char* expectedInError;
    };
    // The numbers fail in different ways: out of range (0 runs), trailing text ("2x"), or nan,
    // which compares false with every limit and so slips through a check that only asks whether it
    // is too small. Latitude 91 and longitude 181 lie just past the ends of their ranges. An
    // option standing last in the list has no value to take. Of the two clashes between a location
    // source and --headless, one puts --headless first and the other last, so the refusal must not
    // depend on order.
    const Case cases[] = {
        {{"--tier", "Marathon"},
         "valid tiers: QuickJob, StreetSweep, VaultRun, CityHeist, PhantomRun, ShadowHunt, DemoRun"},
        {{"--mode", "Easy"}, "valid modes: Standard, GhostProtocol, HotJob"},
        {{"--runs", "0"}, "--runs"},
        {{"--runs", "2x"}, "--runs"},
        {{"--pace", "-1"}, "--pace"},
        {{"--pace", "nan"}, "--pace"},
        {{"--dt", "0"}, "--dt"},
        {{"--seed", "-3"}, "--seed"},
        {{"--runner", "sprint"}, "valid runners"},
        {{"--start", "91,0"}, "--start"},
        {{"--start", "12.5"}, "--start"},
        {{"--tier"}, "--tier"},
        {{"--frobnicate"}, "unknown option"},
        {{"--screen", "1080"}, "--screen"},
        {{"--screen", "10x2400"}, "--screen"},
        {{"--screen", "1080x99999"}, "--screen"},
        {{"--screen", "x"}, "--screen"},
        {{"--screenshots"}, "--screenshots"},
        {{"--location-fix", "10,181"}, "--location-fix"},
        {{"--headless", "--tour"}, "--tour needs"},
        {{"--tour", "--screenshots", "x"}, "--tour needs"},
        {{"--headless", "--window"}, "exclude each other"},
        {{"--gpx", "a.gpx", "--location-fix", "1,2"}, "exclude each other"},
        {{"--headless", "--gpx", "missing.gpx"}, "--gpx plays only in a window"},
        {{"--location-fix", "1,2", "--headless"}, "--location-fix plays only in a window"},
        {{"--pause-at", "-1"}, "--pause-at"},
        {{"--pause-at", "nan"}, "--pause-at"},
        {{"--pause-at"}, "--pause-at"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        // The first argument labels a failure, so each case needs at least one: front() on an
        // empty vector is undefined.
        EXPECT_FALSE(r.ok) << c.args.front();
        EXPECT_NE(r.error.find(c.expectedInError), std::string::npos) << r.error;
    }
}

}  // namespace
