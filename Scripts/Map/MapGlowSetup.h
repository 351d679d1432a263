#pragma once
// MapGlowSetup: the map scene's look, set once at start — a directional light with a flat ambient
// colour when the scene has none (lit models on the map would turn black in shadow), HDR and
// post-processing on the cameras, and one global bloom volume that makes the HDR colours of the
// markers, routes and rings glow. Nothing is undone when the component goes away.

#include <glm/vec3.hpp>

#include "Engine/Core/Component.h"
#include "Engine/Render/Color.h"

namespace Orvanta::Map {

class MapGlowSetup : public Engine::Component {
public:
    float bloomThreshold = 0.9f;  // 0 … 2: emissive colours above 1 always glow
    float bloomIntensity = 1.4f;  // 0 … 5
    float bloomScatter = 0.65f;   // 0 tight … 1 wide halo
    Engine::Color bloomTint{1.0f, 1.0f, 1.0f, 1.0f};
    bool highQualityFiltering = true;
    bool ensureDirectionalLight = true;
    glm::vec3 lightRotation{50.0f, 45.0f, 0.0f};  // Euler angles of a created light, degrees
    float lightIntensity = 1.0f;                  // 0 … 3
    Engine::Color lightColor{1.0f, 0.96f, 0.88f, 1.0f};
    Engine::Color ambientColor{0.15f, 0.15f, 0.18f, 1.0f};
    bool patchMainCamera = true;

    void Start() override;
};

}  // namespace Orvanta::Map
