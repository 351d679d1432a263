// The developer tools in a whole headless run: the queued feedback reports are sent again a few
// seconds in, the queue file afterwards holds only the ones that failed, and the tracker's token
// shows up in no output, no log line and no file; --monitor prints its JSON line every 10 s.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "App/Headless/HeadlessApp.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Feedback/FeedbackData.h"
#include "Scripts/Feedback/FeedbackQueue.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RoutingTestSupport.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Orvanta::Feedback::FeedbackData;
using Orvanta::Feedback::FeedbackQueue;

// The leak checks search for this exact text, so it has to be a string that nothing else in the
// run would print or write.
constexpr const char* Token = "glpat-wholerun-93f1c2";

// Both tests work in the same steps: save a queue into the temporary folder, run the headless app
// on that folder, then point the paths back at it and read what is left.
class DeveloperToolsRun : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetPrintEnabled(false);
        // Tracker settings in the developer's own environment would otherwise reach the run; the
        // test without secrets depends on their absence.
        Tests::ClearSecretEnvironment();
    }
    void TearDown() override {
        Tests::ClearSecretEnvironment();
        ResetPlatform();
        Engine::Log::SetPrintEnabled(true);
    }
    // A process start: the platform layer forgets everything it cached from the last boot.
    static void ResetPlatform() { Engine::ResetForTests(); }
    // The data directory is the folder the tests save the queue in, which is how the run comes to
    // find the reports. The fixed seed keeps the run's random choices the same.
    Orvanta::App::CommandLineOptions Options() const {
        Orvanta::App::CommandLineOptions o;
        o.headless = true;
        o.seed = 11;
        o.dataDir = folder.Path().string();
        o.assetsDir = ORVANTA_ASSETS_DIR;
        return o;
    }
    // Only the description varies: the scripted tracker chooses its answer by it, and the
    // assertions tell by it which report stayed.
    static FeedbackData Report(const std::string& description) {
        FeedbackData data;
        data.description = description;
        data.timestamp = "2026-05-01 10:00:00 UTC";
        data.sceneName = "Game";
        return data;
    }
    // Searches raw bytes in all subfolders. A file that cannot be read counts as not containing
    // the text.
    bool AnyFileContains(const std::string& text) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
            if (!entry.is_regular_file()) continue;
            auto bytes = Engine::FileIO::ReadAllBytes(entry.path());
            if (bytes && bytes.Value().find(text) != std::string::npos) return true;
        }
        return false;
    }

    Tests::TempFolder folder{"orvanta-devtools"};
};

TEST_F(DeveloperToolsRun, QueuedReportsAreSentAndOnlyTheFailedOnesStay) {
    Tests::LoopbackServer tracker;
    // The answer depends on the request body: of the three reports, "sent one" and "sent two" get
    // 201 and "refused one" gets 422, so one should stay queued.
    tracker.Answer("POST", "/api/v4/projects/9/issues", [](const Tests::ReceivedRequest& request) {
        if (request.body.find("refused") != std::string::npos)
            return Tests::ScriptedAnswer{.status = 422, .body = R"({"message":"labels invalid"})"};
        return Tests::ScriptedAnswer{.status = 201, .body = R"({"iid":3})", .contentType = "application/json"};
    });
    setenv("GITLAB_BASE_URL", tracker.BaseUrl().c_str(), 1);
    setenv("GITLAB_PROJECT_ID", "9", 1);
    setenv("GITLAB_FEEDBACK_TOKEN", Token, 1);
    Orvanta::Core::AppSecrets::ResetInstance();
    // The path is set just for saving the queue and reset below, so the run has to find the folder
    // through its own options.
    Engine::Paths::SetPersistentDataPath(folder.Path());
    FeedbackQueue::Save({Report("sent one"), Report("refused one"), Report("sent two")});
    Engine::Paths::Reset();

    // Capturing starts before the run, so the token search below also covers the start-up
    // messages.
    Engine::LogCapture logs;
    std::ostringstream out, progress, monitor;
    Orvanta::App::CommandLineOptions options = Options();
    options.monitor = true;
    ResetPlatform();
    const auto result = Orvanta::App::RunHeadless(options, {.out = &out, .progress = &progress, .monitor = &monitor});
    ASSERT_EQ(result.exitCode, 0) << logs.Joined();

    EXPECT_TRUE(logs.ContainsExact("[FeedbackPanelController] Retrying 3 queued item(s)."));
    // One request for each report: a second try of the refused one within the same run would make
    // four.
    EXPECT_EQ(tracker.RequestCount(), 3u);
    for (const auto& request : tracker.Requests()) EXPECT_EQ(request.Header("PRIVATE-TOKEN"), Token);
    Engine::Paths::SetPersistentDataPath(folder.Path());
    const auto left = FeedbackQueue::Load();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].description, "refused one");

    EXPECT_FALSE(logs.Contains(Token)) << logs.Joined();
    EXPECT_EQ(out.str().find(Token), std::string::npos);
    EXPECT_EQ(progress.str().find(Token), std::string::npos);
    EXPECT_EQ(monitor.str().find(Token), std::string::npos);
    EXPECT_FALSE(AnyFileContains(Token));

    // One line every simulated 10 s, each a whole object of the monitor's fields.
    std::istringstream lines(monitor.str());
    std::string line;
    int count = 0;
    bool sawEscape = false;
    while (std::getline(lines, line)) {
        auto parsed = Engine::Json::Parse(line);
        ASSERT_TRUE(parsed) << line;
        ASSERT_EQ(parsed.Value().size(), 15u) << line;
        EXPECT_EQ(parsed.Value().begin().key(), "playerSpeedMs");
        sawEscape = sawEscape || parsed.Value()["runPhase"] == "Escape";
        ++count;
    }
    ASSERT_EQ(result.runs.size(), 1u);
    // The division is cut to a whole number: a run of 605 s gives 60, and 57 to 63 lines pass.
    EXPECT_NEAR(count, static_cast<int>(result.runs[0].elapsed_s / 10.0), 3) << monitor.str().substr(0, 400);
    EXPECT_TRUE(sawEscape);
}

TEST_F(DeveloperToolsRun, WithoutTrackerSecretsTheQueueIsKeptWhole) {
    Engine::Paths::SetPersistentDataPath(folder.Path());
    FeedbackQueue::Save({Report("a"), Report("b")});
    // Read while the path still points at the folder. The later comparison is byte for byte, so
    // even a rewrite with the same reports in another layout would fail.
    const std::string before = Engine::FileIO::ReadAllBytes(FeedbackQueue::FilePath()).Value();
    Engine::Paths::Reset();
    ResetPlatform();
    const auto result = Orvanta::App::RunHeadless(Options(), {});
    ASSERT_EQ(result.exitCode, 0);
    Engine::Paths::SetPersistentDataPath(folder.Path());
    EXPECT_EQ(Engine::FileIO::ReadAllBytes(FeedbackQueue::FilePath()).Value(), before);
}

}  // namespace
