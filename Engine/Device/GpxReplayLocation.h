#pragma once
// GpxReplayLocation: a location backend that replays a recorded GPX track, each track
// point at its own time offset from the first.
//
// The track's clock starts with the first Start and runs on in game time while the
// service is stopped, as the recorded runner did. While Running, the fix is the latest
// point whose offset has been reached (with the point's own time as its timestamp, in
// Unix seconds), and each new fix reports the speed of the segment that led to it to the
// Android bridge as the last known GPS speed. After the last point the last fix stays.
//
// Only `trkpt` elements with a valid lat, lon and `<time>` are used; the others, and points
// whose time goes backwards, are skipped with one warning. A track without usable points
// fails to start.

#include <string_view>
#include <vector>

#include "Engine/Core/GeoMath.h"
#include "Engine/Device/LocationService.h"

namespace Engine {

class GpxReplayLocation final : public LocationService {
public:
    struct Settings {
        float reportedAccuracyMeters = 5.0f;
        bool enabledByUser = true;
        bool reportSpeedToBridge = true;
    };

    struct TrackPoint {
        GeoPoint position;
        double time;  // Unix seconds
    };

    explicit GpxReplayLocation(std::string_view gpxText) : GpxReplayLocation(gpxText, Settings{}) {}
    GpxReplayLocation(std::string_view gpxText, Settings settings);
    ~GpxReplayLocation() override;

    bool IsEnabledByUser() const override { return _settings.enabledByUser; }
    void Start(float desiredAccuracyMeters, float updateDistanceMeters) override;
    void Stop() override;
    LocationServiceStatus Status() const override { return _status; }
    LocationInfo LastData() const override { return _lastData; }

    const std::vector<TrackPoint>& Points() const { return _points; }
    int CurrentPointIndex() const { return _current; }  // -1 before the first fix
    bool IsFinished() const { return !_points.empty() && _current == static_cast<int>(_points.size()) - 1; }

    // The usable track points of a GPX document, in order; skipped points are counted.
    static std::vector<TrackPoint> ParseTrack(std::string_view gpxText, int* skipped = nullptr);

private:
    void Poll();
    void IssueFix(int index);

    Settings _settings;
    std::vector<TrackPoint> _points;
    int _hookKey;
    LocationServiceStatus _status = LocationServiceStatus::Stopped;
    bool _clockStarted = false;
    double _clockStart = 0.0;  // game time of the first point
    int _current = -1;
    LocationInfo _lastData;
};

}  // namespace Engine
