#pragma once
// MapPlacement: the rules every map component shares — when the map counts as ready, how a
// latitude/longitude becomes a world point on the map and back, how the view moves, and the flat
// discs, rings and glowing materials the markers are built from.
//
// The map keeps its centre at the world origin (x east, y up, z north); a position lies at
// ((mx − cx) × s, y, (my − cy) × s) in Web-Mercator metres times the map's scale s. Sizes in metres
// are drawn as metres × s, with no latitude correction, exactly as the tiles grow.
//
// A component that places many points reads the centre and scale once a frame (`MapFrame::Of`)
// and converts each point with it.

#include <cmath>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Color.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Engine {
class GameObject;
class Material;
class Mesh;
class Renderer;
class Transform;
}  // namespace Engine

namespace Orvanta::Map {

// The map reference is set, its object exists, and the map reports itself initialised.
bool IsMapReady(const Engine::Ref<Engine::TileMap>& map);

// The map's centre and scale as read at one moment.
struct MapFrame {
    Engine::MercatorMeters centre;
    double scale = 1.0;  // world units per Web-Mercator metre

    static MapFrame Of(const Engine::TileMap& map);
    glm::vec3 GpsToWorld(double latitude, double longitude, float y) const;
    Core::GpsCoordinate WorldToLatLon(float x, float z) const;
};

glm::vec3 GpsToWorld(const Engine::TileMap& map, double latitude, double longitude, float y);
Core::GpsCoordinate WorldToLatLon(const Engine::TileMap& map, float x, float z);
// Moves the map's view to that centre and zoom.
void ChangeView(Engine::TileMap& map, double latitude, double longitude, float zoom);
// Great-circle distance in metres (Earth radius 6,371,000 m).
double HaversineMeters(double lat1, double lon1, double lat2, double lon2);

// A disc of diameter 1 in the x-z plane, facing up: a centre vertex and `segments` rim vertices.
std::shared_ptr<Engine::Mesh> CreateCircleMesh(int segments, std::string name);
// A ring of outer diameter 1 in the x-z plane, facing up; `innerFraction` (0 … 0.95) of its radius
// is hollow (0 gives a filled disc).
std::shared_ptr<Engine::Mesh> CreateRingMesh(int segments, float innerFraction, std::string name);

// A new child of `parent` at its origin, unrotated, scale 1, with the disc or ring and a mesh
// renderer; the caller assigns the material.
Engine::GameObject& CreateCircleObject(const std::string& name, Engine::GameObject* parent, int segments,
                                       std::string meshName);
Engine::GameObject& CreateRingObject(const std::string& name, Engine::GameObject* parent, float innerFraction,
                                     int segments, std::string meshName);

// One ring of a pulsing glow on the ground: its object, renderer, own additive material and phase.
struct GlowRing {
    Engine::Transform* T = nullptr;
    Engine::Renderer* R = nullptr;
    std::shared_ptr<Engine::Material> Mat;
    float Phase = 0.0f;  // ring index / ring count
};

// `count` rings of 48 segments under `parent`, named by `nameFormat` filled with the index, each
// with its own additive material in `color` (alpha 0) and its renderer off.
std::vector<GlowRing> CreateGlowRings(int count, const std::string& nameFormat, Engine::GameObject* parent,
                                      float innerFraction, const Engine::Color& color, const std::string& materialName,
                                      const std::string& meshName);

// How far an exponential glide at `speed` (1/s) gets in a step of `dt` seconds: 1 − e^(−speed × dt)
// of the way that remains. Remembers its last answer, as a steady frame step asks the same each frame.
class GlideShare {
public:
    double Of(float speed, float dt) {
        if (speed != _speed || dt != _dt) {
            _speed = speed;
            _dt = dt;
            _share = 1.0 - std::exp(-static_cast<double>(speed) * dt);
        }
        return _share;
    }

private:
    float _speed = std::numeric_limits<float>::quiet_NaN(), _dt = 0.0f;
    double _share = 0.0;
};

// Where a repeating pulse stands at `time`: frac(offset + time / period), in 0 … 1.
float PulsePhase(float offset, float time, float period);

// A flat, unlit, fully coloured opaque material; the colour (alpha included) goes to both colour
// properties. The unlit shader is used, else the default sprite shader: silently, or, with a
// `warningPrefix`, with a warning line and an unnamed sprite material.
std::shared_ptr<Engine::Material> CreateOpaqueMaterial(const Engine::Color& color, std::string name,
                                                       const std::string& warningPrefix = {});
// An additive, transparent material without depth writes, drawn after all opaque geometry. The
// colour's alpha starts at 0: the owner animates it, and the material adds colour × alpha.
std::shared_ptr<Engine::Material> CreateAdditiveMaterial(const Engine::Color& color, std::string name);
// The additive set-up on an existing material; its colour is kept as it is.
void MakeAdditive(Engine::Material& material);
// Sets both colour properties of a material.
void SetMaterialColor(Engine::Material& material, const Engine::Color& color);

}  // namespace Orvanta::Map
