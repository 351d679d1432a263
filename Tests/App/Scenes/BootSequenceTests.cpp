// The boot: Boot scene -> crash reporter -> remote configuration -> location permission ->
// Game scene, with a scripted crash reporter, configuration client and permission, driven frame
// by frame. Every wait is bounded, so the Game scene loads in every case.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Scenes/Scenes.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/Permission.h"
#include "Engine/IO/Paths.h"
#include "Engine/Services/AsyncTask.h"
#include "Engine/Services/CrashReporting.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Scripts/Core/AppBootstrap.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RemoteConfigService.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Engine::DependencyStatus;
using Engine::ScriptedOutcome;
using Orvanta::Core::GameManager;
using Orvanta::Core::GameState;
using Orvanta::Core::RemoteConfigService;

// Permission scripts, request counts and grant checks are all keyed by this string. It has to
// equal the name the boot asks for: under another name RequestCount would stay 0 and the scripted
// refusals would have no effect.
constexpr const char* FineLocation = "android.permission.ACCESS_FINE_LOCATION";

// What reached the crash reporter.
struct CrashRecord {
    std::vector<std::string> breadcrumbs;
    std::vector<std::string> exceptions;
    // Starts false, so a true at the end shows that the boot switched the setting on.
    bool fatal = false;
};

// Answers the dependency check as scripted and notes each call in a shared record. CrashReporting
// takes ownership of the backend, so a test reads the results through its own pointer to the
// record.
class RecordingCrashBackend : public Engine::CrashReporting::Backend {
public:
    RecordingCrashBackend(std::shared_ptr<CrashRecord> record, DependencyStatus status, ScriptedOutcome outcome)
        : _record(std::move(record)), _status(status), _outcome(outcome) {}

    Engine::AsyncTask<DependencyStatus> CheckAndFixDependencies() override {
        Engine::AsyncTask<DependencyStatus> task;
        // The fault text is what FaultedDependencyCheckIsTheFailurePath finds at the end of the
        // logged error line. The status is captured by value, so completing the task does not need
        // this backend to be alive still.
        task.FinishLater(1, _outcome, "scripted dependency fault",
                         [status = _status](const Engine::AsyncTask<DependencyStatus>& t) { t.Complete(status); });
        return task;
    }
    void SetReportUncaughtExceptionsAsFatal(bool fatal) override { _record->fatal = fatal; }
    void Log(const std::string& message) override { _record->breadcrumbs.push_back(message); }
    void LogException(const std::string& message) override { _record->exceptions.push_back(message); }

private:
    std::shared_ptr<CrashRecord> _record;
    DependencyStatus _status;
    ScriptedOutcome _outcome;
};

// Runs the real Boot scene against a temporary data folder. A test scripts the crash reporter,
// permission or configuration client first, then calls StartBoot, then steps until the Game scene
// is active.
class BootSequence : public ::testing::Test {
protected:
    // Half a second is exact in binary, so summed frame times carry no rounding error and waits
    // turn into whole frame counts: 10 s is 20 frames, 20 s is 40.
    static constexpr float Dt = 0.5f;

    // The engine is reset first, because a later reset could undo what is set up here. The data
    // path follows the folder's creation, and a failed ASSERT in SetUp keeps the test body from
    // running.
    void SetUp() override {
        Engine::ResetForTests();
        _folder = Tests::TempFolder::Create("orvanta-boot");
        ASSERT_FALSE(_folder.empty());
        Engine::Paths::SetPersistentDataPath(_folder);
        // The map matching flag is static and outlives its scene, so a false fetched by an earlier
        // test in this process would otherwise still be in force.
        RemoteConfigService::ResetStaticState();
        Orvanta::App::RegisterScenes();
        UseCrashReporter(DependencyStatus::Available, ScriptedOutcome::Complete);
    }

    // The runner goes first, while the services and the folder its scene may use still exist. The
    // folder is removed last.
    void TearDown() override {
        _runner.reset();
        RemoteConfigService::ResetStaticState();
        Engine::ResetForTests();
        Tests::TempFolder::Remove(_folder);
    }

    // Replaces the current reporter, including the default from SetUp, so call it before
    // StartBoot. Each backend writes to the same _crash record, and the assertions need not know
    // which one is installed.
    void UseCrashReporter(DependencyStatus status, ScriptedOutcome outcome) {
        Engine::CrashReporting::SetCurrent(std::make_unique<RecordingCrashBackend>(_crash, status, outcome));
    }

    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the function returns. A second call overwrites the earlier content.
    void WriteRemoteConfig(const std::string& json) { std::ofstream(_folder / "remote_config.json") << json; }

    // Steps the boot (at most 200 frames) and returns the frame of the permission request and the
    // frame in which the Game scene is loaded; -1 for what did not happen.
    std::pair<int, int> RequestAndGameFrames() {
        int requestFrame = -1;
        int gameFrame = -1;
        for (int frame = 1; frame <= 200 && gameFrame < 0; ++frame) {
            _runner->Step();
            // Keeps the first frame with a request. It is tested before the scene check, so a
            // request and a load in the same frame would both be recorded.
            if (requestFrame < 0 && Engine::Permission::RequestCount(FineLocation) > 0) requestFrame = frame;
            if (InGameScene()) gameFrame = frame;
        }
        return {requestFrame, gameFrame};
    }
    // The frame counts of the helpers start at the first Step after this call. Scripts for the
    // permission, reporter and client have to be in place before it.
    void StartBoot() {
        _runner = std::make_unique<Engine::HeadlessRunner>(Dt);
        _runner->LoadScene(Orvanta::App::BootSceneIndex);
    }

    static bool InGameScene() {
        const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
        return scene && scene->buildIndex() == Orvanta::App::GameSceneIndex;
    }

    // Steps until the Game scene is active; returns the number of frames it took, or -1.
    int RunUntilGame(int maxFrames = 400) {
        // Frames are counted from this call, not from the start of the boot, and at least one is
        // stepped even if the Game scene is already active. 400 frames are 200 s, far beyond the
        // boot's waits of 10 s and 20 s.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            _runner->Step();
            if (InGameScene()) return frame;
        }
        return -1;
    }

    // Besides the Game scene's state this checks that the Boot scene's bootstrap and configuration
    // service are gone. A failed ASSERT leaves only this helper, not the test that called it.
    static void ExpectGameInMainMenu() {
        ASSERT_TRUE(InGameScene());
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(GameManager::Instance()->CurrentState(), GameState::MainMenu);
        EXPECT_EQ(Engine::FindFirstObjectByType<Orvanta::Core::AppBootstrap>(), nullptr);
        EXPECT_EQ(RemoteConfigService::Instance(), nullptr);
    }

    std::filesystem::path _folder;
    // Googletest builds a new fixture for each test, so each one starts with an empty record. The
    // pointer is shared because a backend may be replaced while the test still reads the record.
    std::shared_ptr<CrashRecord> _crash = std::make_shared<CrashRecord>();
    std::unique_ptr<Engine::HeadlessRunner> _runner;
};

TEST_F(BootSequence, BootsIntoGameInMainMenuWithTheBootLogLines) {
    // The capture has to exist before StartBoot, or the first lines of the boot would be missed.
    Engine::LogCapture log;
    StartBoot();
    ASSERT_GT(RunUntilGame(), 0) << log.Joined();
    ExpectGameInMainMenu();
    EXPECT_TRUE(log.ContainsExact("Crash reporter initialized.")) << log.Joined();
    // No remote_config.json: the fetch fails as it does without network, the default stays.
    EXPECT_TRUE(log.Contains("[RemoteConfig] Fetch failed — using defaults. ")) << log.Joined();
    EXPECT_TRUE(log.ContainsExact("[RemoteConfig] Ready. map_matching_enabled=True")) << log.Joined();
    EXPECT_TRUE(RemoteConfigService::MapMatchingEnabled());
    EXPECT_TRUE(_crash->fatal);
    // Already granted: no request.
    EXPECT_EQ(Engine::Permission::RequestCount(FineLocation), 0);
}

TEST_F(BootSequence, ForwardsOnlyErrorsAndExceptionsAndStopsWithTheBootScene) {
    // A refusal holds the boot in its permission wait for 20 s, or 40 frames. That leaves time to
    // log lines by hand while the Boot scene is still alive.
    Engine::Permission::Script(FineLocation, Engine::PermissionScript::Denied());
    StartBoot();
    // Run into the permission wait: the forwarding hook is registered by then.
    ASSERT_TRUE(_runner->RunUntil([] { return Engine::Permission::RequestCount(FineLocation) > 0; }, 100));
    ASSERT_FALSE(InGameScene());
    // Drops whatever the boot itself has forwarded so far, so the comparisons below see just the
    // four lines logged here.
    _crash->breadcrumbs.clear();
    _crash->exceptions.clear();

    Engine::Log::Info("an information line");
    Engine::Log::Warning("a warning line");
    Engine::Log::Error("[Test] an error line");
    Engine::Log::Exception("boom", "at Frame()\nat Main()");
    // Of the four lines, the error arrives as a breadcrumb with an "[Error] " prefix and the
    // exception arrives as message, line break and stack. The information and warning lines leave
    // no trace.
    EXPECT_EQ(_crash->breadcrumbs, std::vector<std::string>{"[Error] [Test] an error line"});
    EXPECT_EQ(_crash->exceptions, std::vector<std::string>{"boom\nat Frame()\nat Main()"});

    ASSERT_GT(RunUntilGame(), 0);
    ExpectGameInMainMenu();
    Engine::Log::Error("[Test] after the boot");
    Engine::Log::Exception("late", "stack");
    // The one entry in each list is the one from before the load, so neither of the two late lines
    // was forwarded.
    EXPECT_EQ(_crash->breadcrumbs.size(), 1u);
    EXPECT_EQ(_crash->exceptions.size(), 1u);
}

TEST_F(BootSequence, UnavailableCrashReporterLogsAnErrorAndForwardsNothing) {
    UseCrashReporter(DependencyStatus::UnavailableMissing, ScriptedOutcome::Complete);
    Engine::LogCapture log;
    StartBoot();
    ASSERT_GT(RunUntilGame(), 0) << log.Joined();
    EXPECT_TRUE(log.ContainsExact("Could not resolve all crash reporter dependencies: UnavailableMissing"))
        << log.Joined();
    EXPECT_FALSE(log.Contains("Crash reporter initialized."));
    // The fatal setting belongs to the success path. With an unavailable reporter it must stay
    // untouched.
    EXPECT_FALSE(_crash->fatal);
    EXPECT_TRUE(_crash->breadcrumbs.empty());
    ExpectGameInMainMenu();
}

TEST_F(BootSequence, FaultedDependencyCheckIsTheFailurePath) {
    // The Available status is no help here: the task faults, so the log line ends with the fault's
    // message instead of a status name.
    UseCrashReporter(DependencyStatus::Available, ScriptedOutcome::Fault);
    Engine::LogCapture log;
    StartBoot();
    ASSERT_GT(RunUntilGame(), 0) << log.Joined();
    EXPECT_TRUE(log.ContainsExact("Could not resolve all crash reporter dependencies: scripted dependency fault"))
        << log.Joined();
    EXPECT_TRUE(_crash->breadcrumbs.empty());
    ExpectGameInMainMenu();
}

TEST_F(BootSequence, DependencyCheckThatNeverAnswersGivesUpAfterTenSecondsOfRealTime) {
    UseCrashReporter(DependencyStatus::Available, ScriptedOutcome::NeverComplete);
    Engine::LogCapture log;
    StartBoot();
    const std::string line = "Could not resolve all crash reporter dependencies: timed out after 10 s";
    // Boot waits one frame, then starts the check in frame 2 (real time 1.0 s).
    ASSERT_TRUE(_runner->RunUntil([&] { return log.ContainsExact(line); }, 100)) << log.Joined();
    // The check starts at 1.0 s and waits 10 s, so the line is due at 11.0 s, in frame 22. The
    // upper bound leaves one more frame of 0.5 s.
    EXPECT_GE(Engine::Time::realtimeSinceStartup(), 11.0f);
    EXPECT_LE(Engine::Time::realtimeSinceStartup(), 11.5f);
    ASSERT_GT(RunUntilGame(), 0) << log.Joined();
    EXPECT_FALSE(_crash->fatal);
    // The hook is not installed after a timeout, so this line must not reach the reporter. The
    // empty list also covers everything logged during the boot.
    Engine::Log::Error("[Test] not forwarded");
    EXPECT_TRUE(_crash->breadcrumbs.empty());
    ExpectGameInMainMenu();
}

TEST_F(BootSequence, RefusedPermissionLoadsGameAfterTwentySecondsOfFrameTime) {
    Engine::Permission::Script(FineLocation, Engine::PermissionScript::Denied());
    StartBoot();
    const auto [requestFrame, gameFrame] = RequestAndGameFrames();
    ASSERT_GT(requestFrame, 0);
    ASSERT_GT(gameFrame, 0);
    // 40 frames at dt 0.5: the first test is in the frame of the request, the load in the frame
    // where 20 s have been added up.
    EXPECT_EQ(gameFrame - requestFrame, 40);
    EXPECT_EQ(Engine::Permission::RequestCount(FineLocation), 1);
    ExpectGameInMainMenu();
}

TEST_F(BootSequence, PermissionGrantedLaterLoadsGameAsSoonAsItIsSeen) {
    Engine::Permission::Script(FineLocation, Engine::PermissionScript::GrantedAfterFrames(3));
    StartBoot();
    const auto [requestFrame, gameFrame] = RequestAndGameFrames();
    ASSERT_GT(requestFrame, 0);
    ASSERT_GT(gameFrame, requestFrame);
    // Three frames until the grant and at most one more until the wait sees it, against 40 frames
    // for a refusal.
    EXPECT_LE(gameFrame - requestFrame, 4);
    EXPECT_TRUE(Engine::Permission::HasUserAuthorizedPermission(FineLocation));
    ExpectGameInMainMenu();
}

TEST_F(BootSequence, RemoteConfigStepThatNeverCompletesNoLongerBlocksTheLoad) {
    struct Case {
        const char* what;
        Engine::RemoteConfigClient::DesktopScript script;
        const char* warning;
    };
    // Each script hangs one step and leaves the others at their defaults, so the timeout warning
    // can be pinned to that step.
    Engine::RemoteConfigClient::DesktopScript neverDefaults;
    neverDefaults.setDefaults = ScriptedOutcome::NeverComplete;
    Engine::RemoteConfigClient::DesktopScript neverFetch;
    neverFetch.fetch = ScriptedOutcome::NeverComplete;
    Engine::RemoteConfigClient::DesktopScript neverActivate;
    neverActivate.activate = ScriptedOutcome::NeverComplete;
    const Case cases[] = {
        {"defaults", neverDefaults,
         "[RemoteConfig] SetDefaults failed — using hardcoded fallbacks. Timed out after 10 s without an answer."},
        {"fetch", neverFetch, "[RemoteConfig] Fetch failed — using defaults. Timed out after 10 s without an answer."},
        {"activate", neverActivate,
         "[RemoteConfig] Activate failed — using cached/default values. Timed out after 10 s without an answer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The remote value is the opposite of the default true. If a hanging step still let it
        // through, the flag would turn false and the check below would fail.
        WriteRemoteConfig(R"({"map_matching_enabled": false})");
        Engine::RemoteConfigClient::SetCurrent(Engine::RemoteConfigClient::CreateDesktopBackend(c.script));
        RemoteConfigService::ResetStaticState();
        Engine::LogCapture log;
        StartBoot();
        const int frames = RunUntilGame();
        ASSERT_GT(frames, 0) << log.Joined();
        // 10 s of real time at dt 0.5 is 20 frames; nothing else in the boot takes long.
        EXPECT_LT(frames, 40);
        EXPECT_TRUE(log.ContainsExact(c.warning)) << log.Joined();
        // Nothing was activated, so the flag is the default.
        EXPECT_TRUE(RemoteConfigService::MapMatchingEnabled());
        ExpectGameInMainMenu();
        // StartBoot constructs the new runner before its assignment destroys the old one.
        // Resetting here makes sure that two runners never exist at once.
        _runner.reset();
        // A value cached by this case must not reach the next one through the shared folder.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(_folder / "remote_config_cache.json");
        Engine::RemoteConfigClient::Reset();
    }
}

TEST_F(BootSequence, RemoteFalseFetchedAndActivatedTurnsMapMatchingOff) {
    // The file has to be written before the boot fetches it. False differs from the default, so a
    // false flag proves that fetch and activation both took effect.
    WriteRemoteConfig(R"({"map_matching_enabled": false})");
    Engine::RemoteConfigClient::Reset();
    Engine::LogCapture log;
    StartBoot();
    ASSERT_GT(RunUntilGame(), 0) << log.Joined();
    EXPECT_TRUE(log.ContainsExact("[RemoteConfig] Ready. map_matching_enabled=False")) << log.Joined();
    EXPECT_FALSE(RemoteConfigService::MapMatchingEnabled());
    // The flag outlives the Boot scene.
    _runner->RunFrames(3);
    EXPECT_FALSE(RemoteConfigService::MapMatchingEnabled());
}

TEST_F(BootSequence, UnsuccessfulFetchKeepsDefaults) {
    WriteRemoteConfig(R"({"map_matching_enabled": false})");
    Engine::RemoteConfigClient::DesktopScript script;
    // The fetch task still completes, and just the status it reports is a failure. That is a
    // separate path from a faulted task, with the log text "Fetch unsuccessful (Failure)" instead
    // of "Fetch failed".
    script.fetchStatus = Engine::LastFetchStatus::Failure;
    Engine::RemoteConfigClient::SetCurrent(Engine::RemoteConfigClient::CreateDesktopBackend(script));
    Engine::LogCapture log;
    StartBoot();
    ASSERT_GT(RunUntilGame(), 0) << log.Joined();
    EXPECT_TRUE(log.ContainsExact("[RemoteConfig] Fetch unsuccessful (Failure) — using defaults.")) << log.Joined();
    EXPECT_TRUE(RemoteConfigService::MapMatchingEnabled());
}

// Each start caches what the client holds then: the value activated at an earlier start when the
// fetch fails, but nothing at all when even the defaults could not be set.
TEST_F(BootSequence, LaterStartsCacheTheEarlierActivatedValueUnlessTheDefaultsFail) {
    // This first start leaves an activated false in the folder's cache. The later starts run over
    // the same folder, and unlike in the timeout test the cache is not removed between them.
    WriteRemoteConfig(R"({"map_matching_enabled": false})");
    Engine::RemoteConfigClient::Reset();
    StartBoot();
    ASSERT_GT(RunUntilGame(), 0);
    ASSERT_FALSE(RemoteConfigService::MapMatchingEnabled());

    struct Case {
        const char* what;
        Engine::RemoteConfigClient::DesktopScript script;
        const char* warning;
        // The expected flag: false comes from the cache of the first start, true is the hardcoded
        // fallback used when the client is not read.
        bool flag;
        bool cached;  // the start-up read the client and logged the "Ready" line
    };
    Engine::RemoteConfigClient::DesktopScript failedFetch;
    failedFetch.fetch = ScriptedOutcome::Fault;
    Engine::RemoteConfigClient::DesktopScript failedDefaults;
    failedDefaults.setDefaults = ScriptedOutcome::Fault;
    const Case cases[] = {
        {"fetch fails", failedFetch, "[RemoteConfig] Fetch failed — using defaults. ", false, true},
        {"defaults fail", failedDefaults, "[RemoteConfig] SetDefaults failed — using hardcoded fallbacks. ", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The next application start: static state as at load, a new client over the same cache.
        _runner.reset();
        // Without this the false from the first start would still be in the static flag, and the
        // "fetch fails" case would pass without the cache being read.
        RemoteConfigService::ResetStaticState();
        Engine::RemoteConfigClient::SetCurrent(Engine::RemoteConfigClient::CreateDesktopBackend(c.script));
        Engine::LogCapture log;
        StartBoot();
        ASSERT_GT(RunUntilGame(), 0) << log.Joined();
        EXPECT_TRUE(log.Contains(c.warning)) << log.Joined();
        EXPECT_EQ(RemoteConfigService::MapMatchingEnabled(), c.flag);
        EXPECT_EQ(log.Contains("[RemoteConfig] Ready. "), c.cached) << log.Joined();
    }
}

}  // namespace

namespace {

// Stands outside the fixture, so it creates its own runner and registers the scenes itself. One
// frame is enough, as the boot need not finish.
TEST(BootScene, TheBuildersConfigurationServiceIsTheOneThatLives) {
    Engine::HeadlessRunner runner(1.0f / 64.0f);
    Orvanta::App::RegisterScenes();
    runner.LoadScene(Orvanta::App::BootSceneIndex);
    runner.Step();
    // Inactive objects are included so that a second service that was merely switched off would be
    // counted too.
    auto services = Engine::FindObjectsByType<Orvanta::Core::RemoteConfigService>(Engine::FindObjectsInactive::Include);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(Orvanta::Core::RemoteConfigService::Instance(), services.front());
    EXPECT_FALSE(services.front()->fetchInEditor) << "the builder's settings took effect";
    // Registered scenes are global state and no fixture cleans up after this test, so they are
    // cleared here.
    Engine::SceneManager::ClearRegisteredScenes();
}

}  // namespace
