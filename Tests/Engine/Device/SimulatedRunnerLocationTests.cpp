/*
 * Drives SimulatedRunnerLocation along short synthetic paths and checks its motion, fix times,
 * noise, start delays and failures. A test fills in Settings, builds a runner, calls Start and
 * then moves the global clock with Tests::StepFrames; the runner is handed no time, so stepping
 * frames is what makes it move and issue fixes. Results are read back through FixCount, LastData,
 * TruePosition and DistanceTravelledMeters. Expected times can be compared exactly because the
 * default frame is 1/64 s, a binary fraction that adds up without rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Tests/Engine/Device/DeviceTestSupport.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"

namespace {

using Engine::GeoPoint;
using Engine::LocationInfo;
using Engine::LocationServiceStatus;
using Engine::SimulatedRunnerLocation;
namespace GeoMath = Engine::GeoMath;

// Arc length of one degree of latitude: radius times pi over 180. It uses the radius from GeoMath,
// so that lengths built here agree with HaversineMeters within the tight tolerances below.
constexpr double MetersPerDegreeLat = GeoMath::EarthRadiusMeters * 3.14159265358979323846 / 180.0;

// A straight path north along a meridian, `meters` long.
std::vector<GeoPoint> NorthPath(double meters) { return {{52.0, 13.0}, {52.0 + meters / MetersPerDegreeLat, 13.0}}; }

// Compares with ==, without a tolerance, since a repeated seed has to reproduce the same values.
// The timestamp counts too, so two recordings match only if both began at the same clock time.
bool SameFix(const LocationInfo& a, const LocationInfo& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude && a.horizontalAccuracy == b.horizontalAccuracy &&
           a.timestamp == b.timestamp;
}

class SimulatedRunnerLocationTest : public ::testing::Test {
protected:
    // Runs before and after each test because tests here can replace process-wide objects, such as
    // the current AndroidBridge.
    void SetUp() override { Tests::ResetDevices(); }
    void TearDown() override { Tests::ResetDevices(); }

    // Every fix of a fresh runner over `seconds` of game time at the default dt.
    static std::vector<LocationInfo> RecordFixes(SimulatedRunnerLocation::Settings settings, int seconds) {
        // Puts the clock back so that separate recordings carry the same timestamps; without this
        // SameFix would find every pair different.
        Engine::Time::Reset();
        SimulatedRunnerLocation runner(std::move(settings));
        runner.Start(10.0f, 3.0f);
        // Start has already issued the first fix, so it is stored here and `seen` begins at a
        // count that includes it. A recording of 30 seconds therefore holds 1 + 30 = 31 fixes.
        std::vector<LocationInfo> fixes{runner.LastData()};
        int seen = runner.FixCount();
        // Looks at the count after each single frame, because LastData gives just the newest fix
        // and a larger step could pass one by.
        for (int frame = 0; frame < seconds * 64; ++frame) {
            Tests::StepFrames(1);
            if (runner.FixCount() != seen) {
                seen = runner.FixCount();
                fixes.push_back(runner.LastData());
            }
        }
        return fixes;
    }
};

TEST_F(SimulatedRunnerLocationTest, SameSeedGivesSameFixesAndAnotherSeedDiffers) {
    SimulatedRunnerLocation::Settings settings;
    settings.path = NorthPath(1000.0);
    settings.seed = 42;
    const auto first = RecordFixes(settings, 30);
    const auto second = RecordFixes(settings, 30);
    ASSERT_EQ(first.size(), 31u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(SameFix(first[i], second[i])) << "fix " << i;

    settings.seed = 43;
    const auto other = RecordFixes(settings, 30);
    ASSERT_EQ(other.size(), first.size());
    int differing = 0;
    for (size_t i = 0; i < first.size(); ++i) differing += SameFix(first[i], other[i]) ? 0 : 1;
    // Allows two of the 31 fixes to coincide by chance: coordinates are rounded to float, which
    // near latitude 52 means steps of about 0.4 m.
    EXPECT_GE(differing, 29);
}

TEST_F(SimulatedRunnerLocationTest, IssuesOneFixPerSecondOfGameTime) {
    SimulatedRunnerLocation::Settings settings;
    settings.path = NorthPath(1000.0);
    SimulatedRunnerLocation runner(settings);

    // Ten frames shift the clock by 10/64 = 0.15625 s, so a runner that fixed on whole clock
    // seconds would miss the expected startTime + 1, startTime + 2 and so on.
    Tests::StepFrames(10);  // start part-way into the clock: fixes follow the start, not whole seconds
    const double startTime = Engine::Time::timeAsDouble();
    runner.Start(10.0f, 3.0f);
    ASSERT_EQ(runner.Status(), LocationServiceStatus::Running);
    ASSERT_EQ(runner.FixCount(), 1);
    EXPECT_EQ(runner.LastData().timestamp, startTime);

    for (int second = 1; second <= 5; ++second) {
        // 63 frames are 0.984375 s, one frame short of the next fix. The 64th completes the
        // second, which pins the fix to a single frame.
        Tests::StepFrames(63);
        EXPECT_EQ(runner.FixCount(), second) << "no fix before the second is full";
        Tests::StepFrames(1);
        EXPECT_EQ(runner.FixCount(), second + 1);
        EXPECT_EQ(runner.LastData().timestamp, startTime + second);
    }
}

TEST_F(SimulatedRunnerLocationTest, FixesKeepTheirCadenceAcrossFramesLongerThanASecond) {
    SimulatedRunnerLocation::Settings settings;
    settings.path = NorthPath(1000.0);
    SimulatedRunnerLocation runner(settings);
    runner.Start(10.0f, 3.0f);
    // The frame ends at t = 2.5, past the due times 1 and 2, yet adds one fix. The next one is due
    // at t = 3, on the original grid; counted from the late fix it would be due at 3.5 and the
    // half-second step below would add nothing.
    Tests::StepFrames(1, 2.5f);  // one fix for the long frame, no burst
    EXPECT_EQ(runner.FixCount(), 2);
    Tests::StepFrames(1, 0.5f);  // t = 3: due again
    EXPECT_EQ(runner.FixCount(), 3);
}

TEST_F(SimulatedRunnerLocationTest, SpeedCallbackSetsTheSpeedEveryFrameAndFeedsTheBridge) {
    auto bridgeOwner = std::make_unique<Tests::RecordingAndroidBridge>();
    // Take the reference before ownership moves to AndroidBridge. The object stays where it is on
    // the heap, so the test can go on reading the speed reported to it.
    auto& bridge = *bridgeOwner;
    Engine::AndroidBridge::SetCurrent(std::move(bridgeOwner));

    SimulatedRunnerLocation::Settings settings;
    settings.path = NorthPath(1000.0);
    settings.noiseSigmaMeters = 0.0;
    SimulatedRunnerLocation runner(settings);
    float speed = 2.0f;
    int calls = 0;
    // Captures by reference, so assigning to `speed` further down changes what the runner receives
    // from the next frame on. The call count must equal the frame count, 5 * 64 = 320: the speed
    // is asked for once a frame, not once a fix.
    runner.SetSpeedCallback([&] {
        ++calls;
        return speed;
    });
    runner.Start(10.0f, 3.0f);
    Tests::StepFrames(5 * 64);
    EXPECT_EQ(calls, 5 * 64);
    EXPECT_NEAR(runner.DistanceTravelledMeters(), 10.0, 1e-9);
    EXPECT_FLOAT_EQ(bridge.Speed(), 2.0f);

    speed = 4.0f;
    Tests::StepFrames(5 * 64);
    // Distance adds up across the speed change: 2 m/s for 5 s is 10 m, then 4 m/s for 5 s is 20 m
    // more. The path is one straight segment, so the great-circle distance from its first point
    // must give the same 30 m.
    EXPECT_NEAR(runner.DistanceTravelledMeters(), 30.0, 1e-9);
    EXPECT_NEAR(GeoMath::HaversineMeters(settings.path.front(), runner.TruePosition()), 30.0, 1e-6);
    ASSERT_TRUE(bridge.HasSpeed());
    EXPECT_FLOAT_EQ(bridge.Speed(), 4.0f);
    // Without noise the fix is the true position, rounded to float.
    EXPECT_EQ(runner.LastData().latitude, static_cast<float>(runner.TruePosition().latitude));

    Engine::LogCapture log;
    speed = -1.0f;
    // A whole second of rejected values: a warning for each frame would show up as 64 instead of
    // 1.
    Tests::StepFrames(64);
    EXPECT_NEAR(runner.DistanceTravelledMeters(), 30.0, 1e-9) << "a negative speed stands still";
    EXPECT_TRUE(log.ContainsExact("[SimulatedRunnerLocation] Ignoring invalid speed -1 m/s; using 0."));
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << "one warning, not one a frame";
}

TEST_F(SimulatedRunnerLocationTest, NoiseHasTheConfiguredSigmaPerAxis) {
    SimulatedRunnerLocation::Settings settings;
    settings.path = NorthPath(1000.0);
    // At speed zero TruePosition stays constant, so the offset of each fix from `truth` is noise
    // alone.
    settings.speedMetersPerSecond = 0.0f;
    settings.noiseSigmaMeters = 5.0;
    settings.reportedAccuracyMeters = 7.5f;
    settings.seed = 7;
    SimulatedRunnerLocation runner(settings);
    runner.Start(10.0f, 3.0f);

    const GeoPoint truth = runner.TruePosition();
    // A degree of longitude shrinks with the cosine of the latitude, about 0.616 at 52 degrees.
    // Without the factor the east spread would come out near 8.1 m instead of 5 m.
    const double metersPerDegreeLon = MetersPerDegreeLat * std::cos(GeoMath::ToRadians(truth.latitude));
    double sumN = 0, sumE = 0, sumN2 = 0, sumE2 = 0;
    const int fixes = 4000;
    for (int i = 0; i < fixes; ++i) {
        // Four frames of 0.25 s make up one second and thus one fix, at a sixteenth of the default
        // frame count. The first pass steps nothing, as it reads the fix issued by Start.
        if (i > 0) Tests::StepFrames(4, 0.25f);
        ASSERT_EQ(runner.FixCount(), i + 1);
        ASSERT_EQ(runner.LastData().horizontalAccuracy, 7.5f);
        const double north = (runner.LastData().latitude - truth.latitude) * MetersPerDegreeLat;
        const double east = (runner.LastData().longitude - truth.longitude) * metersPerDegreeLon;
        sumN += north;
        sumE += east;
        sumN2 += north * north;
        sumE2 += east * east;
    }
    const double meanN = sumN / fixes, meanE = sumE / fixes;
    // The mean of 4000 independent errors of 5 m has a standard error of 5 / sqrt(4000) = 0.08 m,
    // so 0.4 leaves a wide margin. The spread is the root of the mean square less the squared
    // mean. The fixed seed makes the outcome repeatable.
    EXPECT_NEAR(meanN, 0.0, 0.4);
    EXPECT_NEAR(meanE, 0.0, 0.4);
    EXPECT_NEAR(std::sqrt(sumN2 / fixes - meanN * meanN), 5.0, 0.35);
    EXPECT_NEAR(std::sqrt(sumE2 / fixes - meanE * meanE), 5.0, 0.35);
}

TEST_F(SimulatedRunnerLocationTest, CorrelatedNoiseKeepsItsSigmaButWandersSlowly) {
    SimulatedRunnerLocation::Settings settings;
    settings.path = NorthPath(1000.0);
    settings.speedMetersPerSecond = 0.0f;
    settings.noiseSigmaMeters = 3.0;
    settings.noiseCorrelationSeconds = 20.0;
    settings.seed = 9;
    SimulatedRunnerLocation runner(settings);
    runner.Start(10.0f, 3.0f);

    const GeoPoint truth = runner.TruePosition();
    double sum2 = 0.0, step2 = 0.0, previous = 0.0;
    // Five times as many fixes as for independent noise: neighbouring errors are nearly alike
    // here, so each fix says less about the overall spread.
    const int fixes = 20000;
    for (int i = 0; i < fixes; ++i) {
        if (i > 0) Tests::StepFrames(4, 0.25f);
        const double north = (runner.LastData().latitude - truth.latitude) * MetersPerDegreeLat;
        sum2 += north * north;
        // Skips the first fix, which has no predecessor; that leaves fixes - 1 steps, the divisor
        // used below.
        if (i > 0) step2 += (north - previous) * (north - previous);
        previous = north;
    }
    EXPECT_NEAR(std::sqrt(sum2 / fixes), 3.0, 0.5) << "the same spread as independent noise";
    // Independent errors would jump by sigma * sqrt(2) = 4.2 m a fix; these by sigma * sqrt(2 (1 - e^-1/20)) = 0.94 m.
    EXPECT_NEAR(std::sqrt(step2 / (fixes - 1)), 0.94, 0.1);
}

TEST_F(SimulatedRunnerLocationTest, StopsAtThePathEndOrLoopsAlongTheClosingSegment) {
    // A 100 m by 100 m square given open (four corners): looping closes it.
    const double d = 100.0 / MetersPerDegreeLat;
    // Lies at the equator, where a degree of longitude is as long as one of latitude, so the same
    // `d` serves both axes. The open path runs north, east and south, about 300 m; the closing
    // side leads back west.
    const std::vector<GeoPoint> square{{0.0, 0.0}, {d, 0.0}, {d, d}, {0.0, d}};
    double openLength = 0.0;
    for (size_t i = 0; i + 1 < square.size(); ++i) openLength += GeoMath::HaversineMeters(square[i], square[i + 1]);
    const double loopLength = openLength + GeoMath::HaversineMeters(square.back(), square.front());

    SimulatedRunnerLocation::Settings settings;
    settings.path = square;
    settings.speedMetersPerSecond = 8.0f;
    settings.noiseSigmaMeters = 0.0;
    {
        SimulatedRunnerLocation runner(settings);
        runner.Start(10.0f, 3.0f);
        Tests::StepFrames(64 * 60);  // 480 m at 8 m/s: well past the end
        EXPECT_TRUE(runner.IsAtPathEnd());
        // Distance stops growing at the end of the path instead of counting the full 480 m, and
        // the speed reads zero although 8 m/s is still configured. The clock keeps issuing fixes:
        // one at the start and 60 more.
        EXPECT_NEAR(runner.DistanceTravelledMeters(), openLength, 1e-9);
        EXPECT_NEAR(runner.TruePosition().latitude, square.back().latitude, 1e-12);
        EXPECT_NEAR(runner.TruePosition().longitude, square.back().longitude, 1e-12);
        EXPECT_EQ(runner.CurrentSpeed(), 0.0f);
        EXPECT_EQ(runner.FixCount(), 61) << "fixes go on at the end";
    }
    settings.atPathEnd = SimulatedRunnerLocation::PathEnd::Loop;
    {
        SimulatedRunnerLocation runner(settings);
        runner.Start(10.0f, 3.0f);
        Tests::StepFrames(64 * 60);
        EXPECT_FALSE(runner.IsAtPathEnd());
        // The distance is the total covered and does not wrap at the loop length; only the
        // position does.
        EXPECT_NEAR(runner.DistanceTravelledMeters(), 480.0, 1e-6);
        // 480 m on a 400 m loop: 80 m up the first side again.
        EXPECT_NEAR(GeoMath::HaversineMeters(square.front(), runner.TruePosition()), 480.0 - loopLength, 1e-3);
        EXPECT_EQ(runner.CurrentSpeed(), 8.0f);
    }
}

TEST_F(SimulatedRunnerLocationTest, StartDelayKeepsItInitializingForFramesAndSeconds) {
    SimulatedRunnerLocation::Settings settings;
    settings.path = NorthPath(1000.0);
    settings.startDelayFrames = 3;
    {
        SimulatedRunnerLocation runner(settings);
        runner.Start(25.0f, 15.0f);
        EXPECT_EQ(runner.LastDesiredAccuracyMeters(), 25.0f);
        EXPECT_EQ(runner.LastUpdateDistanceMeters(), 15.0f);
        // The third step completes the delay, so the first two polls must still see Initializing
        // and no fix.
        for (int poll = 1; poll <= 2; ++poll) {
            Tests::StepFrames(1);
            EXPECT_EQ(runner.Status(), LocationServiceStatus::Initializing) << "poll " << poll;
            EXPECT_EQ(runner.FixCount(), 0);
        }
        Tests::StepFrames(1);
        EXPECT_EQ(runner.Status(), LocationServiceStatus::Running);
        EXPECT_EQ(runner.FixCount(), 1);
    }
    settings.startDelayFrames = 0;
    settings.startDelaySeconds = 2.0;
    {
        SimulatedRunnerLocation runner(settings);
        runner.Start(10.0f, 3.0f);
        // 127 frames are 1.984 s, just short of the two-second delay. The first fix then carries
        // the time at which the service began running, and the one-second rhythm counts from
        // there, not from the call to Start.
        Tests::StepFrames(2 * 64 - 1);
        EXPECT_EQ(runner.Status(), LocationServiceStatus::Initializing);
        Tests::StepFrames(1);
        EXPECT_EQ(runner.Status(), LocationServiceStatus::Running);
        const double runningSince = Engine::Time::timeAsDouble();
        EXPECT_EQ(runner.LastData().timestamp, runningSince);
        Tests::StepFrames(64);
        EXPECT_EQ(runner.FixCount(), 2);
        EXPECT_EQ(runner.LastData().timestamp, runningSince + 1.0);
    }
}

TEST_F(SimulatedRunnerLocationTest, RunnerKeepsMovingWhileTheServiceIsStopped) {
    SimulatedRunnerLocation::Settings settings;
    settings.path = NorthPath(1000.0);
    settings.speedMetersPerSecond = 2.0f;
    SimulatedRunnerLocation runner(settings);
    Tests::StepFrames(64);
    EXPECT_EQ(runner.DistanceTravelledMeters(), 0.0) << "no motion before the first start";
    runner.Start(10.0f, 3.0f);
    Tests::StepFrames(64);
    runner.Stop();
    EXPECT_EQ(runner.Status(), LocationServiceStatus::Stopped);
    const int fixes = runner.FixCount();
    Tests::StepFrames(32);
    EXPECT_EQ(runner.FixCount(), fixes) << "no fixes while stopped";
    // Stop ends the fixes but not the motion: one second running and half a second stopped at 2
    // m/s give 3 m. The restart comes half a second after the last fix and still adds one, so it
    // does not wait for the old rhythm.
    EXPECT_NEAR(runner.DistanceTravelledMeters(), 3.0, 1e-9);
    runner.Start(10.0f, 3.0f);
    EXPECT_EQ(runner.FixCount(), fixes + 1) << "a restart fixes at once";
}

TEST_F(SimulatedRunnerLocationTest, FailsToStartWhenDisabledOrWithoutPath) {
    SimulatedRunnerLocation::Settings disabled;
    disabled.path = NorthPath(100.0);
    disabled.enabledByUser = false;
    SimulatedRunnerLocation off(disabled);
    EXPECT_FALSE(off.IsEnabledByUser());
    off.Start(10.0f, 3.0f);
    EXPECT_EQ(off.Status(), LocationServiceStatus::Failed);

    // Must exist before the runner is built, because the missing path is reported by the
    // constructor, ahead of Start. The braces after Settings matter too: with empty parentheses
    // the next line would declare a function.
    Engine::LogCapture log;
    SimulatedRunnerLocation empty(SimulatedRunnerLocation::Settings{});
    EXPECT_TRUE(log.Contains("[SimulatedRunnerLocation] The path has no points"));
    empty.Start(10.0f, 3.0f);
    EXPECT_EQ(empty.Status(), LocationServiceStatus::Failed);
}

}  // namespace
