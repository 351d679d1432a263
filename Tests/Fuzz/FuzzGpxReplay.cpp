// Fuzzes the GPX track scan of the replaying location backend: any bytes as a recorded track.
//
// Checked beyond "no crash": every point kept has a latitude and longitude in range and a time
// no earlier than the point before it; kept plus skipped points never outnumber the track-point
// tags; the replay starts exactly when a point was kept.

#include <cmath>
#include <string_view>

#include "Engine/Device/GpxReplayLocation.h"
#include "FuzzSupport.h"

using Engine::GpxReplayLocation;
using Engine::LocationServiceStatus;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Orvanta::Fuzz::DataFolder::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view gpx(reinterpret_cast<const char*>(data), size);
    int skipped = 0;
    const auto points = GpxReplayLocation::ParseTrack(gpx, &skipped);

    std::size_t tags = 0;
    for (std::size_t at = gpx.find("<trkpt"); at != std::string_view::npos; at = gpx.find("<trkpt", at + 1)) ++tags;
    ORVANTA_FUZZ_CHECK(skipped >= 0);
    ORVANTA_FUZZ_CHECK(points.size() + static_cast<std::size_t>(skipped) <= tags);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& point = points[i];
        ORVANTA_FUZZ_CHECK(std::isfinite(point.position.latitude) && std::abs(point.position.latitude) <= 90.0);
        ORVANTA_FUZZ_CHECK(std::isfinite(point.position.longitude) && std::abs(point.position.longitude) <= 180.0);
        ORVANTA_FUZZ_CHECK(std::isfinite(point.time));
        if (i > 0) ORVANTA_FUZZ_CHECK(point.time >= points[i - 1].time);
    }

    GpxReplayLocation replay(gpx);
    ORVANTA_FUZZ_CHECK(replay.Points().size() == points.size());
    replay.Start(5.0f, 0.0f);
    ORVANTA_FUZZ_CHECK((replay.Status() == LocationServiceStatus::Running) == !points.empty());
    if (!points.empty()) {
        const auto fix = replay.LastData();
        ORVANTA_FUZZ_CHECK(std::isfinite(fix.latitude) && std::isfinite(fix.longitude));
    }
    replay.Stop();
    return 0;
}
