#include "Scripts/Routing/GpxRouteParser.h"

#include <optional>

#include "Engine/Core/Log.h"
#include "Engine/Text/Parse.h"

namespace Orvanta::Routing {

namespace {

// A track point reads `<trkpt`, 1 to 256 whitespace characters, `lat="…"`, 1 to 256 whitespace
// characters, `lon="…"`, each value 1 to 64 characters without a double quote. The bounds keep
// outside text (a huge attribute, a long run of spaces) from costing more than a real point needs;
// no real coordinate needs more than 64 characters.
constexpr std::string_view TrackPointStart = "<trkpt";
constexpr size_t MaxSpaces = 256;
constexpr size_t MaxValue = 64;

constexpr std::string_view Spaces = " \t\r\n\v\f";  // whitespace, for the blank test and between attributes alike

bool IsSpace(char c) { return Spaces.find(c) != std::string_view::npos; }

struct TrackPointMatch {
    std::string_view latitude;
    std::string_view longitude;
    size_t end = 0;  // just past the longitude's closing quote
};

// Reads `name="value"` preceded by its whitespace at `at`; the value, and `at` moved past it.
std::optional<std::string_view> ReadAttribute(std::string_view text, size_t& at, std::string_view name) {
    size_t spaces = 0;
    while (spaces <= MaxSpaces && at + spaces < text.size() && IsSpace(text[at + spaces])) ++spaces;
    if (spaces == 0 || spaces > MaxSpaces) return std::nullopt;
    at += spaces;
    if (text.substr(at, name.size()) != name || text.substr(at + name.size(), 2) != "=\"") return std::nullopt;
    at += name.size() + 2;
    const size_t close = text.find('"', at);
    if (close == std::string_view::npos || close == at || close - at > MaxValue) return std::nullopt;
    const std::string_view value = text.substr(at, close - at);
    at = close + 1;
    return value;
}

// The track point that starts at `start` (where TrackPointStart stands), if it is well formed.
std::optional<TrackPointMatch> MatchTrackPoint(std::string_view text, size_t start) {
    size_t at = start + TrackPointStart.size();
    const auto latitude = ReadAttribute(text, at, "lat");
    if (!latitude) return std::nullopt;
    const auto longitude = ReadAttribute(text, at, "lon");
    if (!longitude) return std::nullopt;
    return TrackPointMatch{*latitude, *longitude, at};
}

}  // namespace

std::vector<Core::GpsCoordinate> GpxRouteParser::ParseTrackPoints(std::string_view gpxXml) {
    std::vector<Core::GpsCoordinate> points;
    if (gpxXml.find_first_not_of(Spaces) == std::string_view::npos) return points;
    for (size_t at = gpxXml.find(TrackPointStart); at != std::string_view::npos;
         at = gpxXml.find(TrackPointStart, at)) {
        const auto match = MatchTrackPoint(gpxXml, at);
        if (!match) {
            ++at;
            continue;
        }
        at = match->end;
        double latitude = 0.0;
        double longitude = 0.0;
        if (!Engine::TryParseDouble(match->latitude, latitude) || !Engine::TryParseDouble(match->longitude, longitude))
            continue;
        const Core::GpsCoordinate point(latitude, longitude);
        if (!point.IsOnEarth()) {
            // A route through such a point has no meaningful length or distance: none at all.
            Engine::Log::Warning(
                "[GpxRouteParser] Track point " + point.ToString() +
                " is out of range (latitude within ±90°, longitude within ±180°); the route is refused.");
            return {};
        }
        if (!points.empty() && points.back() == point) continue;
        points.push_back(point);
    }
    return points;
}

}  // namespace Orvanta::Routing
