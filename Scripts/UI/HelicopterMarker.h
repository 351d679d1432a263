#pragma once
// HelicopterMarker: the helicopter search on the map — a helicopter that flies in from just
// outside the view to the centre of the search circle and hovers there, and the circle itself:
// a faint fill, a glowing border, a turning radar beam and faint range rings.
//
// The circle is a true ground circle: every rim point is the great-circle destination from the
// centre at the radius, so what is drawn as inside is what `IsWorldPositionOutside` calls inside
// (up to the chords between the 64 rim points). The meshes hold world points and are rebuilt
// right before each frame that is drawn while shown, so they follow the map as it moves; the rim
// points' latitudes and longitudes are worked out once per circle, not once per frame.
//
// Driven by the helicopter search: `Show`, `Hide`, `SetJamPaused`; `OnArrived` tells it when the
// entry flight has ended. A jam freezes the beam and holds the helicopter at the centre.

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Color.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Engine {
class Material;
class Mesh;
class MeshFilter;
class Renderer;
}  // namespace Engine

namespace Orvanta::UI {

class HelicopterMarker : public Engine::Component {
public:
    static constexpr int GeodesicSegments = 64;

    // Editor-set fields.
    Engine::Ref<Engine::TileMap> map;
    Engine::Ref<Engine::Camera> mapCamera;          // the scene's main camera when unset
    Engine::Ref<Engine::GameObject> heliTransform;  // authored with a footprint of one world unit
    float heliSizeMeters = 10.0f;
    float yOffset = 0.0f;
    float markerLiftMeters = 3.0f;
    Engine::Color radiusFillColor{0.2f, 0.45f, 1.0f, 0.08f};
    float radiusFillLiftMeters = 0.04f;
    Engine::Color radiusBorderColor{0.3f, 0.7f, 2.5f, 1.0f};  // its alpha is not used
    float radiusBorderWidthMeters = 6.0f;
    float radiusBorderGlowAlpha = 0.55f;
    float radiusBorderLiftMeters = 0.06f;
    Engine::Color radarSweepColor{0.25f, 0.95f, 2.2f, 0.9f};
    float radarSweepDegrees = 3.0f;
    float radarRevolutionsPerSecond = 0.55f;
    float radarSweepLiftMeters = 0.08f;
    std::vector<float> radarRangeRingFractions{0.33f, 0.66f};
    Engine::Color radarRangeRingColor{0.25f, 0.75f, 1.8f, 0.18f};
    float radarRangeRingLiftMeters = 0.05f;
    float offscreenMargin = 0.35f;  // viewport units outside the view where the entry flight starts

    void Show(double latitude, double longitude, float radiusMeters, float entryFlightSeconds);
    void Hide();
    void SetJamPaused(bool paused);
    // False while hidden; a position exactly on the rim is outside.
    bool IsWorldPositionOutside(double latitude, double longitude) const;
    float GeodesicDistanceFromCenterMeters(double latitude, double longitude) const;
    bool IsDiscVisible() const { return _visible; }
    glm::vec3 DiscCenterWorld() const { return _discCenterWorld; }

    // Raised once per Show, on the frame the entry flight ends.
    Engine::Event<> OnArrived;

    // For tests and the screenshots: what is shown and where.
    bool IsEntering() const { return _entering; }
    bool IsJamPaused() const { return _jamPaused; }
    float RadiusMeters() const { return _radiusMeters; }
    // The beam's bearing at `time` (degrees, clockwise from north seen from above).
    float SweepBearingAt(float time) const;
    struct Part {
        Engine::Ref<Engine::GameObject> object;  // the renderer and filter live while it does
        Engine::Renderer* renderer = nullptr;
        Engine::MeshFilter* filter = nullptr;
        std::shared_ptr<Engine::Material> material;
    };
    const Part& Fill() const { return _fill; }
    const Part& Border() const { return _border; }
    const Part& Sweep() const { return _sweep; }
    const std::vector<Part>& RangeRings() const { return _rangeRings; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CreateRadiusDisc();
    Part CreateGeodesicMeshChild(const char* name, const Engine::Color& color, float alpha);
    void SetDiscRenderersEnabled(bool enabled);
    bool PartsAlive() const;
    glm::vec3 ComputeOffscreenStart(const glm::vec3& centre);
    // The rim's latitudes and longitudes at one distance from the centre, every 360/64 degrees,
    // kept while the centre and the distance stay.
    struct Rim {
        double latitude = 0.0, longitude = 0.0, distanceMeters = -1.0;
        std::vector<Core::GpsCoordinate> points;
    };
    const std::vector<Core::GpsCoordinate>& RimAt(Rim& rim, double distanceMeters) const;
    // The rim point at a bearing and distance from the centre, on the map at height y.
    glm::vec3 RimPoint(double bearingDegrees, double distanceMeters, float y) const;
    glm::vec3 OnMap(const Core::GpsCoordinate& p, float y) const;
    void BuildMeshes();  // before a frame is drawn
    void RebuildGeodesicFillMesh(Engine::MeshFilter& filter, float radiusMeters, float y);
    void RebuildGeodesicRingMesh(Engine::MeshFilter& filter, Rim& inner, float innerMeters, Rim& outer,
                                 float outerMeters, float y);
    void RebuildRadarSweepMesh(Engine::MeshFilter& filter, float bearing, float radiusMeters, float y);

    double _targetLat = 0.0, _targetLon = 0.0;
    float _radiusMeters = 1.0f;
    float _entryDuration = 0.01f;
    float _entryElapsed = 0.0f;
    bool _entering = false;
    bool _visible = false;
    bool _haveEntryStart = false;
    bool _jamPaused = false;
    float _frozenSweepAngle = 0.0f;
    glm::vec3 _entryStartWorld{0.0f};
    glm::vec3 _discCenterWorld{0.0f};
    Part _fill, _border, _sweep;
    std::vector<Part> _rangeRings;
    Rim _fillRim, _borderInnerRim, _borderOuterRim;
    std::vector<Rim> _rangeRingRims;          // inner and outer rim of each range ring
    std::vector<glm::vec3> _scratchVertices;  // a mesh's arrays while it is rebuilt
    std::vector<int> _scratchTriangles;
    void SetMesh(Engine::Mesh& mesh);
    Engine::Subscription _beforeDraw;
};

}  // namespace Orvanta::UI
