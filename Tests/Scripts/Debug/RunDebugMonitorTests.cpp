// The run debug monitor: off when created, the heat zones at their boundaries, the read-out of
// the hub and its run, what stays when the run ends, and the JSON line's members in order.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Debug/RunDebugMonitor.h"
#include "Tests/Support/GameManagerTestAccess.h"
#include "Tests/Support/TempDataFolder.h"

namespace Orvanta::Core {
namespace {

using Debugging::RunDebugMonitor;

// Gives the monitor tests a temporary data folder and a runner that advances frames by hand, so
// the monitor's fields change only when a test steps.
class RunDebugMonitorTest : public Tests::TempDataFolder {
protected:
    // The game object owns the monitor; the caller gets a reference to it in its initial, disabled
    // state.
    RunDebugMonitor& AddMonitor() {
        auto& monitor = Engine::GameObject::Create("Monitor").AddComponent<RunDebugMonitor>();
        return monitor;
    }
    // A step of 1/64 second is a power of two, so it is held exactly in a float.
    Engine::HeadlessRunner runner{1.0f / 64.0f};
};

// Above 0.6 is Green, above 0.25 Orange, and the rest Red. The smaller the distance, the hotter
// the zone, and a value exactly on a boundary goes to the hotter side.
TEST(RunDebugMonitorZones, BoundariesBelongToTheHotterZone) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "Green"}, {0.61f, "Green"}, {0.6f, "Orange"}, {0.26f, "Orange"}, {0.25f, "Red"}, {0.0f, "Red"},
    };
    for (const auto& [distance, zone] : cases) EXPECT_STREQ(RunDebugMonitor::HeatZone(distance), zone) << distance;
}

TEST_F(RunDebugMonitorTest, OffWhenCreatedAndDashesWithoutServices) {
    RunDebugMonitor& monitor = AddMonitor();
    EXPECT_FALSE(monitor.enabled());
    // A marker that the monitor would not write itself, so any update during the two frames would
    // be seen.
    monitor.gameState = "untouched";
    runner.RunFrames(2);
    EXPECT_EQ(monitor.gameState, "untouched") << "off: the fields keep their values";

    monitor.SetEnabled(true);
    // One frame after enabling is enough to replace the marker with a dash, the text for a value
    // that has no source.
    runner.Step();
    EXPECT_EQ(monitor.gameState, "-");
    EXPECT_EQ(monitor.runPhase, "-");
    EXPECT_EQ(monitor.speedZone, "-");
    EXPECT_EQ(monitor.heatZone, "-");
    EXPECT_FALSE(monitor.policeActive);
    // The whole line is compared as text, so a renamed, added or reordered member fails, and so
    // does a zero written as 0 instead of 0.0.
    EXPECT_EQ(
        monitor.ToJson().dump(),
        R"({"playerSpeedMs":0.0,"playerSpeedKmh":0.0,"speedZone":"-","policeActive":false,"heatLevel":0.0,)"
        R"("policeDistance":0.0,"heatDeltaPerSec":0.0,"policeSurging":false,"heatZone":"-","gameState":"-",)"
        R"("runPhase":"-","progressPercent":0.0,"distanceCoveredM":0.0,"routeLengthM":0.0,"targetDistanceM":0.0})");
}

// Compares one frame with a run against one frame without it, to show which values are live and
// which are left from the last run.
TEST_F(RunDebugMonitorTest, ReadsTheRunAndKeepsItsLengthsAfterIt) {
    auto& hub = Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
    RunDebugMonitor& monitor = AddMonitor();
    monitor.SetEnabled(true);
    auto session = GameManagerTestAccess::GiveSession(hub, MissionTier::QuickJob, RunMode::Standard, 2000.0f);
    session->RouteLengthMeters = 2100.0f;
    session->DistanceCoveredMeters = 525.0f;
    runner.Step();
    EXPECT_EQ(monitor.gameState, "GeneratingRoute");
    EXPECT_EQ(monitor.runPhase, "Approach");
    // The session gives a fraction and the monitor shows it times 100: 525 / 2100 = 0.25 reads as
    // 25.
    EXPECT_FLOAT_EQ(monitor.progressPercent, session->ProgressPercent() * 100.0f);
    // Needed beside the comparison above, which would also pass if both sides were 0.
    EXPECT_GT(monitor.progressPercent, 0.0f);
    EXPECT_EQ(monitor.distanceCoveredM, 525.0f);
    EXPECT_EQ(monitor.routeLengthM, 2100.0f);
    EXPECT_EQ(monitor.targetDistanceM, 2000.0f);

    // Takes the run away while the hub stays. Phase, progress and covered distance fall back to
    // their empty values, but the two lengths are not cleared.
    GameManagerTestAccess::PutSession(hub, nullptr);
    runner.Step();
    EXPECT_EQ(monitor.runPhase, "-");
    EXPECT_EQ(monitor.progressPercent, 0.0f);
    EXPECT_EQ(monitor.distanceCoveredM, 0.0f);
    EXPECT_EQ(monitor.routeLengthM, 2100.0f) << "the last route stays shown";
    EXPECT_EQ(monitor.targetDistanceM, 2000.0f);
}

}  // namespace
}  // namespace Orvanta::Core
