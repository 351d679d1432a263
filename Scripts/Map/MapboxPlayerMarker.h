#pragma once
// MapboxPlayerMarker: the player on the map, a glowing dot — an opaque core in the phase colour,
// a bright centre highlight, and rings that pulse outwards from the core.
//
// Where the dot is drawn is its own decision: the filtered GPS position, pulled towards a fresh
// map-matched position and, in a run, towards the nearest point of the route when the player is
// close to it, then smoothed over time so that the dot glides between fixes. Hidden until the
// first GPS position with a ready map, visible from then on. The smoothing runs in LateUpdate
// (the helicopter search reads where the dot is); the dot and its rings are placed on the map
// right before a frame is drawn, after the camera follow has moved the map. The target is worked
// out again only when what it depends on changes: a fix, a fresh match, the run's route.

#include <limits>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Color.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/RunPhase.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Scripts/Map/MapPlacement.h"

namespace Engine {
class Material;
class Renderer;
class Transform;
}  // namespace Engine

namespace Orvanta::Core {
class RunSession;
}

namespace Orvanta::Map {

class MapboxPlayerMarker : public Engine::Component {
public:
    struct RingInstance {
        Engine::Transform* Transform = nullptr;
        Engine::Renderer* Renderer = nullptr;
        std::shared_ptr<Engine::Material> Mat;
        float PhaseOffset = 0.0f;
    };

    struct NearestPoint {
        double Latitude = 0.0;
        double Longitude = 0.0;
        float Distance = std::numeric_limits<float>::max();
    };

    Engine::Ref<Location::GpsLocationService> locationService;
    Engine::Ref<Engine::TileMap> map;
    Engine::Ref<Location::MapMatchingService> mapMatchingService;
    float markerDiameterMeters = 12.0f;
    float yOffset = 0.0f;
    float markerLiftMeters = 2.0f;
    float markerLiftConstant = 0.5f;  // world units, not scaled: above the route line at every zoom
    Engine::Color markerColor{2.0f, 1.1f, 0.0f, 1.0f};
    Engine::Color escapeColor{2.0f, 0.4f, 0.0f, 1.0f};
    Engine::Color coreHighlightColor{4.0f, 3.5f, 2.0f, 1.0f};
    float coreHighlightRatio = 0.35f;  // 0.05 … 0.9
    float pulsePeriod = 1.4f;
    float pulseStartScale = 1.1f;
    float pulseMaxScale = 2.5f;
    float pulseStartAlpha = 0.7f;
    int ringCount = 3;                // 1 … 5
    float ringInnerFraction = 0.88f;  // read at creation
    float lerpSpeed = 6.0f;
    float routeSnapThresholdMeters = 15.0f;
    float routeSnapBlend = 0.85f;
    float matchFreshnessSec = 2.0f;  // 0.5 … 5
    float matchBlend = 0.75f;

    double DisplayLatitude() const { return _displayLat; }
    double DisplayLongitude() const { return _displayLon; }
    bool HasDisplayPosition() const { return _displayInitialized; }
    // The unsmoothed target computed now; false with (0, 0) before the first GPS position.
    bool TryGetMapTargetPosition(double& latitude, double& longitude) const;
    void SetMarkerColor(const Engine::Color& color);

    // The nearest point of the route. Segments that are certainly farther than `withinMeters` are
    // skipped, so the answer is exact whenever the nearest point lies within that distance.
    static NearestPoint NearestPointOnRoute(double latitude, double longitude,
                                            const std::vector<Core::GpsCoordinate>& waypoints,
                                            float withinMeters = std::numeric_limits<float>::max());

    bool IsShown() const;
    const Engine::Color& ActiveColor() const { return _activeColor; }
    const std::vector<RingInstance>& Rings() const { return _rings; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // What the target was worked out from; the same inputs give the same target.
    struct TargetInputs {
        double latitude = 0.0, longitude = 0.0;
        const Core::GpsCoordinate* route = nullptr;
        size_t routeSize = 0;
        float snapThreshold = 0.0f, snapBlend = 0.0f;
        bool operator==(const TargetInputs&) const = default;
    };

    // The route's segments that could hold the nearest point while the target stays within a few
    // metres of where they were gathered, each with its bound from there (`SegmentDistanceBound`).
    // A snap measures the last nearest, then only those that could still come nearer: the answer
    // is the full scan's whenever that lies within the snap threshold.
    struct SnapWindow {
        struct Segment {
            size_t index = 0;       // from route[index] to route[index + 1]
            double bound = 0.0;     // metres no point of it comes nearer to where they were gathered
            double cosStart = 1.0;  // cos(route[index].Latitude × π / 180)
        };
        std::vector<Core::GpsCoordinate> route;  // the points they were gathered from
        double latitude = 0.0, longitude = 0.0;  // where
        double cosLatitude = 1.0;                // |cos| of that latitude
        float withinMeters = 0.0f;
        std::vector<Segment> segments;
        size_t likeliest = 0;  // in `segments`: the last snap's nearest
        bool gathered = false;
    };

    void BuildVisuals();
    void Show();
    void PlaceOnMap();  // before a frame is drawn
    void ComputeMapTargetPosition(double& latitude, double& longitude) const;
    bool SnapToRoute(double latitude, double longitude, const std::vector<Core::GpsCoordinate>& route,
                     Core::GpsCoordinate& nearest) const;
    void GatherSnapWindow(double latitude, double longitude, const std::vector<Core::GpsCoordinate>& route) const;
    void OnLocationUpdated(double latitude, double longitude);
    void OnMatchedPositionUpdated(double latitude, double longitude);
    void OnMapInitialized();
    void OnPhaseChanged(Core::RunPhase phase);
    void OnStateChanged(Core::GameState state);
    void OnRunStarted(Core::RunSession& session);

    Engine::Renderer* _coreRenderer = nullptr;
    Engine::Renderer* _highlightRenderer = nullptr;
    std::shared_ptr<Engine::Material> _coreMat, _highlightMat;
    Engine::Color _activeColor;
    std::vector<RingInstance> _rings;
    double _lat = 0.0, _lon = 0.0;
    bool _hasPosition = false;
    double _matchedLat = 0.0, _matchedLon = 0.0;
    bool _hasMatchedPosition = false;
    float _matchReceivedTime = std::numeric_limits<float>::lowest();
    double _displayLat = 0.0, _displayLon = 0.0;
    bool _displayInitialized = false;
    GlideShare _glide;
    mutable TargetInputs _targetInputs;
    mutable double _targetLat = 0.0, _targetLon = 0.0;
    mutable bool _haveTarget = false;
    mutable SnapWindow _snapWindow;

    Engine::Subscription _beforeDraw;
    Engine::Subscription _locationReady, _locationUpdated, _matched, _mapInitialized, _phaseChanged, _stateChanged,
        _runStarted;
};

}  // namespace Orvanta::Map
