// The desktop's keyboard-steered runner: pace keys, standing still (held, or while the game is
// paused), and the F12 picture's name.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "App/Desktop/DesktopRunner.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunStatsTracker.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/Routing/RouteProgressTracker.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/GameManagerTestAccess.h"
#include "Tests/Support/RunTestSupport.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Engine::KeyCode;
using Engine::ScriptedInput;
using Orvanta::App::DesktopRunner;

// Steers a DesktopRunner with scripted keys and stepped frames, first on its own and then in a run
// with the hub, the GPS service and the run's trackers. Keys set the pace, the pace moves the
// simulated location, and in a run that location feeds the session's distance; the tests read both
// ends of this path. Input and the engine's world are shared by the whole process, so the fixtures
// reset them between tests. The last tests only choose screenshot paths and need no more than a
// temporary folder.
class DesktopRunnerKeys : public ::testing::Test {
protected:
    DesktopRunnerKeys() {
        Engine::Input::ResetForTests();
        Engine::SimulatedRunnerLocation::Settings settings;
        settings.path = {{52.0, 13.0}, {52.01, 13.0}};
        location = std::make_unique<Engine::SimulatedRunnerLocation>(settings);
        runner = &Engine::GameObject::Create("DesktopRunner").AddComponent<DesktopRunner>();
        // The fields are set after AddComponent returns but before the first frame is stepped, so
        // the runner finds them in place from that frame on and Pace() begins at 2.5.
        runner->runnerLocation = location.get();
        runner->easyPace = 2.5f;
        frames.Step();
    }
    // A destructor's body runs before the members are destroyed, so the world is shut down while
    // location, whose address the runner was given, still exists.
    ~DesktopRunnerKeys() override {
        Engine::ShutdownWorld();
        Engine::Input::ResetForTests();
    }
    // Two frames pass for each press, which keeps repeated presses of one key apart. The tests
    // rely on a call counting as exactly one step of the pace, although it spans two frames.
    void Press(KeyCode key) {
        ScriptedInput::KeyPress(key);
        frames.Step();
        frames.Step();
    }

    Engine::HeadlessRunner frames{1.0f / 60.0f};
    std::unique_ptr<Engine::SimulatedRunnerLocation> location;
    // Belongs to its game object, not to the fixture, and must not be used once the world is shut
    // down.
    DesktopRunner* runner = nullptr;
};

// A press changes the pace by 0.25 m/s: two up from 2.5 give 3.0, and one down gives 2.75. From
// there 11 presses reach 0, so 20 show that the pace stops there and does not turn negative. Then
// 40 presses would add 10 m/s, past the limit of 8.
TEST_F(DesktopRunnerKeys, ArrowsAndWsStepThePaceWithinStandstillAndSprint) {
    EXPECT_FLOAT_EQ(runner->Pace(), 2.5f);
    Press(KeyCode::UpArrow);
    Press(KeyCode::W);
    EXPECT_FLOAT_EQ(runner->Pace(), 3.0f);
    Press(KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(runner->Pace(), 2.75f);
    for (int i = 0; i < 20; ++i) Press(KeyCode::S);
    EXPECT_FLOAT_EQ(runner->Pace(), 0.0f);
    for (int i = 0; i < 40; ++i) Press(KeyCode::UpArrow);
    EXPECT_FLOAT_EQ(runner->Pace(), DesktopRunner::MaxPace);
    EXPECT_NE(runner->HintText().find("8.00 m/s"), std::string::npos) << runner->HintText();
}

TEST_F(DesktopRunnerKeys, SpaceHeldStandsStillAndReleasedRunsOnAtThePace) {
    ScriptedInput::KeyDown(KeyCode::Space);
    frames.Step();
    EXPECT_TRUE(runner->IsHeld());
    // Holding Space brings Speed() to 0 without touching the chosen pace, which is why 2.5 is back
    // after the release with no other key pressed.
    EXPECT_FLOAT_EQ(runner->Speed(), 0.0f);
    EXPECT_NE(runner->HintText().find("Standing"), std::string::npos);
    frames.Step();
    EXPECT_TRUE(runner->IsHeld());  // held across frames, not only the frame it went down
    ScriptedInput::KeyUp(KeyCode::Space);
    frames.Step();
    EXPECT_FALSE(runner->IsHeld());
    EXPECT_FLOAT_EQ(runner->Speed(), 2.5f);
}

TEST_F(DesktopRunnerKeys, TheHintIsOneLegibleLineWithThePaceTheKeysAndSpace) {
    const Engine::Text* hint = runner->Hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_GE(hint->fontSize(), 36.0f) << "readable at a third of the reference size";
    EXPECT_FALSE(hint->enableWordWrapping());
    // The longest texts it shows: a sprint, and a sprint held still.
    for (int i = 0; i < 40; ++i) Press(KeyCode::UpArrow);
    // The order matters: Space goes down in the second round and stays down until after the loop,
    // so the first round sees the sprint and the second the sprint held still.
    for (const bool held : {false, true}) {
        if (held) ScriptedInput::KeyDown(KeyCode::Space);
        frames.Step();
        const std::string text = runner->HintText();
        EXPECT_EQ(hint->text(), text);
        for (const char* part : {"8.00 m/s", "W/S", "↑/↓", "Space"})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        // A text that was never measured could report a width of 0 and pass the upper limit below,
        // so a lower limit is needed as well.
        EXPECT_GT(hint->preferredWidth(), 400.0f) << "measured in the font";
        EXPECT_LE(hint->preferredWidth(), DesktopRunner::HintMaxWidth - 32.0f) << text;
    }
    ScriptedInput::KeyUp(KeyCode::Space);
}

TEST_F(DesktopRunnerKeys, BeforeARouteTheRunnerStandsWhereThePlayerIs) {
    // Two seconds at the pace of 2.5 m/s would be 5 m. The location has a path to follow, yet
    // without a run the distance must stay at exactly 0.
    for (int i = 0; i < 120; ++i) frames.Step();
    EXPECT_DOUBLE_EQ(location->DistanceTravelledMeters(), 0.0);
}

// A run on the desktop's runner: the hub, the GPS service over the simulated runner, the run's
// distance and statistics, as the Game scene has them.
class DesktopRunnerInARun : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::AndroidBridge::SetCurrent(std::make_unique<Tests::RecordingAndroidBridge>());
        Engine::SimulatedRunnerLocation::Settings settings;
        // A single point gives the runner nowhere to go until a route exists. With no noise and a
        // speed of 0 in the settings, movement comes from the DesktopRunner's pace, and distances
        // can be compared exactly during a pause.
        settings.path = {{Tests::BaseLatitude, Tests::BaseLongitude}};
        settings.noiseSigmaMeters = 0.0;
        settings.speedMetersPerSecond = 0.0f;
        auto simulated = std::make_unique<Engine::SimulatedRunnerLocation>(settings);
        // The plain pointer is taken before the move, which leaves simulated empty. The location
        // service owns the object from then on, so the pointer is good only until TearDown resets
        // the engine.
        location = simulated.get();
        Engine::LocationService::SetCurrent(std::move(simulated));
        hub = &Engine::GameObject::Create("GameManager").AddComponent<Orvanta::Core::GameManager>();
        auto& gps =
            Engine::GameObject::Create("GpsLocationService").AddComponent<Orvanta::Location::GpsLocationService>();
        Engine::GameObject::Create("RunStatsTracker").AddComponent<Orvanta::Core::RunStatsTracker>();
        Engine::GameObject::Create("RouteProgressTracker")
            .AddComponent<Orvanta::Routing::RouteProgressTracker>()
            .locationService = &gps;
        runner = &Engine::GameObject::Create("DesktopRunner").AddComponent<DesktopRunner>();
        runner->runnerLocation = location;
        runner->easyPace = 3.0f;
        Seconds(2);
    }
    void TearDown() override { Engine::ResetForTests(); }

    // A run on a straight route 3 km east, started as route generation and the countdown leave it.
    std::shared_ptr<Orvanta::Core::RunSession> StartRun() {
        auto session = Orvanta::Core::GameManagerTestAccess::GiveSession(*hub, Orvanta::Core::MissionTier::QuickJob,
                                                                         Orvanta::Core::RunMode::Standard, 3000.0f);
        // Gives 31 points, 100 m apart, from 0 to 3000 m east. They have to be in the session
        // before OnRouteGenerated is raised, so that its listeners find a complete route.
        for (int east = 0; east <= 3000; east += 100) session->RouteWaypoints.push_back(Tests::At(0, east));
        // Measured from the points themselves, so the length agrees with the polyline and not
        // merely with the nominal 3000 m given to the session.
        session->RouteLengthMeters = Orvanta::Routing::RoutePolyline::RouteLengthMeters(session->RouteWaypoints);
        // Point 25 lies 2500 m along the route. At 3 m/s the longest test runs for about a minute,
        // or 180 m, so the vault is never reached.
        session->VaultWaypointIndex = 25;
        hub->OnRouteGenerated.Invoke();
        hub->StartRun();
        return session;
    }
    void Seconds(int seconds) { frames.RunFrames(60 * seconds); }

    Engine::HeadlessRunner frames{1.0f / 60.0f};
    Engine::SimulatedRunnerLocation* location = nullptr;
    Orvanta::Core::GameManager* hub = nullptr;
    DesktopRunner* runner = nullptr;
};

TEST_F(DesktopRunnerInARun, APauseOfAMinuteStandsTheRunnerAndTheRunsDistanceStill) {
    auto session = StartRun();
    Seconds(30);
    // 30 seconds at 3 m/s make 90 m at most; asking for 50 leaves room for a slow start and for
    // the delay between a movement and its fix.
    ASSERT_GT(session->DistanceCoveredMeters, 50.0f) << "the runner is on the route";
    ASSERT_TRUE(runner->Hint());
    EXPECT_TRUE(runner->Hint()->gameObject().activeInHierarchy()) << "the pace line over the run";
    hub->PauseRun();
    EXPECT_FALSE(runner->Hint()->gameObject().activeInHierarchy()) << "not over the pause dialog's dim";
    // Read straight after the pause with no frame in between, so even a single further step of the
    // runner would show. The session's figures are read only after the two seconds below, because
    // they trail the location.
    const double travelled = location->DistanceTravelledMeters();
    Seconds(2);  // the fix in flight brings the run up to where the runner stopped
    const float covered = session->DistanceCoveredMeters;
    const float elapsed = session->ElapsedSeconds;
    Seconds(58);
    EXPECT_EQ(location->DistanceTravelledMeters(), travelled) << "the runner stands while paused";
    EXPECT_EQ(session->DistanceCoveredMeters, covered);
    EXPECT_EQ(session->ElapsedSeconds, elapsed);
    EXPECT_FLOAT_EQ(runner->Pace(), 3.0f) << "the pace is kept for the way on";
    hub->ResumeRun();
    EXPECT_TRUE(runner->Hint()->gameObject().activeInHierarchy());
    Seconds(30);
    EXPECT_GT(location->DistanceTravelledMeters(), travelled + 50.0) << "and runs on after it";
    ASSERT_GT(session->ElapsedSeconds, 0.0f);
    // Guards against distance gained without time. Had the runner kept moving through the paused
    // minute while the clock stood, some 360 m would fall on 60 seconds, an average of 6 m/s for a
    // runner whose pace is 3. The factor 1.001 allows for rounding.
    const float average = session->DistanceCoveredMeters / session->ElapsedSeconds;
    EXPECT_LE(average, session->MaxSpeedMetersPerSecond * 1.001f)
        << "average " << average << " m/s against a top speed of " << session->MaxSpeedMetersPerSecond;
}

TEST_F(DesktopRunnerInARun, OnceTheRunIsOverTheRunnerStands) {
    // Both rounds share one world, so the run that is aborted starts from the state the finished
    // one left behind.
    for (const bool finish : {true, false}) {
        auto session = StartRun();
        Seconds(10);
        ASSERT_GT(location->DistanceTravelledMeters(), 10.0) << "the runner is on the route";
        if (finish)
            hub->FinishRun();
        else
            hub->AbortRun();
        Seconds(1);
        const double travelled = location->DistanceTravelledMeters();
        Seconds(30);
        EXPECT_EQ(location->DistanceTravelledMeters(), travelled)
            << (finish ? "after a finish" : "after an abort") << ", in "
            << Orvanta::Core::ToString(hub->CurrentState());
        // Speed() still reports 3 while the location stands: it follows the keys, and Space is
        // what brings it to 0. Do not read it as a sign that the runner is moving.
        EXPECT_FLOAT_EQ(runner->Speed(), 3.0f) << "the keys' pace is kept for the next run";
    }
}

TEST(DesktopScreenshots, PicturesGoIntoTheDataFoldersScreenshotsFolderWithoutOverwriting) {
    Tests::TempFolder data;
    const std::filesystem::path first = DesktopRunner::NextScreenshotPath(data.Path()).Value();
    EXPECT_EQ(first.parent_path(), data.Path() / "screenshots");
    EXPECT_EQ(first.extension(), ".png");
    // rfind with position 0 can match only at the very start, so this asks whether the name begins
    // with the prefix.
    EXPECT_EQ(first.filename().string().rfind("orvanta-", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(first.parent_path()));
    // Puts a file under the first name, since the call only proposes a path and creates the
    // folder, not the picture. The unnamed stream closes at the end of the statement, so the file
    // exists before the next call.
    std::ofstream(first) << "taken";
    const std::filesystem::path second = DesktopRunner::NextScreenshotPath(data.Path()).Value();
    EXPECT_NE(second, first);
    EXPECT_FALSE(std::filesystem::exists(second));
}

// A screenshots folder that is a link to itself, or a file: the reason in one line, no throw.
TEST(DesktopScreenshots, AFolderThatCannotBeUsedSaysWhy) {
    Tests::TempFolder looping, file;
    // The link's target is its own path. Creating it works, as a link's target need not be
    // resolvable; following it fails with the system's error about too many levels of symbolic
    // links.
    std::filesystem::create_directory_symlink(looping.Path() / "screenshots", looping.Path() / "screenshots");
    std::ofstream(file.Path() / "screenshots") << "not a folder";
    for (const auto& [data, why] : {std::pair{looping.Path(), "symbolic links"}, std::pair{file.Path(), ""}}) {
        const auto path = DesktopRunner::NextScreenshotPath(data);
        ASSERT_FALSE(path) << data;
        // The message has to name the full folder and then open a bracket for the reason, so the
        // user can tell which path to mend.
        EXPECT_NE(path.Error().find("the folder " + (data / "screenshots").string() + " cannot be used ("),
                  std::string::npos)
            << path.Error();
        EXPECT_NE(path.Error().find(why), std::string::npos) << path.Error();
    }
}

}  // namespace
