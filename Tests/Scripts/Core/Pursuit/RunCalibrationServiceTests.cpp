// Pace calibration across runs: sampling only on easy stretches while InRun, the commit at the
// finish or the return to the menu, five runs before the moving average counts, and a restart
// that drops the in-memory average but keeps the count.
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

class Calibration : public PursuitFixture {
protected:
    void BootWithGps() {
        SceneSetup setup;
        setup.progression = true;
        setup.calibration = true;
        setup.gps = true;
        Boot(setup);
        ASSERT_TRUE(Location::GpsLocationService::Instance()->IsReady());
    }
    // The device reports `speed`; a few seconds let the smoothed speed settle on it.
    void Speed(float speed) {
        bridge->gpsSpeed = speed;
        runner().RunFrames(8 * 5);
        ASSERT_NEAR(Location::GpsLocationService::Instance()->SpeedMetersPerSecond(), speed, 1e-4f);
    }
    // A run of `seconds` in the approach, finished (or aborted) and back to the menu.
    void ApproachRun(float seconds, bool finish = true) {
        BeginRun(MissionTier::QuickJob, RunMode::Standard, 2000.0f);
        runner().RunFrames(static_cast<int>(seconds * 8.0f));
        if (finish) {
            Hub().FinishRun();
            Hub().GoToMainMenu();
        } else {
            Hub().AbortRun();
        }
    }
    static Core::RunCalibrationService& Service() { return *Core::RunCalibrationService::Instance(); }
    static Core::PlayerProfileService& Profile() { return *Core::PlayerProfileService::Instance(); }
};

TEST_F(Calibration, FiveRunsAtTwoAndAHalfBecomeThePaceAtTheFifth) {
    BootWithGps();
    EXPECT_EQ(Service().EasyPaceMs(), 2.0f);
    EXPECT_FALSE(Service().IsCalibrated());
    Speed(2.5f);
    Engine::LogCapture log;
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        ApproachRun(40.0f);
        EXPECT_EQ(Profile().EasyPaceSampleCount(), run);
        if (run < 5) {
            EXPECT_EQ(Service().EasyPaceMs(), 2.0f);
            EXPECT_EQ(Profile().EasyPaceMs(), 2.0f);
        }
    }
    EXPECT_NEAR(Service().EasyPaceMs(), 2.5f, 1e-4f);
    EXPECT_NEAR(Profile().EasyPaceMs(), 2.5f, 1e-4f);
    EXPECT_TRUE(Service().IsCalibrated());
    EXPECT_TRUE(
        log.Contains("[RunCalibrationService] Run contributed 2.50 m/s avg (40s of data) → baseline now 2.50 "
                     "m/s (5 runs, calibrated: True)."))
        << log.Joined();
}

TEST_F(Calibration, RestartBeforeCalibrationRestartsTheAverageFromThePersistedPace) {
    BootWithGps();
    Speed(2.5f);
    for (int run = 1; run <= 3; ++run) ApproachRun(40.0f);
    BootWithGps();  // the application starts again
    Speed(2.5f);
    ApproachRun(40.0f);
    EXPECT_EQ(Service().EasyPaceMs(), 2.0f);  // average 2.05, not yet in use
    ApproachRun(40.0f);
    EXPECT_NEAR(Service().EasyPaceMs(), 2.095f, 1e-4f);
    EXPECT_NEAR(Profile().EasyPaceMs(), 2.095f, 1e-4f);
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 5);
}

TEST_F(Calibration, AbortedRunContributesOnceAtTheReturnToTheMenu) {
    BootWithGps();
    Speed(2.5f);
    ApproachRun(40.0f, /*finish=*/false);
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 1);
    Hub().GoToMainMenu();  // already there: nothing more
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 1);
}

TEST_F(Calibration, PausedVaultAndSlowStretchesAreNotSampled) {
    BootWithGps();
    Speed(2.5f);
    Engine::LogCapture log;
    // 20 s running, 20 s paused: 20 s of samples, too few.
    BeginRun(MissionTier::QuickJob, RunMode::Standard, 2000.0f);
    runner().RunFrames(8 * 20);
    Hub().PauseRun();
    runner().RunFrames(8 * 20);
    Hub().ResumeRun();
    Hub().AbortRun();
    // 20 s running, 20 s in the vault sequence.
    BeginRun(MissionTier::QuickJob, RunMode::Standard, 2000.0f);
    runner().RunFrames(8 * 20);
    Hub().TriggerVaultEvent();
    runner().RunFrames(8 * 20);
    Hub().AbortRun();
    // 40 s below the moving threshold.
    Speed(0.25f);
    ApproachRun(40.0f);
    EXPECT_EQ(Profile().EasyPaceSampleCount(), 0);
    EXPECT_FALSE(log.Contains("[RunCalibrationService]")) << log.Joined();
}

TEST_F(Calibration, EscapeSamplesOnlyTheRecoverySegments) {
    BootWithGps();
    Speed(2.5f);
    Runner().speedMs = 6.0f;  // out of the police's reach
    // 25 s of approach, then an escape: Work for 240 s (not sampled), then Recovery.
    auto session = BeginRun(MissionTier::VaultRun, RunMode::Standard, 8000.0f);
    runner().RunFrames(8 * 25);
    Hub().TriggerVaultEvent();
    Hub().AssignVaultGold();
    Hub().TransitionToEscape();
    runner().RunFrames(8 * 240);
    ASSERT_EQ(Police().CurrentIntensity(), IntervalIntensity::Recovery);
    runner().RunFrames(8 * 10);
    Engine::LogCapture log;
    Hub().AbortRun();
    EXPECT_TRUE(log.Contains("(35s of data)")) << log.Joined();
}

}  // namespace PursuitTest
