#pragma once
// DemoRouteDefinition: the fixed loop of the scripted demo tier and where its beats happen —
// the vault, the forced helicopter search, the police gap after it and a late Work interval —
// as route distances, so that every demonstration shows the same run.
//
// A data asset ("DemoRouteDefinition"), read-only once loaded. It stores its loop as waypoints,
// or derives it from a GPX text asset ("gpxSource"). The hub builds one at run time from the
// text asset "Demo/DemoRoute" when no data asset exists.
//
// Asset JSON: {"gpxSource": "<text asset name>", "waypoints": [{"Latitude": …, "Longitude": …}],
// "vaultAtMeters": 140, …} with the field names below; a missing or mistyped member keeps its
// default.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Engine/IO/Json.h"
#include "Engine/IO/TextAsset.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/SerializableGps.h"

namespace Orvanta::Core {

class DemoRouteDefinition {
public:
    static constexpr float DefaultVaultAtMeters = 140.0f;
    static constexpr float DefaultHelicopterAtMeters = 500.0f;
    static constexpr float DefaultHelicopterRadiusMeters = 130.0f;
    static constexpr float DefaultPostHelicopterGapMeters = 30.0f;
    static constexpr float DefaultLateWorkAtMeters = 800.0f;
    static constexpr int DefaultForceHelicopterCount = 1;
    static constexpr bool DefaultSkipFirstWorkSegment = true;

    std::shared_ptr<const Engine::TextAsset> gpxSource;  // optional GPX source
    std::vector<SerializableGps> waypoints;              // the stored loop, first point first
    // Event placement
    float vaultAtMeters = DefaultVaultAtMeters;
    float helicopterAtMeters = DefaultHelicopterAtMeters;  // centre of the forced helicopter search
    float helicopterRadiusMeters = DefaultHelicopterRadiusMeters;
    // Post-helicopter chase: police gap after the search resolves; lower is closer, more heat
    float postHelicopterGapMeters = DefaultPostHelicopterGapMeters;
    // Late chase beat: a third Work interval forced here keeps the final stretch tense
    float lateWorkAtMeters = DefaultLateWorkAtMeters;
    // Special-event overrides
    int forceHelicopterCount = DefaultForceHelicopterCount;
    bool skipFirstWorkSegment = DefaultSkipFirstWorkSegment;

    float VaultAtMeters() const { return vaultAtMeters; }
    float HelicopterAtMeters() const { return helicopterAtMeters; }
    float HelicopterRadiusMeters() const { return helicopterRadiusMeters; }
    float PostHelicopterGapMeters() const { return postHelicopterGapMeters; }
    float LateWorkAtMeters() const { return lateWorkAtMeters; }
    int ForceHelicopterCount() const { return forceHelicopterCount; }
    bool SkipFirstWorkSegment() const { return skipFirstWorkSegment; }

    // The loop has more than one point (stored, else from the GPX source).
    bool HasWaypoints() const { return GetWaypointList().size() > 1; }
    float RouteLengthMeters() const;

    // A new list each call: the stored waypoints when more than one, else the GPX source's
    // track points when more than one, else empty.
    std::vector<GpsCoordinate> GetWaypointList() const;
    static std::vector<GpsCoordinate> ToCoordinates(const std::vector<SerializableGps>& list);

    // Replaces the stored waypoints with the text's track points (none: empty).
    void SetWaypointsFromGpx(std::string_view gpxText);
    void SetGpxSource(std::shared_ptr<const Engine::TextAsset> textAsset) { gpxSource = std::move(textAsset); }
    // The seven placement fields back to the defaults above.
    void ApplyPresentationDefaults();

    // For Resources::Load<DemoRouteDefinition>. A gpxSource name that names no text asset is
    // logged and left empty.
    static std::optional<DemoRouteDefinition> FromJson(const Engine::OrderedJson& json);
};

}  // namespace Orvanta::Core
