#pragma once
// RoutingServiceAnswers: loops of a chosen length and answers laid out exactly as the routing
// service writes them, for tests that talk to a loopback server standing in for the service.
// `RoundTripHandler` answers each round-trip request with a loop of the requested length (times
// a factor), so a whole route search can run against it.

#include <cmath>
#include <string>
#include <vector>

#include "Engine/IO/Json.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Support/LoopbackServer.h"

namespace Tests {

// A closed loop of `points` segments whose measured length is about `lengthMeters`, starting and
// ending at `start` (a regular polygon on a circle north of the start).
inline std::vector<Orvanta::Core::GpsCoordinate> LoopOfLength(Orvanta::Core::GpsCoordinate start, double lengthMeters,
                                                              int points = 24) {
    const double pi = Orvanta::Routing::RoutePolyline::Pi;
    const double radius = lengthMeters / (2.0 * points * std::sin(pi / points));
    const Orvanta::Core::GpsCoordinate centre =
        Orvanta::Routing::RoutePolyline::Destination(start.Latitude, start.Longitude, 0.0, radius);
    std::vector<Orvanta::Core::GpsCoordinate> loop{start};
    for (int i = 1; i < points; ++i) {
        loop.push_back(Orvanta::Routing::RoutePolyline::Destination(centre.Latitude, centre.Longitude,
                                                                    180.0 + 360.0 * i / points, radius));
    }
    loop.push_back(start);
    return loop;
}

inline std::string CoordinateArray(const std::vector<Orvanta::Core::GpsCoordinate>& points,
                                   bool withElevation = false) {
    std::string text = "[";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i) text += ",";
        text += Engine::FormatInvariant("[{0:R},{1:R}", points[i].Longitude, points[i].Latitude);
        if (withElevation) text += ",34.5";
        text += "]";
    }
    return text + "]";
}

// An answer laid out as the routing service writes it: FeatureCollection, bbox, one feature with
// its properties first and its geometry (coordinates before type) last, then the metadata whose
// query echoes the request's one start coordinate.
inline std::string ServiceAnswer(const std::vector<Orvanta::Core::GpsCoordinate>& points,
                                 Orvanta::Core::GpsCoordinate start, bool withElevation = false) {
    const std::string echo = Engine::FormatInvariant("[[{0:F6},{1:F6}]]", start.Longitude, start.Latitude);
    return std::string(R"({"type":"FeatureCollection","bbox":[13.39,52.51,13.42,52.53],"features":[{"bbox":)") +
           R"([13.39,52.51,13.42,52.53],"type":"Feature","properties":{"segments":[{"distance":4211.3,)" +
           R"("duration":3032.1,"steps":[{"distance":120.4,"duration":86.7,"type":11,)" +
           R"("instruction":"Head north on {street] [x]","name":"-","way_points":[0,3]}]}],)" +
           R"("extras":{},"way_points":[0,12,24],"summary":{"distance":4211.3,"duration":3032.1}},)" +
           R"("geometry":{"coordinates":)" + CoordinateArray(points, withElevation) +
           R"(,"type":"LineString"}}],"metadata":{"attribution":"openrouteservice.org | OpenStreetMap contributors",)" +
           R"("service":"routing","timestamp":1718000000000,"query":{"coordinates":)" + echo +
           R"(,"profile":"foot-walking","preference":"recommended","format":"geojson",)" +
           R"("options":{"avoid_features":["ferries"],"round_trip":{"length":4200.0,"points":4,"seed":77}}},)" +
           R"("engine":{"version":"9.0.0","build_date":"2024-06-01T10:00:00Z","graph_date":"2024-06-02T10:00:00Z"}}})";
}

// A loopback-server handler that answers a round-trip request (the JSON body's start coordinate
// and `round_trip.length`) with a loop of length × `lengthFactor` around that start.
inline LoopbackServer::Handler RoundTripHandler(double lengthFactor = 1.0) {
    return [lengthFactor](const Tests::ReceivedRequest& request) {
        auto body = Engine::Json::Parse(request.body);
        if (!body.IsOk()) return Tests::ScriptedAnswer{.status = 400, .body = R"({"error":"bad body"})"};
        const auto& json = body.Value();
        const double lon = json["coordinates"][0][0].get<double>();
        const double lat = json["coordinates"][0][1].get<double>();
        const double length = json["options"]["round_trip"]["length"].get<double>();
        const Orvanta::Core::GpsCoordinate start{lat, lon};
        return Tests::ScriptedAnswer{.body = ServiceAnswer(LoopOfLength(start, length * lengthFactor, 48), start),
                                     .contentType = "application/json"};
    };
}

}  // namespace Tests
