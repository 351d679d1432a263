#include "Scripts/Routing/GpxRouteParser.h"

#include <regex>

#include "Engine/Core/Log.h"
#include "Engine/Text/Parse.h"

namespace Orvanta::Routing {

namespace {

const std::regex& TrkPtRegex() {
    // Built once, at first use; "optimize" compiles it for repeated matching.
    // NOTE: every repetition is bounded: the regex engine recurses once per character a repetition
    // takes, so an unbounded one over outside text (a huge attribute, a long run of spaces) can
    // exhaust the stack. No real coordinate needs more than 64 characters.
    static const std::regex pattern(R"re(<trkpt\s{1,256}lat="([^"]{1,64})"\s{1,256}lon="([^"]{1,64})")re",
                                    std::regex::ECMAScript | std::regex::optimize);
    return pattern;
}

}  // namespace

std::vector<Core::GpsCoordinate> GpxRouteParser::ParseTrackPoints(std::string_view gpxXml) {
    std::vector<Core::GpsCoordinate> points;
    if (gpxXml.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) return points;
    using Iterator = std::regex_iterator<std::string_view::const_iterator>;
    for (Iterator it(gpxXml.begin(), gpxXml.end(), TrkPtRegex()), end; it != end; ++it) {
        const auto& match = *it;
        double latitude = 0.0;
        double longitude = 0.0;
        if (!Engine::TryParseDouble(std::string_view(&*match[1].first, static_cast<size_t>(match[1].length())),
                                    latitude) ||
            !Engine::TryParseDouble(std::string_view(&*match[2].first, static_cast<size_t>(match[2].length())),
                                    longitude)) {
            continue;
        }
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
