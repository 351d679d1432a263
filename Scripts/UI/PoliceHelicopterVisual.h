#pragma once
// PoliceHelicopterVisual: makes an imported helicopter model look right on the dark map without
// editing the asset — hides the lights, cameras and ground plane a modelling tool exports with a
// scene, turns the materials into lit ones with sensible colours (black untextured parts light
// grey, glass tinted and see-through, nothing fully metallic, which renders near-black here),
// gives the main and tail rotors a pivot at the centre of their geometry and spins them, and
// slowly turns the whole helicopter while it is shown.
//
// Prepared once, by whichever comes first: its own Awake or the helicopter marker's.

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"

namespace Engine {
class Material;
class Shader;
}  // namespace Engine

namespace Orvanta::UI {

class PoliceHelicopterVisual : public Engine::Component {
public:
    static constexpr const char* LitShaderName = "Render/Lit";

    // Editor-set fields.
    std::string mainRotorName = "Main rotor";  // part of the node's name, any case
    std::string tailRotorName = "Tail";
    float mainRotorRpm = 240.0f;
    float tailRotorRpm = 900.0f;
    glm::vec3 mainRotorAxis{0.0f, 1.0f, 0.0f};  // in the hub's own frame
    glm::vec3 tailRotorAxis{1.0f, 0.0f, 0.0f};
    bool enableBodyIdleRotation = true;
    float bodyYawDegreesPerSecond = 8.0f;
    float bodyMetallic = 0.25f;  // converted materials' metallic, and the cap for lit ones
    float bodySmoothness = 0.45f;
    bool hideBlenderExportNodes = true;

    void Initialize();
    bool IsReady() const { return _ready; }
    Engine::GameObject* MainHub() const { return _mainHub.Get(); }
    Engine::GameObject* TailHub() const { return _tailHub.Get(); }

    // A lit replacement for `source`, or null when `source` stays as it is (its metallic capped).
    std::shared_ptr<Engine::Material> BuildLitMaterial(Engine::Material& source, Engine::Shader& lit) const;

    void Awake() override;
    void Update() override;

private:
    void HideExportNodes();
    void FixMaterials();
    void SetupRotors();
    Engine::GameObject* FindChild(const std::string& namePart, const Engine::GameObject* excluded) const;
    Engine::GameObject* CreateRotorHub(Engine::GameObject* rotor);

    Engine::Ref<Engine::GameObject> _mainHub;
    Engine::Ref<Engine::GameObject> _tailHub;
    bool _ready = false;
};

}  // namespace Orvanta::UI
