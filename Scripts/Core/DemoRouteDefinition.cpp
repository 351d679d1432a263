/*
 * Turns the demo route's JSON into a definition and answers what its loop and length are. Points
 * come from two places, the stored waypoints and a GPX text; the choice between them is made anew
 * at each request, so loading a definition parses no GPX. A bad source name or waypoint costs a
 * warning and that item alone, and the rest of the definition still loads.
 */
#include "Scripts/Core/DemoRouteDefinition.h"

#include <cmath>
#include <limits>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/IO/Resources.h"
#include "Scripts/Routing/GpxRouteParser.h"
#include "Scripts/Routing/RoutePolyline.h"

namespace Orvanta::Core {

float DemoRouteDefinition::RouteLengthMeters() const {
    return Routing::RoutePolyline::RouteLengthMeters(GetWaypointList());
}

// A single stored point does not count as a loop: with 1 waypoint and a 200-point GPX text, the
// 200 points are returned. The text is parsed again on every such call, also through
// RouteLengthMeters and HasWaypoints, so keep the result when it is needed more than once.
std::vector<GpsCoordinate> DemoRouteDefinition::GetWaypointList() const {
    if (waypoints.size() > 1) return ToCoordinates(waypoints);
    if (gpxSource) {
        auto parsed = Routing::GpxRouteParser::ParseTrackPoints(gpxSource->text);
        if (parsed.size() > 1) return parsed;
    }
    return {};
}

std::vector<GpsCoordinate> DemoRouteDefinition::ToCoordinates(const std::vector<SerializableGps>& list) {
    std::vector<GpsCoordinate> coordinates;
    coordinates.reserve(list.size());
    for (const SerializableGps& point : list) coordinates.push_back(point.ToCoordinate());
    return coordinates;
}

void DemoRouteDefinition::SetWaypointsFromGpx(std::string_view gpxText) {
    waypoints.clear();
    for (const GpsCoordinate& point : Routing::GpxRouteParser::ParseTrackPoints(gpxText))
        waypoints.emplace_back(point.Latitude, point.Longitude);
}

void DemoRouteDefinition::ApplyPresentationDefaults() {
    lateWorkAtMeters = DefaultLateWorkAtMeters;
    forceHelicopterCount = DefaultForceHelicopterCount;
    vaultAtMeters = DefaultVaultAtMeters;
    helicopterAtMeters = DefaultHelicopterAtMeters;
    helicopterRadiusMeters = DefaultHelicopterRadiusMeters;
    postHelicopterGapMeters = DefaultPostHelicopterGapMeters;
    skipFirstWorkSegment = DefaultSkipFirstWorkSegment;
}

std::optional<DemoRouteDefinition> DemoRouteDefinition::FromJson(const Engine::OrderedJson& json) {
    if (!json.is_object()) return std::nullopt;
    using Engine::Json;
    DemoRouteDefinition definition;
    const std::string source = Json::Get(json, "gpxSource", "");
    if (!source.empty()) {
        if (const Engine::TextAsset* text = Engine::Resources::LoadText(source)) {
            // The definition gets its own copy of the text under shared ownership, so it keeps no
            // pointer to what LoadText returned.
            definition.gpxSource = std::make_shared<const Engine::TextAsset>(*text);
        } else {
            Engine::Log::Warning("[DemoRouteDefinition] GPX source \"" + source + "\" not found in Resources.");
        }
    }
    for (const auto& point : Json::GetArray(json, "waypoints")) {
        // NaN as the default tells a missing coordinate from a real 0, which is a valid latitude
        // or longitude. A point lacking either one is dropped and the others keep their order.
        const double latitude = Json::Get(point, "Latitude", std::numeric_limits<double>::quiet_NaN());
        const double longitude = Json::Get(point, "Longitude", std::numeric_limits<double>::quiet_NaN());
        if (std::isnan(latitude) || std::isnan(longitude)) {
            Engine::Log::Warning("[DemoRouteDefinition] Waypoint without Latitude/Longitude skipped.");
            continue;
        }
        definition.waypoints.emplace_back(latitude, longitude);
    }
    definition.vaultAtMeters = Json::Get(json, "vaultAtMeters", DefaultVaultAtMeters);
    definition.helicopterAtMeters = Json::Get(json, "helicopterAtMeters", DefaultHelicopterAtMeters);
    definition.helicopterRadiusMeters = Json::Get(json, "helicopterRadiusMeters", DefaultHelicopterRadiusMeters);
    definition.postHelicopterGapMeters = Json::Get(json, "postHelicopterGapMeters", DefaultPostHelicopterGapMeters);
    definition.lateWorkAtMeters = Json::Get(json, "lateWorkAtMeters", DefaultLateWorkAtMeters);
    definition.forceHelicopterCount = Json::Get(json, "forceHelicopterCount", DefaultForceHelicopterCount);
    definition.skipFirstWorkSegment = Json::Get(json, "skipFirstWorkSegment", DefaultSkipFirstWorkSegment);
    return definition;
}

}  // namespace Orvanta::Core
