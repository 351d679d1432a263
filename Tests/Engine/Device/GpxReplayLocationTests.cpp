/*
 * Recorded GPX tracks are parsed and replayed here as if they were live location fixes. The
 * constructor parses the text, the first Start sets the track's clock going, and each polled frame
 * moves to the latest point whose time offset has been reached. Stop holds back fixes but not the
 * clock. The speed between points goes to the current Android bridge, which is why one test
 * installs a recording bridge first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Device/GpxReplayLocation.h"
#include "Tests/Engine/Device/DeviceTestSupport.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"

namespace {

using Engine::GpxReplayLocation;
using Engine::LocationServiceStatus;

// 2024-05-01T07:30:05Z in Unix seconds.
constexpr double T0 = 1714548605.0;

// The offsets from the first point are 0, 1, 3.5 and 5 seconds. The second point swaps its
// attributes and uses single quotes, and the third has a fraction and a zone: 09:30:08.5 at +02:00
// is 07:30:08.5 UTC.
const char* const Track = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test"><trk><name>t</name><trkseg>
  <trkpt lat="52.0000" lon="13.0000"><ele>34</ele><time>2024-05-01T07:30:05Z</time></trkpt>
  <trkpt lon="13.0000" lat='52.0001'><time>2024-05-01T07:30:06Z</time></trkpt>
  <trkpt lat="52.0003" lon="13.0000"><time>2024-05-01T09:30:08.500+02:00</time></trkpt>
  <trkpt lat="52.0004" lon="13.0000"><time>2024-05-01T07:30:10Z</time></trkpt>
</trkseg></trk></gpx>
)";

class GpxReplayLocationTest : public ::testing::Test {
protected:
    void SetUp() override { Tests::ResetDevices(); }
    void TearDown() override { Tests::ResetDevices(); }
};

TEST_F(GpxReplayLocationTest, ParsesTrackPointsWithTimeZones) {
    const auto points = GpxReplayLocation::ParseTrack(Track);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].time, T0);
    EXPECT_EQ(points[1].position.latitude, 52.0001);
    EXPECT_EQ(points[1].time, T0 + 1.0);
    EXPECT_EQ(points[2].time, T0 + 3.5) << "+02:00 is two hours ahead of UTC";
    EXPECT_EQ(points[3].time, T0 + 5.0);
}

TEST_F(GpxReplayLocationTest, ReplaysEachPointAtItsTimeOffset) {
    auto bridgeOwner = std::make_unique<Tests::RecordingAndroidBridge>();
    auto& bridge = *bridgeOwner;
    Engine::AndroidBridge::SetCurrent(std::move(bridgeOwner));

    GpxReplayLocation replay(Track, {.reportedAccuracyMeters = 4.0f});
    Tests::StepFrames(7);  // the track's clock starts with Start, not with the game
    replay.Start(10.0f, 3.0f);
    ASSERT_EQ(replay.Status(), LocationServiceStatus::Running);
    EXPECT_EQ(replay.CurrentPointIndex(), 0);
    EXPECT_EQ(replay.LastData().latitude, 52.0f);
    EXPECT_EQ(replay.LastData().horizontalAccuracy, 4.0f);
    EXPECT_EQ(replay.LastData().timestamp, T0);

    struct Expectation {
        int frames;  // frames after the start, at dt 1/64
        int index;
    };
    // At 64 frames per second the offsets 1, 3.5 and 5 s fall on frames 64, 224 and 320, and each
    // is checked one frame early and on time. A step of 1/64 is exact in binary, so the sums don't
    // drift. The last row shows that the final point is held.
    const Expectation table[] = {{63, 0}, {64, 1}, {223, 1}, {224, 2}, {319, 2}, {320, 3}, {1000, 3}};
    int stepped = 0;
    for (const auto& row : table) {
        // Row values count from the start, so only the difference is stepped: from 63 to 64 is one
        // frame.
        Tests::StepFrames(row.frames - stepped);
        stepped = row.frames;
        EXPECT_EQ(replay.CurrentPointIndex(), row.index) << "after " << row.frames << " frames";
    }
    EXPECT_TRUE(replay.IsFinished());
    EXPECT_EQ(replay.LastData().timestamp, T0 + 5.0);
    EXPECT_EQ(replay.LastData().latitude, 52.0004f);
    // The last segment: 0.0001 degree of latitude in 1.5 s.
    ASSERT_TRUE(bridge.HasSpeed());
    // 0.0001 degree of latitude is about 11.12 m; over 5.0 - 3.5 = 1.5 s that makes about 7.41
    // m/s.
    EXPECT_NEAR(bridge.Speed(), 11.1195 / 1.5, 0.01);
}

TEST_F(GpxReplayLocationTest, TrackClockRunsOnWhileStopped) {
    GpxReplayLocation replay(Track);
    replay.Start(10.0f, 3.0f);
    // 32 frames are 0.5 s, before the second point is due.
    Tests::StepFrames(32);
    replay.Stop();
    Tests::StepFrames(4 * 64);  // t = 4.5 s
    EXPECT_EQ(replay.CurrentPointIndex(), 0) << "no fixes while stopped";
    replay.Start(10.0f, 3.0f);
    // At 4.5 s the point at 3.5 s has passed and the one at 5 s has not. Starting again jumps
    // straight to index 2 and does not resume from index 0.
    EXPECT_EQ(replay.CurrentPointIndex(), 2);
}

TEST_F(GpxReplayLocationTest, SkipsUnusablePointsWithOneWarning) {
    // Only the first and last points survive. The six between fail in turn for a missing time, a
    // latitude that is no number, one beyond 90 degrees, a time earlier than the point before, an
    // unreadable time, and an element closed without a time.
    const char* const gpx = R"(<gpx><trk><trkseg>
  <trkpt lat="52.0" lon="13.0"><time>2024-05-01T07:30:05Z</time></trkpt>
  <trkpt lat="52.1" lon="13.0"></trkpt>
  <trkpt lat="abc" lon="13.0"><time>2024-05-01T07:30:06Z</time></trkpt>
  <trkpt lat="95.0" lon="13.0"><time>2024-05-01T07:30:06Z</time></trkpt>
  <trkpt lat="52.2" lon="13.0"><time>2024-05-01T07:30:04Z</time></trkpt>
  <trkpt lat="52.3" lon="13.0"><time>not a time</time></trkpt>
  <trkpt lat="52.4" lon="13.0"/>
  <trkpt lat="52.5" lon="13.0"><time>2024-05-01T07:30:07Z</time></trkpt>
</trkseg></trk></gpx>)";
    // The capture has to exist before the replay, because the constructor parses the track and
    // logs the warning.
    Engine::LogCapture log;
    GpxReplayLocation replay(gpx);
    ASSERT_EQ(replay.Points().size(), 2u);
    EXPECT_EQ(replay.Points()[1].position.latitude, 52.5);
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << log.Joined();
    EXPECT_TRUE(log.Contains("[GpxReplayLocation] Skipped 6 track point(s)"));
}

TEST_F(GpxReplayLocationTest, TrackWithoutPointsFailsToStart) {
    Engine::LogCapture log;
    GpxReplayLocation replay("<gpx><trk><trkseg></trkseg></trk></gpx>");
    EXPECT_TRUE(log.Contains("[GpxReplayLocation] The track has no usable points"));
    replay.Start(10.0f, 3.0f);
    // An empty track does not make construction fail; the caller learns of it through the status
    // after Start.
    EXPECT_EQ(replay.Status(), LocationServiceStatus::Failed);
}

}  // namespace
