#pragma once
// GpxRouteParser: the track points of a GPX text as a route, found by a small scanner rather than an
// XML parser, which is all the authored demo route needs.
//
// A track point is matched only as `<trkpt lat="…" lon="…"` with lat first, lon second, both in
// double quotes and separated by whitespace alone (line breaks included). Route points,
// waypoints, elevations and times are ignored; consecutive duplicates are dropped. A malformed
// point is skipped silently; a point off the globe (latitude beyond ±90°, longitude beyond ±180°)
// refuses the whole text, with a warning, as an empty list: the caller's "no route".

#include <string_view>
#include <vector>

#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::Routing {

class GpxRouteParser {
public:
    // A new list in document order; empty for an empty or whitespace-only text.
    static std::vector<Core::GpsCoordinate> ParseTrackPoints(std::string_view gpxXml);

    GpxRouteParser() = delete;
};

}  // namespace Orvanta::Routing
