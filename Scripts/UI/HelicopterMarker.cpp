/*
 * Keeps a search circle and its helicopter in step with a moving map. Show stores the circle in
 * latitude, longitude and metres and arms the entry flight; LateUpdate converts the centre to
 * world space and moves the helicopter, and BuildMeshes, subscribed to the before-draw event while
 * the component is enabled, rewrites the meshes. Both return early unless the marker is shown, the
 * map exists and the parts made in Awake are alive. The rebuild methods share one pair of scratch
 * arrays, so each mesh is finished through SetMesh before the next is begun.
 */
#include "Scripts/UI/HelicopterMarker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Text/Format.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/UI/PoliceHelicopterVisual.h"

namespace Orvanta::UI {

namespace {

// Fast at first, slow at the end: halfway through the time, t = 0.5 gives 1 - 0.125 = 0.875 of the
// way.
constexpr float EaseOutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

// 360 / 64 = 5.625 degrees between neighbouring rim points.
constexpr double BearingStep = 360.0 / HelicopterMarker::GeodesicSegments;

// A map already marked for destruction counts as gone, even though its pointer can still be read.
bool MapExists(const Engine::Ref<Engine::TileMap>& map) {
    const Engine::TileMap* m = map.Get();
    return m != nullptr && !m->IsDestroyRequested();
}

}  // namespace

// --- creation ----------------------------------------------------------------------

void HelicopterMarker::Awake() {
    if (Engine::GameObject* heli = heliTransform.Get()) {
        auto* visual = heli->GetComponent<PoliceHelicopterVisual>();
        if (visual == nullptr) visual = &heli->AddComponent<PoliceHelicopterVisual>();
        visual->Initialize();
        heli->SetActive(false);
    }
    CreateRadiusDisc();
}

void HelicopterMarker::CreateRadiusDisc() {
    _fill = CreateGeodesicMeshChild("HelicopterRadiusFill", radiusFillColor, radiusFillColor.a);
    _fill.material->name = "HelicopterRadiusFillMat";
    // The border takes its opacity from radiusBorderGlowAlpha, not from its colour.
    _border = CreateGeodesicMeshChild("HelicopterRadiusBorder", radiusBorderColor, radiusBorderGlowAlpha);
    _sweep = CreateGeodesicMeshChild("HelicopterRadarSweep", radarSweepColor, radarSweepColor.a);
    _rangeRings.clear();
    // The number of rings is fixed here; fractions changed later move existing rings but add none.
    for (size_t i = 0; i < radarRangeRingFractions.size(); ++i) {
        const std::string name = Engine::FormatInvariant("HelicopterRadarRing{0}", static_cast<int>(i));
        _rangeRings.push_back(CreateGeodesicMeshChild(name.c_str(), radarRangeRingColor, radarRangeRingColor.a));
    }
}

HelicopterMarker::Part HelicopterMarker::CreateGeodesicMeshChild(const char* name, const Engine::Color& color,
                                                                 float alpha) {
    Engine::GameObject& object = Engine::GameObject::Create(name);
    object.transform().SetPosition(glm::vec3(0.0f));
    object.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    object.transform().SetLocalScale(glm::vec3(1.0f));
    Part part;
    part.object = &object;
    part.filter = &object.AddComponent<Engine::MeshFilter>();
    part.filter->SetMesh(std::make_shared<Engine::Mesh>(std::string(name) + "Mesh"));
    part.renderer = &object.AddComponent<Engine::MeshRenderer>();
    part.material = Map::CreateAdditiveMaterial(color, "HelicopterRadiusBorderMat");
    // Without culling the flat meshes show from both sides, so the winding of their triangles does
    // not decide whether they are seen.
    part.material->cull = Engine::CullMode::Off;
    Map::SetMaterialColor(*part.material, {color.r, color.g, color.b, alpha});
    part.renderer->SetSharedMaterial(part.material);
    // Parts start invisible with an empty mesh; Show switches the renderers on.
    part.renderer->SetEnabled(false);
    return part;
}

void HelicopterMarker::OnDestroy() {
    // The disc's parts stand at the top of the scene; they go with their marker.
    for (const Part* part : {&_fill, &_border, &_sweep})
        if (Engine::GameObject* object = part->object.Get()) Engine::Destroy(object);
    for (const Part& ring : _rangeRings)
        if (Engine::GameObject* object = ring.object.Get()) Engine::Destroy(object);
}

// The raw renderer and filter pointers in a Part are valid while its object lives, so this check
// has to come before they are used.
bool HelicopterMarker::PartsAlive() const {
    if (!_fill.object || !_border.object || !_sweep.object) return false;
    return std::ranges::all_of(_rangeRings, [](const Part& ring) { return static_cast<bool>(ring.object); });
}

// --- what the search asks ----------------------------------------------------------

void HelicopterMarker::Show(double latitude, double longitude, float radiusMeters, float entryFlightSeconds) {
    _entering = true;
    _visible = true;
    _targetLat = latitude;
    _targetLon = longitude;
    // The lower bounds keep the circle from collapsing and keep LateUpdate from dividing by zero
    // when the flight time is 0.
    _radiusMeters = std::max(1.0f, radiusMeters);
    _entryDuration = std::max(0.01f, entryFlightSeconds);
    _entryElapsed = 0.0f;
    // The start point needs the centre in world space, so LateUpdate picks it on its first pass
    // after this call. Calling Show again in mid-flight restarts the flight from a new point.
    _haveEntryStart = false;
    if (Engine::GameObject* heli = heliTransform.Get()) heli->SetActive(true);
    SetDiscRenderersEnabled(true);
}

void HelicopterMarker::Hide() {
    // Hiding in mid-flight ends the entry without raising OnArrived.
    _entering = false;
    _visible = false;
    _jamPaused = false;
    if (Engine::GameObject* heli = heliTransform.Get()) heli->SetActive(false);
    SetDiscRenderersEnabled(false);
}

void HelicopterMarker::SetDiscRenderersEnabled(bool enabled) {
    if (!PartsAlive()) return;
    for (const Part* part : {&_fill, &_border, &_sweep}) part->renderer->SetEnabled(enabled);
    for (const Part& ring : _rangeRings) ring.renderer->SetEnabled(enabled);
}

void HelicopterMarker::SetJamPaused(bool paused) {
    // The angle is taken on the change to paused, so repeated calls with true keep the first one.
    // On release the beam continues from where the clock puts it, not from the frozen angle.
    if (paused && !_jamPaused) _frozenSweepAngle = SweepBearingAt(Engine::Time::time());
    _jamPaused = paused;
}

// Wraps the turned angle into one revolution: at 0.55 revolutions per second, 2 s gives 396
// degrees, less one full turn = 36. Using floor also brings negative angles into range, and the
// clamp catches rounding at the ends.
float HelicopterMarker::SweepBearingAt(float time) const {
    const float a = time * radarRevolutionsPerSecond * 360.0f;
    return std::clamp(a - 360.0f * std::floor(a / 360.0f), 0.0f, 360.0f);
}

float HelicopterMarker::GeodesicDistanceFromCenterMeters(double latitude, double longitude) const {
    return static_cast<float>(Routing::RoutePolyline::HaversineMeters(_targetLat, _targetLon, latitude, longitude));
}

bool HelicopterMarker::IsWorldPositionOutside(double latitude, double longitude) const {
    if (!_visible) return false;
    return _radiusMeters <= GeodesicDistanceFromCenterMeters(latitude, longitude);
}

// --- every frame -------------------------------------------------------------------

void HelicopterMarker::OnEnable() {
    _beforeDraw = Engine::Graphics::beforeDraw().Subscribe(this, &HelicopterMarker::BuildMeshes);
}

void HelicopterMarker::OnDisable() { _beforeDraw.Reset(); }

void HelicopterMarker::LateUpdate() {
    if (!_visible || !MapExists(map) || !PartsAlive()) return;
    const float s = map->WorldRelativeScale();
    // Refreshed before the helicopter check, so DiscCenterWorld follows the map even when no
    // helicopter is set.
    _discCenterWorld = Map::GpsToWorld(*map, _targetLat, _targetLon, yOffset + s * markerLiftMeters);

    Engine::GameObject* heli = heliTransform.Get();
    if (heli == nullptr) return;
    heli->transform().SetLocalScale(glm::vec3(s * heliSizeMeters));
    if (!_haveEntryStart) {
        _entryStartWorld = ComputeOffscreenStart(_discCenterWorld);
        _haveEntryStart = true;
    }
    // During a jam _entryElapsed stands still, so an unfinished entry does not raise OnArrived
    // until the pause is over.
    if (!_entering || _jamPaused) {
        heli->transform().SetPosition(_discCenterWorld);
        return;
    }
    _entryElapsed += Engine::Time::deltaTime();
    const float t = std::clamp(_entryElapsed / _entryDuration, 0.0f, 1.0f);
    const float e = std::clamp(EaseOutCubic(t), 0.0f, 1.0f);
    // The start stays a fixed world point while the end is this frame's centre, so the flight
    // still lands on the centre if the map moves under it.
    heli->transform().SetPosition(_entryStartWorld + (_discCenterWorld - _entryStartWorld) * e);
    if (t >= 1.0f) {
        // Cleared before the event, so that a handler which calls Show again does not have its new
        // flight cancelled here.
        _entering = false;
        OnArrived.Invoke();
    }
}

void HelicopterMarker::BuildMeshes() {
    if (!_visible || !MapExists(map) || !PartsAlive()) return;
    const float s = map->WorldRelativeScale();
    RebuildGeodesicFillMesh(*_fill.filter, _radiusMeters, yOffset + s * radiusFillLiftMeters);
    // With a radius of 100 and a width of 6 the band runs from 94 to 100 m. The inner edge stops
    // at 1 m, so at the smallest radius the band has no width.
    RebuildGeodesicRingMesh(*_border.filter, _borderInnerRim, std::max(1.0f, _radiusMeters - radiusBorderWidthMeters),
                            _borderOuterRim, _radiusMeters, yOffset + s * radiusBorderLiftMeters);
    const float bearing = _jamPaused ? _frozenSweepAngle : SweepBearingAt(Engine::Time::time());
    RebuildRadarSweepMesh(*_sweep.filter, bearing, _radiusMeters, yOffset + s * radarSweepLiftMeters);
    const float halfWidth = std::max(0.5f, 0.25f * radiusBorderWidthMeters);
    // Two cached rims per ring, at 2k and 2k + 1. The resize comes before the loop because RimAt
    // hands out references into these elements.
    _rangeRingRims.resize(2 * _rangeRings.size());
    for (size_t k = 0; k < _rangeRings.size(); ++k) {
        // A ring whose fraction has been removed since Awake falls back to half the radius.
        const float f = std::clamp(k < radarRangeRingFractions.size() ? radarRangeRingFractions[k] : 0.5f, 0.0f, 1.0f);
        // For a 100 m circle, the fraction 0.33 and a border width of 6, the ring spans 33 ± 1.5
        // m.
        const float r = _radiusMeters * f;
        RebuildGeodesicRingMesh(*_rangeRings[k].filter, _rangeRingRims[2 * k], std::max(0.0f, r - halfWidth),
                                _rangeRingRims[2 * k + 1], r + halfWidth, yOffset + s * radarRangeRingLiftMeters);
    }
    // The meshes hold world points.
    for (const Part* part : {&_fill, &_border}) {
        part->object->transform().SetPosition(glm::vec3(0.0f));
        part->object->transform().SetLocalScale(glm::vec3(1.0f));
    }
}

// Picks a random point just beyond one of the four view edges, at the centre's depth, then gives
// it the centre's height so that the flight is level. Without a camera it starts 200 world units
// along +z.
glm::vec3 HelicopterMarker::ComputeOffscreenStart(const glm::vec3& centre) {
    if (!mapCamera) mapCamera = Engine::Camera::main();
    const Engine::Camera* camera = mapCamera.Get();
    if (camera == nullptr) return centre + glm::vec3(0.0f, 0.0f, 200.0f);
    const Engine::Transform& view = camera->transform();
    // Distance along the view direction rather than in a straight line, held to at least 1 so that
    // the point lies in front of the camera.
    const float depth = std::max(1.0f, glm::dot(centre - view.position(), view.forward()));
    Engine::Random& random = Engine::Random::Shared();
    const int side = random.Range(0, 4);
    const float u = random.value();
    const float m = offscreenMargin;
    // Viewport coordinates run from 0 to 1 inside the view: with a margin of 0.35, side 1 and u =
    // 0.5 give (0.5, 1.35), above the middle of the top edge.
    const glm::vec2 viewport = side == 0   ? glm::vec2(u, -m)
                               : side == 1 ? glm::vec2(u, 1.0f + m)
                               : side == 2 ? glm::vec2(-m, u)
                                           : glm::vec2(1.0f + m, u);
    const glm::vec3 world = camera->ViewportToWorldPoint({viewport.x, viewport.y, depth});
    return {world.x, centre.y, world.z};
}

// --- the geodesic meshes -----------------------------------------------------------

const std::vector<Core::GpsCoordinate>& HelicopterMarker::RimAt(Rim& rim, double distanceMeters) const {
    if (rim.latitude == _targetLat && rim.longitude == _targetLon && rim.distanceMeters == distanceMeters)
        return rim.points;
    rim.latitude = _targetLat;
    rim.longitude = _targetLon;
    rim.distanceMeters = distanceMeters;
    rim.points.resize(GeodesicSegments);
    for (int i = 0; i < GeodesicSegments; ++i)
        rim.points[i] = Routing::RoutePolyline::Destination(_targetLat, _targetLon, i * BearingStep, distanceMeters);
    return rim.points;
}

glm::vec3 HelicopterMarker::OnMap(const Core::GpsCoordinate& p, float y) const {
    return Map::GpsToWorld(*map, p.Latitude, p.Longitude, y);
}

// Not cached, because the beam's bearing changes from frame to frame.
glm::vec3 HelicopterMarker::RimPoint(double bearingDegrees, double distanceMeters, float y) const {
    return OnMap(Routing::RoutePolyline::Destination(_targetLat, _targetLon, bearingDegrees, distanceMeters), y);
}

void HelicopterMarker::RebuildGeodesicFillMesh(Engine::MeshFilter& filter, float radiusMeters, float y) {
    const std::vector<Core::GpsCoordinate>& rim = RimAt(_fillRim, radiusMeters);
    std::vector<glm::vec3>& vertices = _scratchVertices;
    vertices.clear();
    vertices.push_back(Map::GpsToWorld(*map, _targetLat, _targetLon, y));
    for (const Core::GpsCoordinate& p : rim) vertices.push_back(OnMap(p, y));
    std::vector<int>& triangles = _scratchTriangles;
    triangles.clear();
    // Vertex 0 is the centre and rim point i is vertex i + 1, so i = 0 gives the triangle (0, 2,
    // 1) and i = 62 gives (0, 64, 63).
    for (int i = 0; i < GeodesicSegments - 1; ++i) triangles.insert(triangles.end(), {0, i + 2, i + 1});
    // Closes the fan from the last rim point back to the first, with the same winding.
    triangles.insert(triangles.end(), {0, 1, GeodesicSegments});
    SetMesh(*filter.mesh());
}

void HelicopterMarker::RebuildGeodesicRingMesh(Engine::MeshFilter& filter, Rim& innerRim, float innerMeters,
                                               Rim& outerRim, float outerMeters, float y) {
    // The two rims must be different objects, since both references are read together below.
    const std::vector<Core::GpsCoordinate>& inner = RimAt(innerRim, innerMeters);
    const std::vector<Core::GpsCoordinate>& outer = RimAt(outerRim, outerMeters);
    std::vector<glm::vec3>& vertices = _scratchVertices;
    vertices.clear();
    for (int i = 0; i < GeodesicSegments; ++i) {
        vertices.push_back(OnMap(inner[i], y));
        vertices.push_back(OnMap(outer[i], y));
    }
    std::vector<int>& triangles = _scratchTriangles;
    triangles.clear();
    for (int i = 0; i < GeodesicSegments; ++i) {
        // Index of the next inner vertex, wrapping to 0 after the last segment. Inner points are
        // even and outer points odd: i = 0 gives (0, 2, 1) and (1, 2, 3), and i = 63 gives (126,
        // 0, 127) and (127, 0, 1).
        const int k = i == GeodesicSegments - 1 ? 0 : 2 * i + 2;
        triangles.insert(triangles.end(), {2 * i, k, 2 * i + 1, 2 * i + 1, k, k + 1});
    }
    SetMesh(*filter.mesh());
}

void HelicopterMarker::RebuildRadarSweepMesh(Engine::MeshFilter& filter, float bearing, float radiusMeters, float y) {
    // Half the beam's width, at least 0.5 degrees. The default 3 degrees at bearing 36 gives a
    // wedge from 34.5 to 37.5.
    const double h = std::max(0.5, static_cast<double>(radarSweepDegrees) / 2.0);
    _scratchVertices.assign({Map::GpsToWorld(*map, _targetLat, _targetLon, y), RimPoint(bearing - h, radiusMeters, y),
                             RimPoint(bearing + h, radiusMeters, y)});
    _scratchTriangles.assign({0, 1, 2});
    SetMesh(*filter.mesh());
}

// The scratch arrays into the mesh, copied into its own arrays: rebuilt every drawn frame, the
// meshes allocate nothing once their arrays have grown. The old triangles go first, so that they
// never name vertices the new array lacks.
void HelicopterMarker::SetMesh(Engine::Mesh& mesh) {
    mesh.SetTriangles(std::span<const int>());
    mesh.SetVertices(std::span<const glm::vec3>(_scratchVertices));
    mesh.SetTriangles(std::span<const int>(_scratchTriangles));
    // Normals derive from the vertices and triangles, so this comes last.
    mesh.RecalculateNormals();
}

}  // namespace Orvanta::UI
