// Run progress: the pedometer's jitter floor and plausibility window, run time only in InRun,
// the vault opened once within 10 m, and the loop closed at 15 m or at 30 m past 98 %.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Routing/RouteProgressTracker.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Orvanta::Core::GameState;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Core::RunPhase;
using Orvanta::Routing::RouteProgressTracker;
using Tests::At;

class RouteProgressTrackerTest : public Tests::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        tracker = &Engine::GameObject::Create("RouteProgressTracker").AddComponent<RouteProgressTracker>();
        tracker->locationService = gps;
        runner.Step();  // Start subscribes
    }

    // A straight route east from the base point, with a waypoint every 100 m.
    static std::vector<GpsCoordinate> EastRoute(int metres = 1000) {
        std::vector<GpsCoordinate> route;
        for (int east = 0; east <= metres; east += 100) route.push_back(At(0, east));
        return route;
    }
    void Seconds(int seconds) { runner.RunFrames(64 * seconds); }

    RouteProgressTracker* tracker = nullptr;
    Engine::LogCapture logs;
};

TEST_F(RouteProgressTrackerTest, JitterBelowTheFloorAddsUpFromTheSameAnchor) {
    auto session = Run(EastRoute(), 5);
    Fix(0, 0);  // only the anchor
    EXPECT_EQ(session->DistanceCoveredMeters, 0.0f);
    Seconds(1);
    Fix(0, 1.0);
    EXPECT_EQ(session->DistanceCoveredMeters, 0.0f) << "1 m is jitter";
    Seconds(1);
    Fix(0, 2.0);
    EXPECT_NEAR(session->DistanceCoveredMeters, 2.0f, 0.01f) << "the whole step from the anchor counts at once";
}

TEST_F(RouteProgressTrackerTest, JumpsBeyondTheWindowReAnchorWithoutCounting) {
    auto session = Run(EastRoute(), 5);
    Fix(0, 0);
    Seconds(1);
    Fix(0, 40);  // window max(15, 1 s x 9 m/s) = 15 m
    EXPECT_EQ(session->DistanceCoveredMeters, 0.0f);
    Seconds(5);
    Fix(0, 80);  // window 45 m
    EXPECT_NEAR(session->DistanceCoveredMeters, 40.0f, 0.01f);
}

TEST_F(RouteProgressTrackerTest, VaultOpensOnceWithinTenMetres) {
    auto session = Run(EastRoute(), 3);  // the vault waypoint is 300 m east
    Fix(0, 288);
    EXPECT_EQ(hub->CurrentState(), GameState::InRun) << "12 m is outside";
    Fix(0, 291);
    EXPECT_EQ(hub->CurrentState(), GameState::VaultEvent);
    EXPECT_TRUE(logs.ContainsExact("[RouteProgressTracker] Vault proximity reached (9 m). Triggering vault event."));
    EXPECT_FLOAT_EQ(tracker->VaultRouteDistanceMeters(), session->RouteLengthMeters * 0.3f);

    // Fixes during the vault sequence are ignored; after it, passing the vault again opens nothing.
    Fix(0, 300);
    hub->AssignVaultGold();
    hub->TransitionToEscape();
    hub->StartRun();  // even a fresh Approach in the same tracking does not open it twice
    Fix(0, 300);
    EXPECT_EQ(hub->CurrentState(), GameState::InRun);
}

TEST_F(RouteProgressTrackerTest, VaultIndexZeroNeverOpensTheVault) {
    Run(EastRoute(), 0);
    Fix(0, 0);
    EXPECT_EQ(hub->CurrentState(), GameState::InRun);
    EXPECT_EQ(tracker->VaultRouteDistanceMeters(), -1.0f);
}

TEST_F(RouteProgressTrackerTest, LoopClosesAtFifteenMetresOrThirtyPastNinetyEightPercent) {
    // An out-and-back loop: start and end are the same point, so the finish point is the start.
    const std::vector<GpsCoordinate> loop{At(0, 0), At(0, 500), At(0, 1000), At(0, 500), At(0, 0)};
    struct Case {
        float progress;
        double metresFromFinish;
        bool finishes;
        const char* line;
    };
    const Case cases[] = {
        {0.95f, 20, false, nullptr},
        {0.98f, 20, true, "[RouteProgressTracker] Loop closed via GPS fallback (20 m from finish, 98 % progress)."},
        {0.93f, 14, true, "[RouteProgressTracker] Loop closed (14 m from finish, 93 % progress)."},
        {0.91f, 5, false, nullptr},
    };
    for (const Case& c : cases) {
        auto session = Run(loop, 1);
        hub->AssignVaultGold();  // phase Escape
        hub->TransitionToEscape();
        session->DistanceCoveredMeters = c.progress * session->RouteLengthMeters;
        logs.Clear();
        Fix(c.metresFromFinish, 0);  // the first fix is only the anchor, so the progress stays as set
        EXPECT_EQ(hub->CurrentState() == GameState::RunFinished, c.finishes)
            << c.progress << " at " << c.metresFromFinish << " m\n"
            << logs.Joined();
        if (c.line) EXPECT_TRUE(logs.ContainsExact(c.line)) << logs.Joined();
        hub->GoToMainMenu();
    }
}

TEST_F(RouteProgressTrackerTest, FinishPointIsTheStartOnlyForALoop) {
    struct Case {
        double endNorth;  // the route ends this far north of its start
        double fixNorth;  // where the player stands
        bool finishes;
    };
    const Case cases[] = {{100, 100, true}, {100, 0, false}, {60, 0, true}, {60, 60, false}};
    for (const Case& c : cases) {
        auto session = Run({At(0, 0), At(0, 500), At(c.endNorth, 500), At(c.endNorth, 0)}, 1);
        hub->AssignVaultGold();
        hub->TransitionToEscape();
        session->DistanceCoveredMeters = 0.95f * session->RouteLengthMeters;
        Fix(c.fixNorth, 0);
        EXPECT_EQ(hub->CurrentState() == GameState::RunFinished, c.finishes)
            << "end " << c.endNorth << " m, fix " << c.fixNorth << " m";
        hub->GoToMainMenu();
    }
}

TEST_F(RouteProgressTrackerTest, RunTimeAndDistanceStandStillInTheVaultAndWhilePaused) {
    auto session = Run(EastRoute(), 5);
    Seconds(1);
    EXPECT_FLOAT_EQ(session->ElapsedSeconds, 1.0f);
    hub->PauseRun();
    Seconds(1);
    EXPECT_FLOAT_EQ(session->ElapsedSeconds, 1.0f);
    hub->ResumeRun();
    Fix(0, 0);
    hub->TriggerVaultEvent();
    Seconds(2);
    Fix(0, 10);
    EXPECT_FLOAT_EQ(session->ElapsedSeconds, 1.0f);
    EXPECT_EQ(session->DistanceCoveredMeters, 0.0f) << "fixes in VaultEvent are ignored";
    hub->AssignVaultGold();
    hub->TransitionToEscape();
    Seconds(1);
    EXPECT_FLOAT_EQ(session->ElapsedSeconds, 2.0f);
    Fix(0, 12);
    EXPECT_NEAR(session->DistanceCoveredMeters, 12.0f, 0.01f) << "measured from the anchor before the vault";
}

TEST_F(RouteProgressTrackerTest, DistanceVaultAndFinishTestsGoOnWhilePaused) {
    // The pause dialog stops the run time only: each fix still counts, opens the vault and closes
    // the loop.
    auto session = Run(EastRoute(), 3);  // the vault waypoint is 300 m east
    Fix(0, 0);
    hub->PauseRun();
    ASSERT_EQ(hub->CurrentState(), GameState::Paused);
    Seconds(2);
    Fix(0, 10);
    EXPECT_NEAR(session->DistanceCoveredMeters, 10.0f, 0.01f);
    EXPECT_EQ(session->ElapsedSeconds, 0.0f);
    Seconds(40);
    Fix(0, 295);
    EXPECT_NEAR(session->DistanceCoveredMeters, 295.0f, 0.05f);
    EXPECT_EQ(hub->CurrentState(), GameState::VaultEvent) << "5 m from the vault, paused or not";
    hub->GoToMainMenu();

    const std::vector<GpsCoordinate> loop{At(0, 0), At(0, 500), At(0, 1000), At(0, 500), At(0, 0)};
    auto escape = Run(loop, 1);
    hub->AssignVaultGold();
    hub->TransitionToEscape();
    escape->DistanceCoveredMeters = 0.93f * escape->RouteLengthMeters;
    hub->PauseRun();
    logs.Clear();
    Fix(14, 0);
    EXPECT_EQ(hub->CurrentState(), GameState::RunFinished) << logs.Joined();
    EXPECT_TRUE(logs.ContainsExact("[RouteProgressTracker] Loop closed (14 m from finish, 93 % progress)."));
}

TEST_F(RouteProgressTrackerTest, RunWithoutARouteIsNeverTracked) {
    auto session = Run({At(0, 0)}, 0);
    EXPECT_TRUE(logs.ContainsExact("[RouteProgressTracker] Cannot begin tracking — no route in session."));
    Seconds(1);
    EXPECT_EQ(session->ElapsedSeconds, 0.0f);
}

TEST_F(RouteProgressTrackerTest, SecondTrackerRemovesItself) {
    auto& second = Engine::GameObject::Create("Second").AddComponent<RouteProgressTracker>();
    Engine::Ref<RouteProgressTracker> secondRef(second);
    runner.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(RouteProgressTracker::Instance(), tracker);
}

TEST_F(RouteProgressTrackerTest, ProgressIsReportedAfterEachFix) {
    auto session = Run(EastRoute(), 5);
    std::vector<float> covered;
    tracker->OnProgressUpdated.Add(this, [&](float distance, float length, float progress, float) {
        covered.push_back(distance);
        EXPECT_FLOAT_EQ(length, session->RouteLengthMeters);
        EXPECT_FLOAT_EQ(progress, session->ProgressPercent());
    });
    Fix(0, 0);
    Seconds(1);
    Fix(0, 10);
    ASSERT_EQ(covered.size(), 2u);
    EXPECT_NEAR(covered[1], 10.0f, 0.01f);
}

}  // namespace
