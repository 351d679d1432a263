// The run record and the shared value types.

#include <gtest/gtest.h>

#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/RunCompletionSummary.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Core/SerializableGps.h"

namespace Orvanta::Core {
namespace {

// Despite its name, ProgressPercent gives a fraction from 0 to 1. It divides the covered distance
// by the route length when that is positive, otherwise by the target distance.
TEST(RunSessionTest, ProgressPercentUsesRouteLengthElseTarget) {
    struct Row {
        float route, target, covered, expected;
    };
    // Row by row: no length at all gives 0 instead of a division by zero; 500 / 2000 = 0.25 from
    // the target; the route wins with 500 / 1000 = 0.5; 5000 / 1000 is capped at 1; a negative
    // distance is raised to 0; a route of -5 counts as absent, so 1000 / 2000 = 0.5.
    const Row rows[] = {
        {0.0f, 0.0f, 500.0f, 0.0f},        {0.0f, 2000.0f, 500.0f, 0.25f}, {1000.0f, 2000.0f, 500.0f, 0.5f},
        {1000.0f, 2000.0f, 5000.0f, 1.0f}, {1000.0f, 0.0f, -10.0f, 0.0f},  {-5.0f, 2000.0f, 1000.0f, 0.5f},
    };
    for (const Row& row : rows) {
        RunSession session;
        session.RouteLengthMeters = row.route;
        session.TargetDistanceMeters = row.target;
        session.DistanceCoveredMeters = row.covered;
        EXPECT_EQ(session.ProgressPercent(), row.expected) << row.route << " " << row.target << " " << row.covered;
    }
}

// These defaults matter to code that reads a session before Begin: it sees an approach in progress
// with no waypoints and no demo route.
TEST(RunSessionTest, FreshSessionIsAllZero) {
    RunSession session;
    EXPECT_EQ(session.Tier, MissionTier::QuickJob);
    EXPECT_EQ(session.Mode, RunMode::Standard);
    EXPECT_EQ(session.VaultLootTier, VaultLootTier::Normal);
    EXPECT_EQ(session.CurrentPhase, RunPhase::Approach);
    EXPECT_EQ(session.Outcome, RunOutcome::InProgress);
    EXPECT_TRUE(session.RouteWaypoints.empty());
    EXPECT_EQ(session.DemoRoute, nullptr);
    EXPECT_EQ(session.GoldEarned, 0);
    EXPECT_FALSE(session.IsCompleted);
}

// Every field is first given a value other than its default, so a reset that Begin skips, or one
// that it does too much, shows up.
TEST(RunSessionTest, BeginResetsResultsAndKeepsRoute) {
    RunSession session;
    session.Tier = MissionTier::CityHeist;
    session.Mode = RunMode::HotJob;
    session.RouteWaypoints = {{1.0, 2.0}, {1.0, 2.01}};
    session.RouteLengthMeters = 1111.0f;
    session.TargetDistanceMeters = 1200.0f;
    // The index points at the second of the two waypoints above, so it only makes sense together
    // with the route and must survive Begin along with it.
    session.VaultWaypointIndex = 1;
    session.ElapsedSeconds = 12.0f;
    session.DistanceCoveredMeters = 40.0f;
    session.VaultLootTier = VaultLootTier::Jackpot;
    session.MaxSpeedMetersPerSecond = 5.0f;
    session.CurrentPhase = RunPhase::Escape;
    session.GoldEarned = 300;
    session.Outcome = RunOutcome::Success;
    session.XPEarned = 9;
    session.IsCompleted = true;
    // Taken before Begin so that StartTime can be checked without a fixed time. The comparison
    // allows equality because both readings may fall on the same clock tick.
    const auto before = std::chrono::system_clock::now();
    session.Begin();
    EXPECT_GE(session.StartTime, before);
    EXPECT_EQ(session.VaultLootTier, VaultLootTier::Normal);
    EXPECT_EQ(session.MaxSpeedMetersPerSecond, 0.0f);
    EXPECT_EQ(session.CurrentPhase, RunPhase::Approach);
    EXPECT_EQ(session.GoldEarned, 0);
    EXPECT_EQ(session.Outcome, RunOutcome::InProgress);
    EXPECT_EQ(session.XPEarned, 0);
    EXPECT_FALSE(session.IsCompleted);
    // Kept: tier, mode, route, elapsed time and distance.
    EXPECT_EQ(session.Tier, MissionTier::CityHeist);
    EXPECT_EQ(session.Mode, RunMode::HotJob);
    EXPECT_EQ(session.RouteWaypoints.size(), 2u);
    EXPECT_EQ(session.RouteLengthMeters, 1111.0f);
    EXPECT_EQ(session.TargetDistanceMeters, 1200.0f);
    EXPECT_EQ(session.VaultWaypointIndex, 1);
    EXPECT_EQ(session.ElapsedSeconds, 12.0f);
    EXPECT_EQ(session.DistanceCoveredMeters, 40.0f);
    // Begin cleared the flag, so this shows that Complete sets it again on a session that is being
    // reused.
    session.Complete();
    EXPECT_TRUE(session.IsCompleted);
}

// The text puts latitude first and pads each number to six decimals, so 12.5 becomes 12.500000.
// The conversion from the serializable form must hand over both doubles unchanged, as they are
// compared exactly.
TEST(GpsCoordinateTest, TextFormAndConversion) {
    EXPECT_EQ(GpsCoordinate(12.5, -7.25).ToString(), "(12.500000, -7.250000)");
    const GpsCoordinate c = SerializableGps(48.1, 11.6).ToCoordinate();
    EXPECT_EQ(c, GpsCoordinate(48.1, 11.6));
    // No wrapping or range check.
    EXPECT_EQ(GpsCoordinate(95.0, 200.0).Longitude, 200.0);
}

// A summary that nobody filled in must read as an unfinished run with nothing earned.
TEST(RunCompletionSummaryTest, FreshSummaryIsZero) {
    const RunCompletionSummary s;
    EXPECT_FALSE(s.RunFinished);
    EXPECT_EQ(s.RunGoldEarned, 0);
    EXPECT_EQ(s.MaxHeatPercent, 0.0f);
    EXPECT_EQ(s.WorkIntervalsCompleted, 0);
}

}  // namespace
}  // namespace Orvanta::Core
