// The GPS service on the simulated runner, as in a headless run: positions and speed of a runner
// at a steady pace, and how much closer to the true path the filter keeps a noisy trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/GeoMath.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Support/TestConstants.h"

namespace {

using Orvanta::Location::GpsLocationService;
using Orvanta::Location::SpeedZone;
using Orvanta::Routing::RoutePolyline;

// A rectangular block of about 400 m by 300 m, walked round and round.
std::vector<Engine::GeoPoint> Block() {
    const Engine::GeoPoint start{52.5200, 13.4050};
    const Engine::GeoPoint b = Engine::GeoMath::OffsetMeters(start, 0.0, 400.0);
    const Engine::GeoPoint c = Engine::GeoMath::OffsetMeters(b, 300.0, 0.0);
    const Engine::GeoPoint d = Engine::GeoMath::OffsetMeters(start, 300.0, 0.0);
    return {start, b, c, d};
}

class GpsSimulatedRunner : public ::testing::Test {
protected:
    // The desktop bridge, fed by the simulated runner.
    void SetUp() override { Engine::ResetForTests(); }
    void TearDown() override { Engine::ResetForTests(); }
    Engine::SimulatedRunnerLocation& InstallRunner(float speed, double noiseSigma, uint64_t seed) {
        Engine::SimulatedRunnerLocation::Settings settings;
        settings.path = Block();
        settings.speedMetersPerSecond = speed;
        settings.noiseSigmaMeters = noiseSigma;
        settings.reportedAccuracyMeters = 5.0f;
        settings.seed = seed;
        settings.atPathEnd = Engine::SimulatedRunnerLocation::PathEnd::Loop;
        auto backend = std::make_unique<Engine::SimulatedRunnerLocation>(settings);
        Engine::SimulatedRunnerLocation& ref = *backend;
        Engine::LocationService::SetCurrent(std::move(backend));
        return ref;
    }
    GpsLocationService& AddService() {
        return Engine::GameObject::Create("GpsLocationService").AddComponent<GpsLocationService>();
    }
    static double MetersBetween(double lat1, double lon1, const Engine::GeoPoint& p) {
        return RoutePolyline::HaversineMeters(lat1, lon1, p.latitude, p.longitude);
    }

    Engine::HeadlessRunner runner{Tests::FrameStep};
};

TEST_F(GpsSimulatedRunner, RunnerAtThreeMetresPerSecondReadsAsJogOrRunAtAboutThreeMetresPerSecond) {
    Engine::SimulatedRunnerLocation& sim = InstallRunner(3.0f, 3.0, 7);
    GpsLocationService& gps = AddService();
    std::vector<SpeedZone> zones;
    int updates = 0;
    gps.OnLocationUpdated.Add(this, [&](double, double) { ++updates; });
    gps.OnZoneChanged.Add(this, [&](SpeedZone zone) { zones.push_back(zone); });

    runner.RunFrames(64 * 60);  // a minute

    ASSERT_TRUE(gps.IsReady());
    EXPECT_FALSE(gps.HasFailed());
    EXPECT_GE(updates, 55);  // a fix a second, each one moving the filtered position
    EXPECT_NEAR(gps.SpeedMetersPerSecond(), 3.0f, 0.05f);
    EXPECT_NEAR(gps.SpeedKmh(), 10.8f, 0.2f);
    EXPECT_LT(MetersBetween(gps.Latitude(), gps.Longitude(), sim.TruePosition()), 15.0);
    // 3 m/s sits on the Jog/Run bound: the smoothed speed approaches it from below, so the zone
    // is whichever side the speed settled on, reached in one change from Stand.
    const SpeedZone expected = gps.ClassifySpeed(gps.SpeedMetersPerSecond());
    ASSERT_TRUE(expected == SpeedZone::Jog || expected == SpeedZone::Run) << Orvanta::Location::ToString(expected);
    EXPECT_EQ(gps.CurrentZone(), expected);
    EXPECT_EQ(zones, (std::vector<SpeedZone>{expected}));
    std::printf("speed %.7f m/s, zone %s, %d updates\n", static_cast<double>(gps.SpeedMetersPerSecond()),
                Orvanta::Location::ToString(gps.CurrentZone()), updates);
}

TEST_F(GpsSimulatedRunner, FilterKeepsANoisyTraceCloserToTheTruePathThanTheRawFixes) {
    Engine::SimulatedRunnerLocation& sim = InstallRunner(3.0f, 6.0, 42);
    GpsLocationService& gps = AddService();
    runner.RunFrames(64 * 10);  // settle
    ASSERT_TRUE(gps.IsReady());
    ASSERT_FALSE(gps.HasFailed());

    double rawSquares = 0.0;
    double filteredSquares = 0.0;
    int samples = 0;
    for (int frame = 0; frame < 64 * 600; ++frame) {  // ten minutes, about six rounds of the block
        runner.Step();
        const Engine::GeoPoint truth = sim.TruePosition();
        const Engine::LocationInfo fix = sim.LastData();
        const double raw = MetersBetween(fix.latitude, fix.longitude, truth);
        const double filtered = MetersBetween(gps.Latitude(), gps.Longitude(), truth);
        rawSquares += raw * raw;
        filteredSquares += filtered * filtered;
        ++samples;
    }
    const double rawRms = std::sqrt(rawSquares / samples);
    const double filteredRms = std::sqrt(filteredSquares / samples);
    std::printf("raw RMS %.3f m, filtered RMS %.3f m\n", rawRms, filteredRms);
    // Observed with this seed: 8.45 m raw, 7.65 m filtered (about 9.5 % better; other seeds and
    // noise levels from 3 m to 10 m give 5 % to 10 %). The gain is modest by design: the same
    // fix is fed again on every frame, so the filter settles on each new fix within a fraction
    // of a second and mostly smooths the jump from one fix to the next.
    EXPECT_LT(filteredRms, rawRms * 0.95);
}

}  // namespace
