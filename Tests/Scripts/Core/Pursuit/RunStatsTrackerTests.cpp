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

class StatsWithSensors : public Stats {
protected:
    void BootWithSensors() {
        SceneSetup setup;
        setup.stats = true;
        setup.calibration = true;  // its default easy pace, 2.0 m/s, is the effort's yardstick
        setup.gps = true;
        Boot(setup);
        ASSERT_TRUE(Gps().IsReady());
    }
    // The device reports `speed`; a few seconds let the smoothed speed and the zone settle.
    void Speed(float speed) {
        bridge->gpsSpeed = speed;
        runner().RunFrames(8 * 5);
        ASSERT_NEAR(Gps().SpeedMetersPerSecond(), speed, 1e-3f);
    }
    // A filtered position `north` metres north of the scene's fix, as the GPS service announces it.
    static void MoveTo(double north) { Gps().OnLocationUpdated.Invoke(0.01 + north / 111111.0, 0.02); }
    static Location::GpsLocationService& Gps() { return *Location::GpsLocationService::Instance(); }
};

TEST_F(StatsWithSensors, SprintMetresCountOnlyInTheSprintZoneAndTheTopSpeedIsTheHighestSeen) {
    BootWithSensors();
    auto session = BeginRun(MissionTier::VaultRun, RunMode::Standard, 6000.0f);
    Speed(7.0f);
    ASSERT_EQ(Gps().CurrentZone(), Location::SpeedZone::Sprint);
    MoveTo(0);   // only the start of the measure
    MoveTo(10);  // 10 m in the approach: total only
    MoveTo(10);  // no movement, nothing added
    auto summary = Tracker().BuildSummary(*session, true);
    EXPECT_NEAR(summary.SprintMetersTotal, 10.0f, 0.05f);
    EXPECT_EQ(summary.SprintMetersEscape, 0.0f);
    EXPECT_NEAR(session->MaxSpeedMetersPerSecond, 7.0f, 1e-3f);

    Hub().TriggerVaultEvent();
    MoveTo(100);  // during the vault sequence: neither counted nor taken as the last position
    Hub().AssignVaultGold();
    Hub().TransitionToEscape();
    MoveTo(20);
    summary = Tracker().BuildSummary(*session, true);
    EXPECT_NEAR(summary.SprintMetersTotal, 20.0f, 0.1f);
    EXPECT_NEAR(summary.SprintMetersEscape, 10.0f, 0.05f);

    Speed(2.0f);  // a jog: positions move the measure on without counting
    ASSERT_NE(Gps().CurrentZone(), Location::SpeedZone::Sprint);
    MoveTo(60);
    summary = Tracker().BuildSummary(*session, true);
    EXPECT_NEAR(summary.SprintMetersTotal, 20.0f, 0.1f);
    EXPECT_NEAR(session->MaxSpeedMetersPerSecond, 7.0f, 1e-3f) << "the top speed stays the highest";
}

TEST_F(StatsWithSensors, RecoveryTimeGoesToTheZoneOfTheRelativeEffort) {
    // Effort = speed / easy pace 2.0: moderate from 0.8 up to 1.4, easy below and above.
    struct Case {
        float speed;
        bool moderate;
    };
    for (const Case& c : {Case{1.0f, false}, Case{2.0f, true}, Case{2.6f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.speed);
        BootWithSensors();
        auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f);
        Runner().speedMs = 6.0f;      // well ahead of the police
        runner().RunFrames(8 * 250);  // past the first Work segment of the timeline
        ASSERT_EQ(Police().CurrentIntensity(), IntervalIntensity::Recovery);
        Speed(c.speed);
        const auto before = Tracker().BuildSummary(*session, true);
        runner().RunFrames(8 * 10);
        const auto after = Tracker().BuildSummary(*session, true);
        EXPECT_NEAR(after.Zone2Seconds - before.Zone2Seconds, c.moderate ? 10.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(after.Zone1Seconds - before.Zone1Seconds, c.moderate ? 0.0f : 10.0f, 1e-3f);
        EXPECT_EQ(after.Zone3Seconds, before.Zone3Seconds);
    }
}

}  // namespace PursuitTest
