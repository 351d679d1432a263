// Run statistics: heat and encounters, catches, Work intervals, zone time while the police are
// active (standing still while the run is paused), and the summary of a finished or aborted run.
#include <cmath>

#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

class Stats : public PursuitFixture {
protected:
    void BootStats(std::vector<std::pair<Core::SkillEffectType, float>> perks = {}) {
        SceneSetup setup;
        setup.stats = true;
        setup.progression = !perks.empty();
        setup.perks = std::move(perks);
        Boot(setup);
    }
    static Core::RunStatsTracker& Tracker() { return *Core::RunStatsTracker::Instance(); }
};

TEST_F(Stats, HeatPeaksAndEncountersAreCounted) {
    BootStats();
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f);
    for (float heat : {82.0f, 70.0f, 85.0f, 60.0f}) {
        Pin().heatPercent = heat;
        runner().Step();
    }
    const Core::RunCompletionSummary summary = Tracker().BuildSummary(*session, true);
    EXPECT_EQ(summary.PoliceEncounterCount, 2);
    EXPECT_NEAR(summary.MaxHeatPercent, 85.0f, 1e-2f);
    EXPECT_GE(summary.WorkIntervalsCompleted, 1);  // the pursuit began with Work
    EXPECT_FALSE(summary.WasCaught);
}

TEST_F(Stats, ZoneTimeCountsWhileThePursuitRunsButNotWhileTheRunIsPaused) {
    BootStats();
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f);
    Runner().speedMs = 6.0f;
    runner().RunFrames(8 * 10);
    Hub().PauseRun();
    runner().RunFrames(8 * 10);
    Hub().ResumeRun();
    runner().RunFrames(8 * 5);
    Core::RunCompletionSummary summary = Tracker().BuildSummary(*session, true);
    EXPECT_FLOAT_EQ(summary.Zone3Seconds, 15.0f);
    EXPECT_EQ(summary.Zone1Seconds, 0.0f);
    EXPECT_EQ(summary.Zone2Seconds, 0.0f);
    EXPECT_EQ(summary.PolarizationIndex, 0.0f);

    // Recovery without a calibration service counts as effort 1: the moderate zone.
    runner().RunFrames(8 * 225);  // to 240 s on the timeline
    ASSERT_EQ(Police().CurrentIntensity(), IntervalIntensity::Recovery);
    runner().RunFrames(8 * 4);
    summary = Tracker().BuildSummary(*session, true);
    EXPECT_NEAR(summary.Zone2Seconds, 4.0f, 0.2f);
    EXPECT_EQ(summary.Zone1Seconds, 0.0f);
}

TEST_F(Stats, ForgivenCatchIsNoCatchAndAPenalisedOneIs) {
    BootStats({{Core::SkillEffectType::FreeEscape, 0.0f}});
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f);
    Police().ForceCatch();
    EXPECT_FALSE(Tracker().BuildSummary(*session, true).WasCaught);
    Police().ForceCatch();
    EXPECT_TRUE(Tracker().BuildSummary(*session, true).WasCaught);
}

TEST_F(Stats, AbortedRunSummaryHasNoRunGoldButEverythingElse) {
    BootStats();
    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 120);
    Tracker().RecordVaultGold(150);
    session->DistanceCoveredMeters = 1400.0f;
    const Core::RunCompletionSummary aborted = Tracker().BuildSummary(*session, false);
    EXPECT_FALSE(aborted.RunFinished);
    EXPECT_EQ(aborted.RunGoldEarned, 0);
    EXPECT_EQ(aborted.VaultGoldCollected, 150);
    EXPECT_EQ(aborted.Tier, MissionTier::VaultRun);
    EXPECT_FLOAT_EQ(aborted.DistanceMeters, 1400.0f);
    EXPECT_FLOAT_EQ(aborted.MaxHeatPercent, 75.0f);
    const Core::RunCompletionSummary finished = Tracker().BuildSummary(*session, true);
    EXPECT_TRUE(finished.RunFinished);
    EXPECT_EQ(finished.RunGoldEarned, 120);
}

TEST_F(Stats, GhostProtocolRunHasNoPursuitStatistics) {
    BootStats();
    auto session = StartEscape(MissionTier::VaultRun, RunMode::GhostProtocol, 6000.0f, 1000.0f);
    runner().RunFrames(8 * 10);
    const Core::RunCompletionSummary summary = Tracker().BuildSummary(*session, true);
    EXPECT_EQ(summary.MaxHeatPercent, 0.0f);
    EXPECT_EQ(summary.PoliceEncounterCount, 0);
    EXPECT_EQ(summary.Zone3Seconds, 0.0f);
    EXPECT_EQ(summary.WorkIntervalsCompleted, 0);
    EXPECT_EQ(summary.PolarizationIndex, 0.0f);
}

}  // namespace PursuitTest
