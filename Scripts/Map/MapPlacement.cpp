/*
 * Converts between latitude/longitude and world positions by way of Web-Mercator metres measured
 * from the map's centre, and builds the flat meshes, objects and materials that markers use. The
 * free conversion functions read a fresh MapFrame on each call and hand the work to it, so a
 * caller holding its own frame gets the same result for the same centre and scale. Ring objects
 * are put together in layers: a mesh, then an object that carries it, then a material on its
 * renderer. No state is kept here between calls.
 */
#include "Scripts/Map/MapPlacement.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Text/Format.h"
#include "Scripts/Routing/RoutePolyline.h"

namespace Orvanta::Map {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// The result may be null; both material builders test for that and fall back to the sprite shader.
Engine::Shader* UnlitShader() { return Engine::Shader::Find("Render/Unlit"); }
Engine::Shader* SpriteShader() { return Engine::Shader::Find("Render/Sprite"); }

Engine::GameObject& CreateMeshObject(const std::string& name, Engine::GameObject* parent,
                                     std::shared_ptr<Engine::Mesh> mesh) {
    Engine::GameObject& object = Engine::GameObject::Create(name, parent);
    Engine::Transform& t = object.transform();
    t.SetLocalPosition(glm::vec3(0.0f));
    // glm::quat takes w first, so this is the identity rotation.
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalScale(glm::vec3(1.0f));
    object.AddComponent<Engine::MeshFilter>().sharedMesh = std::move(mesh);
    object.AddComponent<Engine::MeshRenderer>();
    return object;
}

}  // namespace

bool IsMapReady(const Engine::Ref<Engine::TileMap>& map) {
    const Engine::TileMap* m = map.Get();
    // The null test comes first because the other two go through the pointer. A map already marked
    // for destruction counts as not ready even while its object can still be reached.
    return m != nullptr && !m->IsDestroyRequested() && m->IsInitialized();
}

MapFrame MapFrame::Of(const Engine::TileMap& map) { return {map.CenterMercator(), map.WorldRelativeScale()}; }

glm::vec3 MapFrame::GpsToWorld(double latitude, double longitude, float y) const {
    const Engine::MercatorMeters m = Engine::TileMap::LatLonToMercator({latitude, longitude});
    // Subtracts in double and narrows only the scaled difference. Mercator coordinates run to
    // about 20 million metres, where neighbouring floats lie 2 m apart, so narrowing earlier would
    // make markers jitter. A point 100 m east of the centre at scale 0.5 lands at x = 50.
    return {static_cast<float>((m.x - centre.x) * scale), y, static_cast<float>((m.y - centre.y) * scale)};
}

Core::GpsCoordinate MapFrame::WorldToLatLon(float x, float z) const {
    // The inverse of GpsToWorld, so the scale must not be zero: x = 50 at scale 0.5 is 100 m east
    // of the centre. The height plays no part.
    const Engine::LatLon p = Engine::TileMap::MercatorToLatLon({centre.x + x / scale, centre.y + z / scale});
    return {p.latitude, p.longitude};
}

glm::vec3 GpsToWorld(const Engine::TileMap& map, double latitude, double longitude, float y) {
    return MapFrame::Of(map).GpsToWorld(latitude, longitude, y);
}

Core::GpsCoordinate WorldToLatLon(const Engine::TileMap& map, float x, float z) {
    return MapFrame::Of(map).WorldToLatLon(x, z);
}

void ChangeView(Engine::TileMap& map, double latitude, double longitude, float zoom) {
    map.SetView({latitude, longitude}, zoom);
}

double HaversineMeters(double lat1, double lon1, double lat2, double lon2) {
    return Routing::RoutePolyline::HaversineMeters(lat1, lon1, lat2, lon2);
}

std::shared_ptr<Engine::Mesh> CreateCircleMesh(int segments, std::string name) {
    auto mesh = std::make_shared<Engine::Mesh>(std::move(name));
    // Fewer than three rim points enclose no area; the minimum also keeps the division by n below
    // valid.
    const int n = std::max(segments, 3);
    std::vector<glm::vec3> vertices(n + 1);
    std::vector<glm::vec2> uv(n + 1);
    vertices[0] = glm::vec3(0.0f);
    uv[0] = glm::vec2(0.5f);
    for (int i = 0; i < n; ++i) {
        // Each angle is computed from i rather than summed up, so rounding does not build up
        // around the rim.
        const double theta = i * TwoPi / n;
        const float c = static_cast<float>(std::cos(theta)), s = static_cast<float>(std::sin(theta));
        vertices[i + 1] = {0.5f * c, 0.0f, 0.5f * s};
        uv[i + 1] = {0.5f + 0.5f * c, 0.5f + 0.5f * s};
    }
    std::vector<int> triangles;
    triangles.reserve(3 * n);
    for (int i = 0; i < n; ++i) {
        // Vertex 0 is the centre and the rim is 1 … n, so the last wedge wraps to 1, not 0. With n
        // = 4 the triangles are (0,2,1), (0,3,2), (0,4,3) and (0,1,4).
        const int next = i == n - 1 ? 1 : i + 2;
        // The further rim vertex comes before the nearer one, which makes the cross product of the
        // edges point to +y. Swapping them would turn the disc face down.
        triangles.insert(triangles.end(), {0, next, i + 1});
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    // Normals are derived from the positions and triangles, so both must be set first.
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Engine::Mesh> CreateRingMesh(int segments, float innerFraction, std::string name) {
    auto mesh = std::make_shared<Engine::Mesh>(std::move(name));
    const int n = std::max(segments, 3);
    // The cap leaves a band at least 5% of the radius wide; at 1 the two edges would coincide and
    // the triangles would have no area.
    const float f = std::clamp(innerFraction, 0.0f, 0.95f);
    std::vector<glm::vec3> vertices(2 * n);
    std::vector<glm::vec2> uv(2 * n);
    for (int i = 0; i < n; ++i) {
        const double theta = i * TwoPi / n;
        const float c = static_cast<float>(std::cos(theta)), s = static_cast<float>(std::sin(theta));
        // Inner and outer vertices alternate: 2i is the inner and 2i + 1 the outer one at the same
        // angle. The triangle indices below rely on this layout.
        vertices[2 * i] = {0.5f * f * c, 0.0f, 0.5f * f * s};
        vertices[2 * i + 1] = {0.5f * c, 0.0f, 0.5f * s};
        uv[2 * i] = {0.5f + 0.5f * f * c, 0.5f + 0.5f * f * s};
        uv[2 * i + 1] = {0.5f + 0.5f * c, 0.5f + 0.5f * s};
    }
    std::vector<int> triangles;
    triangles.reserve(6 * n);
    for (int i = 0; i < n; ++i) {
        // k is the inner vertex of the next spoke, wrapping to 0 at the end. With n = 3 the last
        // step joins vertices 4 and 5 to 0 and 1, as (4,0,5) and (5,0,1).
        const int k = i == n - 1 ? 0 : 2 * i + 2;
        triangles.insert(triangles.end(), {2 * i, k, 2 * i + 1, 2 * i + 1, k, k + 1});
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

Engine::GameObject& CreateCircleObject(const std::string& name, Engine::GameObject* parent, int segments,
                                       std::string meshName) {
    return CreateMeshObject(name, parent, CreateCircleMesh(segments, std::move(meshName)));
}

Engine::GameObject& CreateRingObject(const std::string& name, Engine::GameObject* parent, float innerFraction,
                                     int segments, std::string meshName) {
    return CreateMeshObject(name, parent, CreateRingMesh(segments, innerFraction, std::move(meshName)));
}

std::vector<GlowRing> CreateGlowRings(int count, const std::string& nameFormat, Engine::GameObject* parent,
                                      float innerFraction, const Engine::Color& color, const std::string& materialName,
                                      const std::string& meshName) {
    constexpr int Segments = 48;
    std::vector<GlowRing> rings;
    for (int i = 0; i < count; ++i) {
        GlowRing ring;
        // The rings differ in phase, so each needs an alpha of its own; a shared material would
        // make them all fade together.
        ring.Mat = CreateAdditiveMaterial(color, materialName);
        Engine::GameObject& object =
            CreateRingObject(Engine::FormatInvariant(nameFormat, i), parent, innerFraction, Segments, meshName);
        // T and R are plain pointers into the object and do not keep it alive; only the material
        // is shared ownership.
        ring.T = &object.transform();
        ring.R = object.GetComponent<Engine::MeshRenderer>();
        ring.R->SetSharedMaterial(ring.Mat);
        ring.R->SetEnabled(false);
        // Spreads the rings evenly over one pulse: four rings get 0, 0.25, 0.5 and 0.75. A count
        // of zero or less skips the loop, so there is no division by zero.
        ring.Phase = static_cast<float>(i) / static_cast<float>(count);
        rings.push_back(std::move(ring));
    }
    return rings;
}

float PulsePhase(float offset, float time, float period) {
    // The period must not be zero. Offset 0.75 at time 3 with period 2 gives x = 2.25 and so phase
    // 0.25; because floor rounds down, x = -0.25 gives 0.75.
    const float x = offset + time / period;
    return std::clamp(x - std::floor(x), 0.0f, 1.0f);
}

void SetMaterialColor(Engine::Material& material, const Engine::Color& color) {
    material.SetColor("_BaseColor", color);
    material.SetColor("_Color", color);
}

std::shared_ptr<Engine::Material> CreateOpaqueMaterial(const Engine::Color& color, std::string name,
                                                       const std::string& warningPrefix) {
    if (Engine::Shader* unlit = UnlitShader()) {
        auto material = std::make_shared<Engine::Material>(unlit);
        material->name = std::move(name);
        SetMaterialColor(*material, color);
        return material;
    }
    auto material = std::make_shared<Engine::Material>(SpriteShader());
    // The prefix is joined to the message as it stands, so any separator has to be part of it.
    if (!warningPrefix.empty()) {
        Engine::Log::Warning(warningPrefix + "Unlit shader not found; using the default sprite shader instead.");
        material->SetColor(color);
        return material;
    }
    material->name = std::move(name);
    SetMaterialColor(*material, color);
    return material;
}

void MakeAdditive(Engine::Material& material) {
    material.EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
    // The first pair gives source × alpha + destination: 0.8 at alpha 0.5 over 0.3 becomes 0.7.
    // The second pair leaves the destination's alpha untouched.
    material.SetBlend(Engine::BlendFactor::SrcAlpha, Engine::BlendFactor::One, Engine::BlendFactor::Zero,
                      Engine::BlendFactor::One);
    // Without depth writes, overlapping glows do not hide one another and their light adds up.
    material.depthWrite = false;
    material.SetRenderQueue(Engine::RenderQueue::Transparent);
}

std::shared_ptr<Engine::Material> CreateAdditiveMaterial(const Engine::Color& color, std::string name) {
    Engine::Shader* shader = UnlitShader();
    auto material = std::make_shared<Engine::Material>(shader ? shader : SpriteShader());
    material->name = std::move(name);
    MakeAdditive(*material);
    // The alpha passed in is dropped, so a new material adds no light until its owner raises it.
    SetMaterialColor(*material, {color.r, color.g, color.b, 0.0f});
    return material;
}

}  // namespace Orvanta::Map
