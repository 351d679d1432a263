// The player profile and wallet.json: defaults, round trip, damaged files, gold arithmetic,
// lifetime statistics and the order of writes and events.

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "ProgressionFixture.h"

namespace Orvanta::Core::Testing {
namespace {

using Engine::OrderedJson;

class PlayerProfileServiceTest : public ProgressionFixture {
protected:
    void BootProfileOnly() {
        ServiceSetup setup;
        setup.skillTree = setup.perks = setup.dailyJobs = false;
        Boot(setup);
    }

    OrderedJson WalletJson() const {
        auto parsed = Engine::Json::Parse(ReadWallet());
        EXPECT_TRUE(parsed) << parsed.Error();
        return parsed ? parsed.Value() : OrderedJson();
    }

    static std::vector<std::string> Keys(const OrderedJson& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }

    std::vector<std::filesystem::path> CorruptCopies() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            if (entry.path().filename().string().starts_with("wallet.json.corrupt-")) found.push_back(entry.path());
        }
        return found;
    }

    // Counts events and records the file as it was when each event came.
    struct Recorder {
        int balanceEvents = 0;
        int statsEvents = 0;
        std::vector<int> balances;
    };
    void Listen(Recorder& recorder) {
        Profile().OnBalanceChanged.Add(&recorder, [&recorder](int balance) {
            ++recorder.balanceEvents;
            recorder.balances.push_back(balance);
        });
        Profile().OnLifetimeStatsChanged.Add(&recorder, [&recorder] { ++recorder.statsEvents; });
    }
};

TEST_F(PlayerProfileServiceTest, FirstStartHasDefaultsAndWritesNothingUntilTheFirstChange) {
    BootProfileOnly();
    EXPECT_EQ(Profile().Balance(), 0);
    EXPECT_EQ(Profile().TotalGoldEarned(), 0);
    EXPECT_EQ(Profile().LifetimeStats().HighestTierCleared, -1);
    EXPECT_EQ(Profile().EasyPaceMs(), 2.0f);
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 0);
    EXPECT_TRUE(Profile().DailyJobSeed().empty());
    EXPECT_TRUE(Profile().ActiveJobs().empty());
    EXPECT_TRUE(Profile().UnlockedSkillNodes().empty());
    EXPECT_FALSE(std::filesystem::exists(WalletPath()));

    Profile().AddGold(5);
    EXPECT_TRUE(std::filesystem::exists(WalletPath()));
}

TEST_F(PlayerProfileServiceTest, EveryFieldSurvivesARestartExactlyInTheDocumentedKeyOrder) {
    SkillTreeNodeData node;
    node.NodeId = "loose_change";
    node.GoldCost = 77;

    BootProfileOnly();
    Profile().AddGold(1234);
    ASSERT_TRUE(Profile().TryUnlockSkillNode(&node));
    RunCompletionSummary run;
    run.RunFinished = true;
    run.Tier = MissionTier::CityHeist;
    run.DistanceMeters = 2345.678f;
    run.RunGoldEarned = 456;
    run.PolarizationIndex = 0.1f;
    Profile().RecordRun(run);
    Profile().UpdateEasyPace(2.73f, 5);
    auto job = std::make_shared<JobState>();
    job->TemplateId = "double_shift";
    job->Progress = 1.0f / 3.0f;
    auto done = std::make_shared<JobState>();
    done->TemplateId = "clock_in";
    done->Progress = 1.0f;
    done->IsComplete = true;
    done->IsClaimed = true;
    Profile().SetActiveJobs("2026-01-15", {job, done});

    const OrderedJson json = WalletJson();
    EXPECT_EQ(Keys(json),
              (std::vector<std::string>{"GoldBalance", "TotalGoldEarned", "LifetimeStats", "UnlockedSkillNodes",
                                        "DailyJobSeed", "ActiveJobs", "EasyPaceMs", "EasyPaceSampleCount"}));
    EXPECT_EQ(Keys(json["LifetimeStats"]),
              (std::vector<std::string>{"RunsCompleted", "CleanEscapes", "TotalDistanceMeters", "LongestRunMeters",
                                        "PeakGold", "HighestTierCleared", "AvgPolarizationIndex"}));
    ASSERT_EQ(json["ActiveJobs"].size(), 2u);
    EXPECT_EQ(Keys(json["ActiveJobs"][0]),
              (std::vector<std::string>{"TemplateId", "Progress", "IsComplete", "IsClaimed"}));
    EXPECT_TRUE(json["GoldBalance"].is_number_integer());
    EXPECT_TRUE(json["EasyPaceMs"].is_number_float());
    EXPECT_TRUE(json["ActiveJobs"][1]["IsClaimed"].is_boolean());
    EXPECT_NE(ReadWallet().find("\n    \"LifetimeStats\": {\n        \"RunsCompleted\""), std::string::npos)
        << "pretty-printed, nested members indented:\n"
        << ReadWallet();
    EXPECT_EQ(json["EasyPaceMs"].dump(), "2.73") << "the shortest form that reads back to the same float";

    BootProfileOnly();
    EXPECT_EQ(Profile().Balance(), 1234 - 77);
    EXPECT_EQ(Profile().TotalGoldEarned(), 1234);
    EXPECT_EQ(Profile().UnlockedSkillNodes(), std::vector<std::string>{"loose_change"});
    const auto& stats = Profile().LifetimeStats();
    EXPECT_EQ(stats.RunsCompleted, 1);
    EXPECT_EQ(stats.CleanEscapes, 1);
    EXPECT_EQ(stats.TotalDistanceMeters, 2345.678f);
    EXPECT_EQ(stats.LongestRunMeters, 2345.678f);
    EXPECT_EQ(stats.PeakGold, 456);
    EXPECT_EQ(stats.HighestTierCleared, 3);
    EXPECT_EQ(stats.AvgPolarizationIndex, 0.1f);
    EXPECT_EQ(Profile().EasyPaceMs(), 2.73f);
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 5);
    EXPECT_EQ(Profile().DailyJobSeed(), "2026-01-15");
    ASSERT_EQ(Profile().ActiveJobs().size(), 2u);
    EXPECT_EQ(Profile().ActiveJobs()[0]->TemplateId, "double_shift");
    EXPECT_EQ(Profile().ActiveJobs()[0]->Progress, 1.0f / 3.0f);
    EXPECT_FALSE(Profile().ActiveJobs()[0]->IsComplete);
    EXPECT_TRUE(Profile().ActiveJobs()[1]->IsComplete);
    EXPECT_TRUE(Profile().ActiveJobs()[1]->IsClaimed);

    // No temporary file of the atomic write is left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"wallet.json"});
}

TEST_F(PlayerProfileServiceTest, MissingNullOrMistypedMembersTakeTheDefaults) {
    WriteWallet(R"({"GoldBalance": 42, "LifetimeStats": null, "UnlockedSkillNodes": ["a", "a", 3, "b"],
                    "ActiveJobs": [{"TemplateId": "x"}, 5, null], "EasyPaceMs": "fast"})");
    BootProfileOnly();
    EXPECT_EQ(Profile().Balance(), 42);
    EXPECT_EQ(Profile().TotalGoldEarned(), 0);
    EXPECT_EQ(Profile().LifetimeStats().HighestTierCleared, -1);
    EXPECT_EQ(Profile().UnlockedSkillNodes(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Profile().DailyJobSeed().empty());
    ASSERT_EQ(Profile().ActiveJobs().size(), 1u);
    EXPECT_EQ(Profile().ActiveJobs()[0]->TemplateId, "x");
    EXPECT_EQ(Profile().ActiveJobs()[0]->Progress, 0.0f);
    EXPECT_EQ(Profile().EasyPaceMs(), 2.0f);
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 0);
}

TEST_F(PlayerProfileServiceTest, DamagedWalletIsKeptAsideAndAFreshProfileStarts) {
    const std::string damaged = R"({"GoldBalance": 9000, "TotalGoldEarned": )";
    for (const std::string& content : {damaged, std::string("[1, 2, 3]"), std::string("\xff\xfe garbage")}) {
        SCOPED_TRACE(content);
        for (const auto& old : CorruptCopies()) std::filesystem::remove(old);
        WriteWallet(content);
        Engine::LogCapture capture;
        BootProfileOnly();
        ASSERT_EQ(capture.Count(Engine::LogType::Warning), 2) << capture.Joined();
        const std::string& warning = capture.Lines()[0].message;
        EXPECT_TRUE(warning.starts_with("[PlayerProfileService] Failed to load wallet.json: ")) << warning;
        EXPECT_TRUE(warning.ends_with(". Starting fresh.")) << warning;
        EXPECT_EQ(Profile().Balance(), 0);

        // The bad file is out of the way before anything could save over it.
        EXPECT_FALSE(std::filesystem::exists(WalletPath()));
        const auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(Engine::FileIO::ReadAllBytes(copies[0]).ValueOr(""), content);

        Profile().AddGold(10);
        EXPECT_EQ(WalletJson()["GoldBalance"], 10);
        EXPECT_EQ(Engine::FileIO::ReadAllBytes(copies[0]).ValueOr(""), content) << "the kept copy is never touched";
    }
}

TEST_F(PlayerProfileServiceTest, WalletNumbersReadAsIntegersHeldToTheirRangeAndMistypedOnesAreNamed) {
    WriteWallet(R"({"GoldBalance": 12.0, "TotalGoldEarned": 3000000000,
                    "LifetimeStats": {"RunsCompleted": 5.0, "CleanEscapes": 2.5, "PeakGold": -1e12,
                                      "TotalDistanceMeters": 1e39, "HighestTierCleared": "3"},
                    "ActiveJobs": [{"TemplateId": "a", "Progress": "half"}, {"TemplateId": "b", "Progress": false},
                                   {"TemplateId": "c", "IsClaimed": 1}],
                    "EasyPaceMs": 3, "EasyPaceSampleCount": "7"})");
    Engine::LogCapture capture;
    BootProfileOnly();
    EXPECT_EQ(Profile().Balance(), 12);
    EXPECT_EQ(Profile().TotalGoldEarned(), std::numeric_limits<int>::max());
    EXPECT_EQ(Profile().LifetimeStats().RunsCompleted, 5);
    EXPECT_EQ(Profile().LifetimeStats().CleanEscapes, 0);
    EXPECT_EQ(Profile().LifetimeStats().PeakGold, std::numeric_limits<int>::min());
    EXPECT_EQ(Profile().LifetimeStats().TotalDistanceMeters, std::numeric_limits<float>::max());
    EXPECT_EQ(Profile().LifetimeStats().HighestTierCleared, -1);
    ASSERT_EQ(Profile().ActiveJobs().size(), 3u);
    EXPECT_EQ(Profile().ActiveJobs()[0]->Progress, 0.0f);
    EXPECT_FALSE(Profile().ActiveJobs()[2]->IsClaimed);
    EXPECT_EQ(Profile().EasyPaceMs(), 3.0f);
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 0);

    const std::vector<std::string> expected = {
        "[PlayerProfileService] wallet.json: 'CleanEscapes' is not an integer; its default is used.",
        "[PlayerProfileService] wallet.json: 'HighestTierCleared' is not an integer; its default is used.",
        "[PlayerProfileService] wallet.json: 'Progress' is not a number (2 entries); its default is used.",
        "[PlayerProfileService] wallet.json: 'IsClaimed' is not a boolean; its default is used.",
        "[PlayerProfileService] wallet.json: 'EasyPaceSampleCount' is not an integer; its default is used.",
    };
    std::vector<std::string> warnings;
    for (const auto& line : capture.Lines())
        if (line.type == Engine::LogType::Warning) warnings.push_back(line.message);
    EXPECT_EQ(warnings, expected) << capture.Joined();
    EXPECT_TRUE(CorruptCopies().empty()) << "a readable wallet with odd members is not corrupt";
}

TEST_F(PlayerProfileServiceTest, EntriesThatCannotBeReadAreSkippedWithOneWarningEach) {
    WriteWallet(R"({"UnlockedSkillNodes": ["a", 3, "a", null, "b"],
                    "ActiveJobs": [{"TemplateId": "x"}, 5, {}, {"TemplateId": ""}, {"TemplateId": 7}]})");
    Engine::LogCapture capture;
    BootProfileOnly();
    EXPECT_EQ(Profile().UnlockedSkillNodes(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(Profile().ActiveJobs().size(), 1u);
    EXPECT_EQ(Profile().ActiveJobs()[0]->TemplateId, "x");
    EXPECT_TRUE(capture.ContainsExact(
        "[PlayerProfileService] wallet.json: skipped 2 entries of 'UnlockedSkillNodes' (not a text)."))
        << capture.Joined();
    EXPECT_TRUE(
        capture.ContainsExact("[PlayerProfileService] wallet.json: skipped 4 entries of 'ActiveJobs' (no TemplateId)."))
        << capture.Joined();
    EXPECT_TRUE(
        capture.ContainsExact("[PlayerProfileService] wallet.json: 'TemplateId' is not a text; its default is used."))
        << capture.Joined();
}

TEST_F(PlayerProfileServiceTest, ManySkillIdsLoadInOrderWithoutDuplicates) {
    constexpr int Count = 100000;
    std::string ids;
    std::vector<std::string> expected;
    for (int i = 0; i < Count; ++i) {
        const std::string id = "node_" + std::to_string(i % (Count / 2));  // each id twice
        ids += (i ? ",\"" : "\"") + id + "\"";
        if (i < Count / 2) expected.push_back(id);
    }
    WriteWallet(R"({"GoldBalance": 1, "UnlockedSkillNodes": [)" + ids + "]}");
    BootProfileOnly();
    EXPECT_EQ(Profile().UnlockedSkillNodes(), expected);
}

TEST_F(PlayerProfileServiceTest, AStrayNonUtf8ByteCostsThatByteNotTheProfile) {
    const std::string original =
        "{\"GoldBalance\": 300, \"UnlockedSkillNodes\": [\"ru\xFFn\", \"lookout\"], \"DailyJobSeed\": \"2026-01-15\"}";
    WriteWallet(original);
    Engine::LogCapture capture;
    BootProfileOnly();
    EXPECT_EQ(Profile().Balance(), 300);
    EXPECT_EQ(Profile().UnlockedSkillNodes(), (std::vector<std::string>{"ru\xEF\xBF\xBDn", "lookout"}));
    EXPECT_EQ(Profile().DailyJobSeed(), "2026-01-15");
    EXPECT_TRUE(capture.ContainsExact(
        "[PlayerProfileService] wallet.json holds 1 byte(s) that are not UTF-8; read with U+FFFD in their place."))
        << capture.Joined();

    // The file as it was is kept aside, and the wallet is written again at once, readable.
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Engine::FileIO::ReadAllBytes(copies[0]).ValueOr(""), original);
    EXPECT_EQ(WalletJson()["GoldBalance"], 300);
    EXPECT_EQ(WalletJson()["UnlockedSkillNodes"][0], "ru\xEF\xBF\xBDn");

    capture.Clear();
    BootProfileOnly();
    EXPECT_EQ(Profile().Balance(), 300);
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 0) << capture.Joined();
    EXPECT_EQ(CorruptCopies().size(), 1u);
}

TEST_F(PlayerProfileServiceTest, ARepairThatCannotBeSavedLeavesTheOriginalWalletInPlace) {
    const std::string original = "{\"GoldBalance\": 300, \"UnlockedSkillNodes\": [\"ru\xFFn\"]}";
    WriteWallet(original);
    {
        // No file may grow while the service boots (a full disk, as far as a write can tell):
        // the repaired wallet cannot be written.
        struct rlimit before {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = before;
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        Engine::LogCapture capture;
        BootProfileOnly();
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(capture.Contains("Failed to save wallet.json")) << capture.Joined();
    }
    EXPECT_EQ(Profile().Balance(), 300) << "the repaired profile is in memory";
    EXPECT_EQ(Engine::FileIO::ReadAllBytes(WalletPath()).ValueOr(""), original) << "and the original on disk";
    ASSERT_EQ(CorruptCopies().size(), 1u);
    EXPECT_EQ(Engine::FileIO::ReadAllBytes(CorruptCopies()[0]).ValueOr(""), original);

    // With room again, the next start repairs it for good.
    BootProfileOnly();
    EXPECT_EQ(Profile().Balance(), 300);
    EXPECT_EQ(WalletJson()["UnlockedSkillNodes"][0], "ru\xEF\xBF\xBDn");
}

TEST_F(PlayerProfileServiceTest, DeeplyNestedWalletIsKeptAsideLikeAnyUnparsableOne) {
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"b\":1}";
    WriteWallet(deep);
    Engine::LogCapture capture;
    BootProfileOnly();
    EXPECT_EQ(Profile().Balance(), 0);
    EXPECT_TRUE(capture.Contains("[PlayerProfileService] Failed to load wallet.json: ")) << capture.Joined();
    EXPECT_TRUE(capture.Contains("nested deeper than 64 levels")) << capture.Joined();
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Engine::FileIO::ReadAllBytes(copies[0]).ValueOr("").size(), deep.size());
}

TEST_F(PlayerProfileServiceTest, AWalletWrittenFromHostileInputIsASmallMultipleOfWhatWasRead) {
    auto repeat = [](const std::string& item, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? "," : "") + item;
        return text;
    };
    const std::string nested = std::string(63, '[') + repeat("1", 3000) + std::string(63, ']');
    const std::string inputs[] = {
        R"({"GoldBalance": 1, "Junk": )" + nested + "}",
        R"({"ActiveJobs": [)" + repeat("{}", 5000) + "]}",
        R"({"ActiveJobs": [)" + repeat(R"({"TemplateId":"a"})", 5000) + "]}",
        R"({"UnlockedSkillNodes": [)" + repeat(R"("")", 5000) + "]}",
        R"({"UnlockedSkillNodes": [)" + repeat(R"(""")", 5000) + "]}",
        R"({"LifetimeStats": )" + nested + R"(, "ActiveJobs": )" + nested + "}",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 60));
        for (const auto& old : CorruptCopies()) std::filesystem::remove(old);
        WriteWallet(input);
        BootProfileOnly();
        Profile().AddGold(1);
        const size_t written = ReadWallet().size();
        EXPECT_LE(written, 8 * input.size() + 1024) << "read " << input.size() << " bytes, wrote " << written;
    }
}

TEST_F(PlayerProfileServiceTest, NullWalletIsAFreshProfileWithoutWarning) {
    WriteWallet("null");
    Engine::LogCapture capture;
    BootProfileOnly();
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 0) << capture.Joined();
    EXPECT_EQ(Profile().Balance(), 0);
}

TEST_F(PlayerProfileServiceTest, StoredDemoRunAsHighestTierIsRepairedAtLoadWithTheOriginalKeptAside) {
    // A member this build does not read goes with the rewrite; the copy aside keeps it.
    const std::string original =
        R"({"GoldBalance": 5, "LifetimeStats": {"HighestTierCleared": 6, "RunsCompleted": 2}, "Later": 1})";
    WriteWallet(original);
    BootProfileOnly();
    EXPECT_EQ(Profile().LifetimeStats().HighestTierCleared, -1);
    EXPECT_EQ(WalletJson()["LifetimeStats"]["HighestTierCleared"], -1) << "saved at once";
    EXPECT_EQ(WalletJson()["LifetimeStats"]["RunsCompleted"], 2);
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    auto kept = Engine::FileIO::ReadAllText(copies[0]);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.Value(), original);
}

TEST_F(PlayerProfileServiceTest, NonPositiveGoldAndRefusedSpendingChangeNothing) {
    BootProfileOnly();
    Recorder recorder;
    Listen(recorder);
    Profile().AddGold(0);
    Profile().AddGold(-5);
    EXPECT_FALSE(Profile().TrySpend(0));
    EXPECT_FALSE(Profile().TrySpend(1));
    EXPECT_EQ(recorder.balanceEvents, 0);
    EXPECT_FALSE(std::filesystem::exists(WalletPath()));

    Profile().AddGold(100);
    EXPECT_FALSE(Profile().TrySpend(101));
    EXPECT_TRUE(Profile().TrySpend(100));
    EXPECT_EQ(recorder.balances, (std::vector<int>{100, 0}));
    EXPECT_EQ(Profile().TotalGoldEarned(), 100) << "spending never lowers the total";
}

TEST_F(PlayerProfileServiceTest, GoldSumsSaturateInsteadOfWrapping) {
    constexpr int Max = std::numeric_limits<int>::max();
    WriteWallet(R"({"GoldBalance": 2147483600, "TotalGoldEarned": 2147483640})");
    BootProfileOnly();
    Profile().AddGold(1000);
    EXPECT_EQ(Profile().Balance(), Max);
    EXPECT_EQ(Profile().TotalGoldEarned(), Max);
    Profile().Debug_AddGold(Max);
    EXPECT_EQ(Profile().Balance(), Max);
    EXPECT_EQ(Profile().TotalGoldEarned(), Max);
    Profile().Debug_AddGold(std::numeric_limits<int>::min());
    EXPECT_EQ(Profile().Balance(), 0);
    EXPECT_EQ(Profile().TotalGoldEarned(), Max) << "a negative cheat never lowers the total";

    BootProfileOnly();
    EXPECT_EQ(Profile().TotalGoldEarned(), Max);
}

TEST_F(PlayerProfileServiceTest, DebugAddGoldClampsAtZeroAndResetRaisesBothEvents) {
    BootProfileOnly();
    Profile().AddGold(300);
    Recorder recorder;
    Listen(recorder);
    Profile().Debug_AddGold(-1000000);
    EXPECT_EQ(Profile().Balance(), 0);
    EXPECT_EQ(Profile().TotalGoldEarned(), 300);
    Profile().Debug_AddGold(0);
    EXPECT_EQ(recorder.balanceEvents, 1);

    Profile().UpdateEasyPace(3.1f, 7);
    Profile().Debug_ResetProfile();
    EXPECT_EQ(recorder.balances.back(), 0);
    EXPECT_EQ(recorder.statsEvents, 1);
    EXPECT_EQ(Profile().EasyPaceMs(), 2.0f);
    EXPECT_EQ(Profile().TotalGoldEarned(), 0);
    EXPECT_EQ(WalletJson()["EasyPaceSampleCount"], 0);
}

TEST_F(PlayerProfileServiceTest, RecordRunFoldsFinishedAndAbortedRuns) {
    BootProfileOnly();
    Recorder recorder;
    Listen(recorder);

    RunCompletionSummary abortNoDistance;
    Profile().RecordRun(abortNoDistance);
    Profile().RecordRun(nullptr);
    EXPECT_EQ(recorder.statsEvents, 0);
    EXPECT_FALSE(std::filesystem::exists(WalletPath()));

    RunCompletionSummary abort;
    abort.DistanceMeters = 1500.0f;
    abort.WasCaught = true;
    abort.Tier = MissionTier::VaultRun;
    Profile().RecordRun(abort);
    EXPECT_EQ(recorder.statsEvents, 1);
    EXPECT_EQ(Profile().LifetimeStats().TotalDistanceMeters, 1500.0f);
    EXPECT_EQ(Profile().LifetimeStats().RunsCompleted, 0);
    EXPECT_EQ(Profile().LifetimeStats().LongestRunMeters, 0.0f);
    EXPECT_EQ(Profile().LifetimeStats().HighestTierCleared, -1);
    EXPECT_EQ(WalletJson()["LifetimeStats"]["TotalDistanceMeters"], 1500.0);

    RunCompletionSummary demo;
    demo.RunFinished = true;
    demo.Tier = MissionTier::DemoRun;
    demo.DistanceMeters = 800.0f;
    demo.RunGoldEarned = 90;
    demo.PolarizationIndex = 0.8f;
    Profile().RecordRun(demo);
    RunCompletionSummary caught = demo;
    caught.Tier = MissionTier::StreetSweep;
    caught.WasCaught = true;
    caught.DistanceMeters = 700.0f;
    caught.RunGoldEarned = 40;
    caught.PolarizationIndex = 0.4f;
    Profile().RecordRun(caught);

    const auto& stats = Profile().LifetimeStats();
    EXPECT_EQ(stats.RunsCompleted, 2);
    EXPECT_EQ(stats.CleanEscapes, 1);
    EXPECT_EQ(stats.PeakGold, 90);
    EXPECT_EQ(stats.LongestRunMeters, 800.0f);
    EXPECT_EQ(stats.HighestTierCleared, 1) << "DemoRun never counts as cleared";
    EXPECT_FLOAT_EQ(stats.AvgPolarizationIndex, 0.6f);
    EXPECT_EQ(stats.TotalDistanceMeters, 3000.0f);
    EXPECT_EQ(recorder.statsEvents, 3);
}

TEST_F(PlayerProfileServiceTest, NoNonFiniteNumberReachesTheFile) {
    BootProfileOnly();
    Profile().UpdateEasyPace(2.5f, 3);
    Profile().UpdateEasyPace(std::nanf(""), 4);
    Profile().UpdateEasyPace(std::numeric_limits<float>::infinity(), 4);
    EXPECT_EQ(Profile().EasyPaceMs(), 2.5f);
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 3);

    RunCompletionSummary run;
    run.RunFinished = true;
    run.DistanceMeters = std::numeric_limits<float>::infinity();
    run.PolarizationIndex = std::nanf("");
    Profile().RecordRun(run);
    EXPECT_EQ(Profile().LifetimeStats().TotalDistanceMeters, 0.0f);
    EXPECT_EQ(Profile().LifetimeStats().AvgPolarizationIndex, 0.0f);
    EXPECT_EQ(Profile().LifetimeStats().RunsCompleted, 1);

    // A state edited in place to a non-finite value is still written as a number.
    Profile().SetActiveJobs("2026-01-15", {std::make_shared<JobState>()});
    Profile().ActiveJobs()[0]->Progress = std::nanf("");
    Engine::LogCapture capture;
    Profile().SaveActiveJobs();
    EXPECT_TRUE(capture.Contains("Non-finite Progress")) << capture.Joined();
    const std::string text = ReadWallet();
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(WalletJson()["ActiveJobs"][0]["Progress"], 0.0);
}

TEST_F(PlayerProfileServiceTest, UnlockPaysFirstThenRecordsAndSavesBeforeReturning) {
    SkillTreeNodeData node;
    node.NodeId = "lookout";
    node.GoldCost = 300;
    BootProfileOnly();
    Profile().AddGold(300);
    bool listedDuringPayment = true;
    Profile().OnBalanceChanged.Add(this, [&](int) { listedDuringPayment = Profile().IsSkillNodeUnlocked("lookout"); });
    Engine::LogCapture capture;
    EXPECT_TRUE(Profile().TryUnlockSkillNode(&node));
    EXPECT_FALSE(listedDuringPayment);
    EXPECT_TRUE(capture.ContainsExact("[PlayerProfileService] Skill node unlocked: lookout. Balance: 0"))
        << capture.Joined();
    EXPECT_EQ(WalletJson()["UnlockedSkillNodes"], OrderedJson::array({"lookout"}));
    EXPECT_FALSE(Profile().TryUnlockSkillNode(&node)) << "already listed";
    EXPECT_FALSE(Profile().TryUnlockSkillNode(nullptr));
    EXPECT_FALSE(Profile().IsSkillNodeUnlocked("Lookout")) << "exact, case-sensitive";
}

TEST_F(PlayerProfileServiceTest, UnlockAllCheatListsEveryNodeOnceAndAlwaysSaves) {
    NodeFixture tree;
    tree.Add("a", SkillBranch::Spine, MissionTier::QuickJob);
    tree.definition.AllNodes.push_back(nullptr);
    tree.Add("", SkillBranch::Vault, MissionTier::QuickJob);
    tree.Add("b", SkillBranch::Vault, MissionTier::QuickJob);
    BootProfileOnly();
    Recorder recorder;
    Listen(recorder);
    Profile().Debug_UnlockAllSkillNodes(nullptr);
    EXPECT_FALSE(std::filesystem::exists(WalletPath()));
    Profile().Debug_UnlockAllSkillNodes(&tree.definition);
    EXPECT_EQ(Profile().UnlockedSkillNodes(), (std::vector<std::string>{"a", "b"}));
    std::filesystem::remove(WalletPath());
    Profile().Debug_UnlockAllSkillNodes(&tree.definition);
    EXPECT_TRUE(std::filesystem::exists(WalletPath())) << "rewritten even with nothing new";
    EXPECT_EQ(Profile().UnlockedSkillNodes().size(), 2u);
    EXPECT_EQ(recorder.balanceEvents + recorder.statsEvents, 0);
    EXPECT_EQ(Profile().Balance(), 0);
}

TEST_F(PlayerProfileServiceTest, WriteFailureIsLoggedAndTheChangeStaysInMemory) {
    std::filesystem::create_directory(WalletPath());  // nothing can be written over a folder
    BootProfileOnly();
    Engine::LogCapture capture;
    Profile().AddGold(50);
    EXPECT_EQ(Profile().Balance(), 50);
    ASSERT_EQ(capture.Count(Engine::LogType::Error), 1) << capture.Joined();
    EXPECT_TRUE(capture.Lines()[0].message.starts_with("[PlayerProfileService] Failed to save wallet.json: "));
    EXPECT_EQ(Profile().FailedSaveCount(), 1);
}

TEST_F(PlayerProfileServiceTest, AWalletThatCannotBeReadIsKeptWhereItIsAndNeverSavedOver) {
    // Unlike a damaged file, one out of reach may hold good progress: no copy aside, no save.
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path& wallet);
    };
    const Case cases[] = {
        {"a folder in its place", [](const std::filesystem::path& w) { std::filesystem::create_directory(w); }},
        {"a loop of links",
         [](const std::filesystem::path& w) {
             std::filesystem::create_symlink("loop", w);
             std::filesystem::create_symlink(w.filename(), w.parent_path() / "loop");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(WalletPath());
        std::filesystem::remove(folder() / "loop");
        c.make(WalletPath());
        const auto type = std::filesystem::symlink_status(WalletPath()).type();
        EXPECT_FALSE(PlayerProfileService::CheckFileReadable());

        Engine::LogCapture capture;
        BootProfileOnly();
        ASSERT_EQ(capture.Count(Engine::LogType::Error), 1) << capture.Joined();
        EXPECT_NE(capture.Lines()[0].message.find(WalletPath().string()), std::string::npos) << capture.Joined();
        EXPECT_NE(capture.Lines()[0].message.find("kept as it is"), std::string::npos) << capture.Joined();
        EXPECT_EQ(Profile().Balance(), 0);

        Profile().AddGold(10);
        EXPECT_EQ(Profile().Balance(), 10) << "the change stays in memory";
        EXPECT_EQ(Profile().FailedSaveCount(), 1);
        EXPECT_EQ(std::filesystem::symlink_status(WalletPath()).type(), type) << "still there, as it was";
        EXPECT_TRUE(CorruptCopies().empty());
    }
}

TEST_F(PlayerProfileServiceTest, PermanentJobStateIsCreatedOnceAndStaysValidAsTheListGrows) {
    BootProfileOnly();
    JobState& state = Profile().GetOrCreatePermanentJobState("clock_in");
    state.Progress = 0.5f;
    for (int i = 0; i < 50; ++i) Profile().GetOrCreatePermanentJobState("job_" + std::to_string(i));
    EXPECT_EQ(&Profile().GetOrCreatePermanentJobState("clock_in"), &state);
    EXPECT_EQ(state.Progress, 0.5f) << "the reference still points at the live state";
    EXPECT_EQ(Profile().ActiveJobs().size(), 51u);
}

TEST_F(PlayerProfileServiceTest, SecondInstanceRemovesItsWholeObject) {
    BootProfileOnly();
    PlayerProfileService* first = PlayerProfileService::Instance();
    auto& extra = Engine::GameObject::Create("Extra");
    extra.AddComponent<PlayerProfileService>();
    Engine::Ref<Engine::GameObject> extraRef(extra);
    runner().Step();
    EXPECT_FALSE(extraRef) << "the duplicate's object is gone";
    EXPECT_EQ(PlayerProfileService::Instance(), first);
}

}  // namespace
}  // namespace Orvanta::Core::Testing
