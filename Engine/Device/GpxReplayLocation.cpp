/*
 * Turns GPX text into a list of points once, at construction, then lets the frame's poll phase
 * walk an index forward through that list as game time passes. The parsing helpers return nullopt
 * for malformed input, which lets ParseTrack skip and count a point instead of failing the whole
 * track. Start fixes the clock and polls at once; Poll picks the latest point that is due, and
 * IssueFix publishes it as the last fix and passes a speed to the Android bridge. Poll relies on
 * the times never decreasing, which ParseTrack ensures.
 */
#include "Engine/Device/GpxReplayLocation.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"

namespace Engine {

namespace {

// Seconds. Game time summed from frame steps can land just short of a point's offset: 0.1 added
// ten times gives 0.9999999999999999, which must still reach a point at 1 s.
constexpr double DueTolerance = 1e-9;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The whole trimmed text must be a number, so "12.5abc" and an empty text give nullopt. The plus
// sign is removed by hand because from_chars does not accept one, and the finite check is needed
// because from_chars does read "inf" and "nan".
std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The value of attribute `name` inside a start tag, quoted with ' or ".
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // The name must follow white space, so a longer name that merely ends in "lat" does not
        // match. The '=' test below rules out names that merely begin with it, such as "latitude".
        if (at == 0 || !IsSpace(tag[at - 1])) continue;
        size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const char quote = tag[i];
        const size_t close = tag.find(quote, i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, close - i - 1);
    }
    return std::nullopt;
}

// Reads exactly `count` digits starting at `at`; a text that is too short gives nullopt rather
// than a partial value.
std::optional<int> Digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Counts years from March, so that a leap day is the last day of its year. For 1970-01-01: y
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Integer division rounds towards zero, so negative years are shifted to round down: January
    // of year 0 becomes y = -1, which belongs to era -1 with yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// ISO 8601 date and time as GPX writes it: "2024-05-01T07:30:05Z", optional fraction,
// "Z", "+hh:mm" or no zone (read as UTC).
std::optional<double> ParseIsoTime(std::string_view text) {
    text = Trim(text);
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    // Having read the seconds at 17 and 18, the text has at least 19 characters, so the separator
    // checks below index inside it.
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    double seconds =
        static_cast<double>(DaysFromCivil(*year, *month, *day)) * 86400.0 + *hour * 3600.0 + *minute * 60.0 + *second;
    size_t i = 19;
    // Each digit adds a tenth of the weight of the one before: ".25" adds 2 * 0.1 + 5 * 0.01. A
    // separator without digits is rejected.
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        double scale = 0.1;
        size_t digits = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits, scale /= 10)
            seconds += (text[i] - '0') * scale;
        if (digits == 0) return std::nullopt;
    }
    if (i == text.size()) return seconds;
    if ((text[i] == 'Z' || text[i] == 'z') && i + 1 == text.size()) return seconds;
    // The zone must be exactly six characters and end the text. A zone ahead of UTC is subtracted:
    // 07:30:05+02:00 becomes 05:30:05 UTC.
    if ((text[i] == '+' || text[i] == '-') && i + 6 == text.size() && text[i + 3] == ':') {
        const auto offH = Digits(text, i + 1, 2), offM = Digits(text, i + 4, 2);
        if (!offH || !offM || *offH > 23 || *offM > 59) return std::nullopt;
        const double offset = *offH * 3600.0 + *offM * 60.0;
        return text[i] == '+' ? seconds - offset : seconds + offset;
    }
    return std::nullopt;
}

}  // namespace

std::vector<GpxReplayLocation::TrackPoint> GpxReplayLocation::ParseTrack(std::string_view gpx, int* skipped) {
    std::vector<TrackPoint> points;
    int skippedCount = 0;
    size_t at = 0;
    while ((at = gpx.find("<trkpt", at)) != std::string_view::npos) {
        const size_t afterName = at + 6;
        if (afterName >= gpx.size() || (!IsSpace(gpx[afterName]) && gpx[afterName] != '>' && gpx[afterName] != '/')) {
            at = afterName;  // some other element whose name starts with "trkpt"
            continue;
        }
        const size_t tagEnd = gpx.find('>', afterName);
        // A start tag that never closes leaves nothing more to read, so it counts as one skipped
        // point and ends the scan.
        if (tagEnd == std::string_view::npos) {
            ++skippedCount;
            break;
        }
        const std::string_view tag = gpx.substr(afterName, tagEnd - afterName);
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        std::string_view body;
        size_t next = tagEnd + 1;
        if (!selfClosing) {
            const size_t close = gpx.find("</trkpt>", tagEnd);
            // Without a closing tag the body runs to the end of the text, which also ends the
            // loop.
            const size_t bodyEnd = close == std::string_view::npos ? gpx.size() : close;
            body = gpx.substr(tagEnd + 1, bodyEnd - tagEnd - 1);
            next = bodyEnd;
        }
        // Moved on before the point is judged, so that skipping an invalid point cannot find the
        // same element again.
        at = next;

        const auto latText = Attribute(tag, "lat"), lonText = Attribute(tag, "lon");
        const auto lat = latText ? ParseDouble(*latText) : std::nullopt;
        const auto lon = lonText ? ParseDouble(*lonText) : std::nullopt;
        std::optional<double> time;
        const size_t timeOpen = body.find("<time>");
        if (timeOpen != std::string_view::npos) {
            const size_t timeClose = body.find("</time>", timeOpen);
            if (timeClose != std::string_view::npos)
                time = ParseIsoTime(body.substr(timeOpen + 6, timeClose - timeOpen - 6));
        }
        // The time is compared with the last point kept, not the last one read, and equal times
        // pass. Times 10, 30, 20, 30 keep 10, 30 and 30.
        const bool valid = lat && lon && time && std::abs(*lat) <= 90.0 && std::abs(*lon) <= 180.0 &&
                           (points.empty() || *time >= points.back().time);
        if (!valid) {
            ++skippedCount;
            continue;
        }
        points.push_back({{*lat, *lon}, *time});
    }
    if (skipped) *skipped = skippedCount;
    return points;
}

GpxReplayLocation::GpxReplayLocation(std::string_view gpxText, Settings settings)
    : _settings(settings), _hookKey(FrameHooks::Add(FramePhase::Poll, [this] { Poll(); })) {
    int skipped = 0;
    _points = ParseTrack(gpxText, &skipped);
    if (skipped > 0)
        Log::Warning("[GpxReplayLocation] Skipped " + std::to_string(skipped) +
                     " track point(s) without a valid lat, lon and time, or with a time before the previous point.");
    if (_points.empty())
        Log::Warning("[GpxReplayLocation] The track has no usable points; the location service will fail to start.");
}

// The hook holds a plain `this`, so it must be gone before the object is.
GpxReplayLocation::~GpxReplayLocation() { FrameHooks::Remove(_hookKey); }

void GpxReplayLocation::Start(float, float) {
    if (_status == LocationServiceStatus::Running) return;
    if (!_settings.enabledByUser || _points.empty()) {
        _status = LocationServiceStatus::Failed;
        return;
    }
    // Only the first successful start sets the clock. A failed start leaves it unset, and a
    // restart after Stop keeps the old start.
    if (!_clockStarted) {
        _clockStarted = true;
        _clockStart = Time::timeAsDouble();
    }
    _status = LocationServiceStatus::Running;
    // Makes a fix available as soon as Start returns: at elapsed 0 the first point is already due.
    // After a Stop it jumps straight to the point due by now.
    Poll();
}

void GpxReplayLocation::Stop() { _status = LocationServiceStatus::Stopped; }

void GpxReplayLocation::Poll() {
    if (_status != LocationServiceStatus::Running) return;
    const double elapsed = Time::timeAsDouble() - _clockStart;
    // Start never reaches Running with an empty track, so there is a first point here.
    const double first = _points.front().time;
    // Searches forward from the current point, and only the last point due is issued. With offsets
    // 0, 1, 2 and 5 and the index at 0, an elapsed time of 2.4 goes straight to index 2.
    int latest = _current;
    while (latest + 1 < static_cast<int>(_points.size()) &&
           _points[static_cast<size_t>(latest + 1)].time - first <= elapsed + DueTolerance)
        ++latest;
    if (latest != _current) IssueFix(latest);
}

void GpxReplayLocation::IssueFix(int index) {
    _current = index;
    const TrackPoint& point = _points[static_cast<size_t>(index)];
    _lastData.latitude = static_cast<float>(point.position.latitude);
    _lastData.longitude = static_cast<float>(point.position.longitude);
    _lastData.horizontalAccuracy = _settings.reportedAccuracyMeters;
    _lastData.timestamp = point.time;
    if (!_settings.reportSpeedToBridge) return;
    // The speed of the segment that led here; the first point takes the segment that leaves it.
    const size_t to = index > 0 ? static_cast<size_t>(index) : std::min<size_t>(1, _points.size() - 1);
    // A track of one point has no segment to measure, so its speed is 0.
    if (to == 0) {
        AndroidBridge::Current().SetSimulatedGpsSpeed(0.0f);
        return;
    }
    // Uses the two neighbouring points even when Poll jumped over several: 12 m covered in 4 s
    // gives 3 m/s.
    const double dt = _points[to].time - _points[to - 1].time;
    if (dt <= 0.0) return;  // two points at one time: keep the previous speed
    const double meters = GeoMath::HaversineMeters(_points[to - 1].position, _points[to].position);
    AndroidBridge::Current().SetSimulatedGpsSpeed(static_cast<float>(meters / dt));
}

}  // namespace Engine
