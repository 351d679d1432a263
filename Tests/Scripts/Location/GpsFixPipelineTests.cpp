// The fix pipeline as the service runs it each frame: accuracy gates, speed from the bridge or
// from the positions, smoothing, cap and jump guard, the filter, emission and speed zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Scripts/Location/GpsTestFixture.h"

namespace GpsTest {
namespace {

constexpr int HysteresisFrames = 96;  // 1.5 s at 1/64 s

double Lat(const Engine::LocationInfo& fix) { return fix.latitude; }
double Lon(const Engine::LocationInfo& fix) { return fix.longitude; }

// Drives the smoothed speed to exactly `speed` in one frame (α 1), then restores α.
void ForceSpeed(GpsLocationService& gps, Tests::RecordingAndroidBridge& bridge, float speed,
                Engine::HeadlessRunner& runner) {
    const float alpha = gps.speedSmoothAlpha;
    gps.speedSmoothAlpha = 1.0f;
    bridge.gpsSpeed = speed;
    runner.Step();
    gps.speedSmoothAlpha = alpha;
    ASSERT_EQ(gps.SpeedMetersPerSecond(), speed);
}

struct GateCase {
    float accuracy;
    bool enters;    // passes the reject gate: accuracy, filter and speed change
    bool movesRaw;  // passes the damp gate: the raw position moves
};

class GpsGates : public GpsServiceTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GpsGates, RejectAndDampThresholdsAreInclusive) {
    const GateCase c = GetParam();
    GpsLocationService& gps = StartTracking(5.0f);
    const double lat0 = gps.Latitude();
    bridge->gpsSpeed = 2.0f;
    SetFix(10.0, 0.0, c.accuracy);
    runner.Step();

    EXPECT_EQ(gps.Accuracy(), c.enters ? c.accuracy : 5.0f);
    EXPECT_EQ(gps.Latitude() > lat0, c.enters);
    EXPECT_EQ(gps.SpeedMetersPerSecond(), c.enters ? 0.6f : 0.0f);
    EXPECT_EQ(gps.RawLatitude(), c.movesRaw ? Lat(FixAt(10.0, 0.0, c.accuracy)) : lat0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GpsGates,
                         ::testing::Values(GateCase{5.0f, true, true}, GateCase{25.0f, true, true},
                                           GateCase{25.01f, true, false}, GateCase{50.0f, true, false},
                                           GateCase{50.01f, false, false}, GateCase{200.0f, false, false}));

TEST_F(GpsServiceTest, UnchangedFixPullsTheFilterToItWithoutOvershoot) {
    GpsLocationService& gps = StartTracking(5.0f);
    SetFix(20.0, 0.0, 5.0f);
    const Engine::LocationInfo target = FixAt(20.0, 0.0, 5.0f);
    double previous = gps.Latitude();
    for (int frame = 0; frame < 64 * 10; ++frame) {
        runner.Step();
        ASSERT_GE(gps.Latitude(), previous);
        ASSERT_LE(gps.Latitude(), Lat(target));
        previous = gps.Latitude();
    }
    EXPECT_NEAR(gps.Latitude(), Lat(target), 1e-8);  // about a millimetre
    EXPECT_EQ(gps.Longitude(), Lon(target));
    EXPECT_TRUE(zones.empty());  // ten seconds in the zone it already has: no zone event
}

TEST_F(GpsServiceTest, FirstFixWithAccuracyZeroLeavesNoNaNInTheFilter) {
    // Frame 1 takes the fix as the filter's start (variance 0) and then processes the same fix at
    // the same game time: a 0 / 0 gain unless the step is skipped.
    GpsLocationService& gps = StartTracking(0.0f);
    EXPECT_FALSE(std::isnan(gps.Latitude()));
    EXPECT_FALSE(std::isnan(gps.Longitude()));
    EXPECT_EQ(gps.Latitude(), Lat(FixAt(0.0, 0.0, 0.0f)));
    SetFix(3.0, 4.0, 0.0f);
    runner.Step();
    EXPECT_NEAR(gps.Latitude(), Lat(FixAt(3.0, 4.0, 0.0f)), 1e-12);
    EXPECT_NEAR(gps.Longitude(), Lon(FixAt(3.0, 4.0, 0.0f)), 1e-12);
}

TEST_F(GpsServiceTest, PositionIsAnnouncedOnlyWhenItMovedMoreThanAMicrodegree) {
    // Accuracy 0 makes the gain 1 once time has passed, so the filtered position is the fix.
    GpsLocationService& gps = StartTracking(0.0f);
    ASSERT_EQ(updates.size(), 1u);
    auto fixAtDegrees = [](double dLat, double dLon) {
        return Engine::LocationInfo{static_cast<float>(Tests::BaseLatitude + dLat),
                                    static_cast<float>(Tests::BaseLongitude + dLon), 0.0f, 0.0};
    };
    location->SetLastData(fixAtDegrees(0.6e-6, 0.0));
    runner.Step();
    EXPECT_NEAR(gps.Latitude() - Tests::BaseLatitude, 0.6e-6, 1e-8);
    EXPECT_EQ(updates.size(), 1u);
    // Measured from the last announced position, not from the last frame.
    location->SetLastData(fixAtDegrees(1.2e-6, 0.0));
    runner.Step();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1], std::make_pair(gps.Latitude(), gps.Longitude()));
    location->SetLastData(fixAtDegrees(1.2e-6, 0.9e-6));
    runner.Step();
    EXPECT_EQ(updates.size(), 2u);
    location->SetLastData(fixAtDegrees(1.2e-6, 1.1e-6));
    runner.Step();
    EXPECT_EQ(updates.size(), 3u);
    runner.RunFrames(10);  // the same fix again and again
    EXPECT_EQ(updates.size(), 3u);
}

TEST_F(GpsServiceTest, BridgeSpeedIsSmoothedByAlpha) {
    GpsLocationService& gps = StartTracking();
    ForceSpeed(gps, *bridge, 4.0f, runner);
    bridge->gpsSpeed = 0.0f;
    runner.Step();
    EXPECT_FLOAT_EQ(gps.SpeedMetersPerSecond(), 2.8f);
    runner.Step();
    EXPECT_FLOAT_EQ(gps.SpeedMetersPerSecond(), 1.96f);
    runner.RunFrames(200);
    EXPECT_LT(gps.SpeedMetersPerSecond(), 1e-6f);
    EXPECT_FLOAT_EQ(gps.SpeedKmh(), gps.SpeedMetersPerSecond() * 3.6f);
}

TEST_F(GpsServiceTest, BridgeSpeedAboveTheCapApproachesItAndNeverPassesIt) {
    GpsLocationService& gps = StartTracking();
    bridge->gpsSpeed = 20.0f;
    float highest = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        runner.Step();
        highest = std::max(highest, gps.SpeedMetersPerSecond());
    }
    EXPECT_LE(highest, 8.5f);
    EXPECT_NEAR(gps.SpeedMetersPerSecond(), 8.5f, 1e-5f);
}

TEST_F(GpsServiceTest, BridgeSpeedIsUsedAsItComesEvenAcrossAJump) {
    GpsLocationService& gps = StartTracking();
    runner.SetDt(0.125f);
    bridge->gpsSpeed = 2.0f;
    SetFix(50.0, 0.0, 5.0f);  // 400 m/s if it were derived
    runner.Step();
    EXPECT_FLOAT_EQ(gps.SpeedMetersPerSecond(), 0.6f);
}

struct DerivedCase {
    const char* name;
    double moveMeters;  // north, within one 1/8 s frame
    float accuracy;
    bool derived;  // the sample is the move over the frame; otherwise the speed keeps its value
};

class GpsDerivedSpeed : public GpsServiceTest, public ::testing::WithParamInterface<DerivedCase> {};

TEST_P(GpsDerivedSpeed, WithoutABridgeSpeedTheSpeedComesFromTheRawPositions) {
    const DerivedCase c = GetParam();
    GpsLocationService& gps = StartTracking();
    ForceSpeed(gps, *bridge, 1.0f, runner);
    bridge->gpsSpeed.reset();
    runner.SetDt(0.125f);
    const Engine::LocationInfo from = FixAt(0.0, 0.0, 5.0f);
    const Engine::LocationInfo to = FixAt(c.moveMeters, 0.0, c.accuracy);
    location->SetLastData(to);
    runner.Step();

    float expected = 1.0f;
    if (c.derived) {
        const float sample = static_cast<float>(
            Orvanta::Routing::RoutePolyline::HaversineMeters(Lat(from), Lon(from), Lat(to), Lon(to)) / 0.125);
        expected = 1.0f + (std::min(sample, 8.5f) - 1.0f) * 0.3f;
    }
    EXPECT_NEAR(gps.SpeedMetersPerSecond(), expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GpsDerivedSpeed,
                         ::testing::Values(DerivedCase{"FourMetresPerSecond", 0.5, 5.0f, true},
                                           DerivedCase{"AboveTheCapBelowTheGuardIsCapped", 1.4, 5.0f,
                                                       true},                                            // 11.2 m/s
                                           DerivedCase{"AboveTheJumpGuardIsIgnored", 1.6, 5.0f, false},  // 12.8 m/s
                                           DerivedCase{"FixBetweenDampAndRejectYieldsNone", 0.5, 30.0f, false},
                                           DerivedCase{"StandingStillDrivesTowardsZero", 0.0, 5.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpsServiceTest, ShortFramesYieldNoDerivedSpeedAndALongFrameWithAnUnchangedFixDecaysIt) {
    GpsLocationService& gps = StartTracking();
    ForceSpeed(gps, *bridge, 4.0f, runner);
    bridge->gpsSpeed.reset();
    for (int frame = 1; frame <= 64; ++frame) {  // moving 5 m/s in 1/64 s frames
        SetFix(frame * 5.0 / 64.0, 0.0, 5.0f);
        runner.Step();
    }
    EXPECT_EQ(gps.SpeedMetersPerSecond(), 4.0f);
    runner.SetDt(0.125f);
    runner.Step();  // the same fix across a long frame: a sample of 0
    EXPECT_FLOAT_EQ(gps.SpeedMetersPerSecond(), 2.8f);
}

TEST_F(GpsServiceTest, ZoneChangesInOneStepAfterTheNewClassHeldForTheHysteresis) {
    GpsLocationService& gps = StartTracking();
    bridge->gpsSpeed = 4.0f;  // climbs 1.2, 2.04, 2.63, 3.04 ...: Walk, Jog, Jog, Run
    int frame = 0;
    while (gps.ClassifySpeed(gps.SpeedMetersPerSecond()) != SpeedZone::Run) {
        ASSERT_LT(++frame, 20);
        runner.Step();
    }
    runner.RunFrames(HysteresisFrames - 1);
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Stand);
    EXPECT_TRUE(zones.empty());
    order.clear();
    SetFix(5.0, 0.0, 5.0f);  // the zone event comes before the position event of the same fix
    runner.Step();
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Run);
    EXPECT_EQ(zones, (std::vector<SpeedZone>{SpeedZone::Run}));
    EXPECT_EQ(order, (std::vector<std::string>{"zone:Run", "updated"}));

    // And back down: through Jog and Walk for a few frames each, straight to Stand.
    bridge->gpsSpeed = 0.0f;
    frame = 0;
    while (gps.ClassifySpeed(gps.SpeedMetersPerSecond()) != SpeedZone::Stand) {
        ASSERT_LT(++frame, 20);
        runner.Step();
    }
    runner.RunFrames(HysteresisFrames - 1);
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Run);
    runner.Step();
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Stand);
    EXPECT_EQ(zones, (std::vector<SpeedZone>{SpeedZone::Run, SpeedZone::Stand}));
}

TEST_F(GpsServiceTest, ClassificationAlternatingEveryFrameNeverChangesTheZone) {
    GpsLocationService& gps = StartTracking();
    gps.speedSmoothAlpha = 1.0f;
    for (int frame = 0; frame < 64 * 5; ++frame) {
        bridge->gpsSpeed = frame % 2 == 0 ? 1.0f : 2.0f;  // Walk, Jog, Walk, ...
        runner.Step();
    }
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Stand);
    EXPECT_TRUE(zones.empty());
}

TEST_F(GpsServiceTest, RejectedFramesNeitherAdvanceNorResetTheZoneTimer) {
    GpsLocationService& gps = StartTracking();
    gps.speedSmoothAlpha = 1.0f;
    bridge->gpsSpeed = 4.0f;
    runner.Step();  // Run becomes the candidate
    runner.RunFrames(HysteresisFrames - 1);
    SetFix(0.0, 0.0, 60.0f);
    bridge->gpsSpeed = 0.0f;  // never read: the frame ends at the reject gate
    runner.RunFrames(3 * HysteresisFrames);
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Stand);
    EXPECT_EQ(gps.SpeedMetersPerSecond(), 4.0f);
    SetFix(0.0, 0.0, 5.0f);
    bridge->gpsSpeed = 4.0f;
    runner.Step();
    EXPECT_EQ(gps.CurrentZone(), SpeedZone::Run);
}

struct ZoneCase {
    float speed;
    SpeedZone zone;
};

class GpsClassify : public GpsServiceTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(GpsClassify, BoundsAreStrictUpperBounds) {
    GpsLocationService& gps = AddService();
    EXPECT_EQ(gps.ClassifySpeed(GetParam().speed), GetParam().zone) << GetParam().speed;
}

INSTANTIATE_TEST_SUITE_P(Cases, GpsClassify,
                         ::testing::Values(ZoneCase{0.0f, SpeedZone::Stand}, ZoneCase{0.2999f, SpeedZone::Stand},
                                           ZoneCase{0.3f, SpeedZone::Walk}, ZoneCase{1.4999f, SpeedZone::Walk},
                                           ZoneCase{1.5f, SpeedZone::Jog}, ZoneCase{2.9999f, SpeedZone::Jog},
                                           ZoneCase{3.0f, SpeedZone::Run}, ZoneCase{4.9999f, SpeedZone::Run},
                                           ZoneCase{5.0f, SpeedZone::Sprint}, ZoneCase{8.5f, SpeedZone::Sprint}));

}  // namespace
}  // namespace GpsTest
