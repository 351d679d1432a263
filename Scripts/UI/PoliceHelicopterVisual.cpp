/*
 * Prepares an imported helicopter model once, then animates it every frame. Initialize hides
 * leftover scene nodes, swaps materials for lit ones and wraps the rotors in pivot hubs, and only
 * then sets the ready flag that Update waits for. The material pass works slot by slot:
 * BuildLitMaterial either returns a new material for the slot or null to keep the source. The
 * rotor pass hands its two hubs to Update, which skips a hub that is null, so a model without a
 * matching rotor still gets its materials and body turn.
 */
#include "Scripts/UI/PoliceHelicopterVisual.h"

#include <algorithm>
#include <array>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture2D.h"

namespace Orvanta::UI {

namespace {

// Where an imported material may keep its albedo texture, in the order they are tried: the lit
// shader's base map, the legacy main texture, the glTF import's base-colour texture (plain and
// RGBA variant), a base-colour map and a diffuse map.
constexpr std::array<std::string_view, 6> AlbedoProperties{
    "_BaseMap", "_MainTex", "_BaseColorTexture", "_BaseColorTexture_RGBA", "_BaseColorMap", "_DiffuseMap"};

// Lower-cases byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return Lower(text).find(Lower(part)) != std::string::npos;
}

float MaxRgb(const Engine::Color& c) { return std::max({c.r, c.g, c.b}); }

// Every node below `root` (the root excluded), inactive ones included, depth first.
void ForEachDescendant(Engine::GameObject& root, const std::function<bool(Engine::GameObject&)>& visit) {
    for (const auto& child : root.children()) {
        if (!visit(*child)) return;
        ForEachDescendant(*child, visit);
    }
}

// A property can exist without a texture assigned, so the search goes on to the next name until
// one yields a texture. The material's own main texture is the last resort, and the result may
// still be null.
std::shared_ptr<Engine::Texture2D> ExtractAlbedo(const Engine::Material& material) {
    for (std::string_view property : AlbedoProperties) {
        if (!material.HasProperty(property)) continue;
        if (auto texture = material.GetTexture(property)) return texture;
    }
    return material.mainTexture();
}

// White is the neutral fallback: multiplied with a texture it leaves the texture's colours as they
// are.
Engine::Color ExtractBaseColor(const Engine::Material& material) {
    if (material.HasProperty("_BaseColor")) return material.GetColor("_BaseColor");
    if (material.HasProperty("_Color")) return material.GetColor("_Color");
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace

void PoliceHelicopterVisual::Awake() { Initialize(); }

// Callable from several places, since every call after the first returns at once. The flag is set
// last, so Update can't spin hubs that don't exist yet.
void PoliceHelicopterVisual::Initialize() {
    if (_ready) return;
    if (hideBlenderExportNodes) HideExportNodes();
    FixMaterials();
    SetupRotors();
    _ready = true;
}

void PoliceHelicopterVisual::HideExportNodes() {
    // Names must match in full, apart from case: "camera" is switched off, "Camera.001" stays. The
    // visitor returns true for every node so that the walk covers the whole tree.
    ForEachDescendant(gameObject(), [](Engine::GameObject& node) {
        const std::string& name = node.name();
        if (EqualsIgnoringCase(name, "Light") || EqualsIgnoringCase(name, "Camera") ||
            EqualsIgnoringCase(name, "Plane"))
            node.SetActive(false);
        return true;
    });
}

void PoliceHelicopterVisual::FixMaterials() {
    Engine::Shader* lit = Engine::Shader::Find(LitShaderName);
    // Without the lit shader only this step is skipped; Initialize still goes on to the rotors.
    if (lit == nullptr) {
        Engine::Log::Warning(std::string("[PoliceHelicopterVisual] The lit shader ") + LitShaderName +
                             " was not found; the materials are left unchanged.");
        return;
    }
    for (Engine::Renderer* renderer : gameObject().GetComponentsInChildren<Engine::Renderer>(true)) {
        // Works on a local copy of the slot list. Empty slots stay in place, so the other
        // materials keep their index, and the renderer is only written to when at least one slot
        // changed.
        std::vector<std::shared_ptr<Engine::Material>> materials = renderer->materials();
        bool replaced = false;
        for (std::shared_ptr<Engine::Material>& material : materials) {
            if (!material) continue;
            if (std::shared_ptr<Engine::Material> lit_ = BuildLitMaterial(*material, *lit)) {
                material = std::move(lit_);
                replaced = true;
            }
        }
        if (replaced) renderer->SetMaterials(std::move(materials));
    }
}

std::shared_ptr<Engine::Material> PoliceHelicopterVisual::BuildLitMaterial(Engine::Material& source,
                                                                           Engine::Shader& lit) const {
    // Compares by prefix, so a shader whose name extends the lit shader's name also counts as lit.
    // A lit material without a base map doesn't take the early return and is rebuilt below.
    const bool usesLit = source.shader() != nullptr && source.shader()->name().starts_with(lit.name());
    if (usesLit && source.HasProperty("_BaseMap") && source.GetTexture("_BaseMap")) {
        // Changes the source itself, so everything sharing that material sees the cap. With
        // bodyMetallic at 0.25, a metallic of 1.0 drops to 0.25 while 0.1 stays 0.1.
        if (source.HasProperty("_Metallic"))
            source.SetFloat("_Metallic", std::min(source.GetFloat("_Metallic"), bodyMetallic));
        return nullptr;
    }
    const std::shared_ptr<Engine::Texture2D> albedo = ExtractAlbedo(source);
    Engine::Color color = ExtractBaseColor(source);
    // Glass is recognised by the material's name alone. It is decided before the grey replacement,
    // which leaves glass out.
    const bool glass = ContainsIgnoringCase(source.name, "glass");
    // Black untextured parts would vanish on the night map: they turn light grey.
    if (!albedo && MaxRgb(color) < 0.05f && !glass) color = {0.75f, 0.75f, 0.78f, 1.0f};

    auto material = std::make_shared<Engine::Material>(&lit);
    material->name = source.name;
    if (albedo) {
        material->SetTexture("_BaseMap", albedo);
        // A black tint would hide the texture.
        if (MaxRgb(color) < 0.05f) color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    material->SetColor("_BaseColor", color);
    if (!glass) {
        material->SetFloat("_Metallic", bodyMetallic);
        material->SetFloat("_Smoothness", bodySmoothness);
        return material;
    }
    material->SetFloat("_Metallic", 0.0f);
    material->SetFloat("_Smoothness", 0.85f);
    // Overrides the colour set above, so glass gets this pale blue whatever its source colour was.
    // An alpha of 0.35 mixes 35% glass with 65% of what is behind it.
    material->SetColor("_BaseColor", {0.55f, 0.7f, 0.85f, 0.35f});
    material->EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
    material->SetBlend(Engine::BlendFactor::SrcAlpha, Engine::BlendFactor::OneMinusSrcAlpha, Engine::BlendFactor::One,
                       Engine::BlendFactor::OneMinusSrcAlpha);
    // Glass that wrote depth would hide transparent surfaces drawn after it that lie behind it.
    // The transparent queue draws it after the opaque parts it has to blend with.
    material->depthWrite = false;
    material->SetRenderQueue(Engine::RenderQueue::Transparent);
    return material;
}

void PoliceHelicopterVisual::SetupRotors() {
    Engine::GameObject* main = CreateRotorHub(FindChild(mainRotorName, nullptr));
    _mainHub = main;
    // The tail search leaves the main hub out, so a hub whose name holds the tail part is never
    // taken for the tail rotor.
    _tailHub = CreateRotorHub(FindChild(tailRotorName, main));
}

Engine::GameObject* PoliceHelicopterVisual::FindChild(const std::string& namePart,
                                                      const Engine::GameObject* excluded) const {
    // An empty string is found in every name, so without this check an unset field would match an
    // arbitrary node.
    if (namePart.empty()) return nullptr;
    Engine::GameObject* found = nullptr;
    ForEachDescendant(const_cast<Engine::GameObject&>(gameObject()), [&](Engine::GameObject& node) {
        if (&node != excluded && ContainsIgnoringCase(node.name(), namePart)) found = &node;
        return found == nullptr;
    });
    return found;
}

// Returns the node Update should spin. A rotor without a mesh has no bounds to centre on, so it is
// returned itself and turns about its own origin.
Engine::GameObject* PoliceHelicopterVisual::CreateRotorHub(Engine::GameObject* rotor) {
    if (rotor == nullptr) return nullptr;
    const auto* filter = rotor->GetComponent<Engine::MeshFilter>();
    if (filter == nullptr || !filter->sharedMesh) return rotor;
    // The bounds centre is in mesh space and is taken to world space here. For an unrotated,
    // unscaled rotor at the origin with bounds centred at (0, 2, 0), the hub lands at (0, 2, 0).
    const glm::vec3 pivot = rotor->transform().TransformPoint(filter->sharedMesh->bounds().center);
    Engine::GameObject& hub = Engine::GameObject::Create(rotor->name() + "_Hub", rotor->parent());
    hub.transform().SetPosition(pivot);
    hub.transform().SetRotation(rotor->transform().rotation());
    // The rotor is attached only after the hub has its final pose; moving the hub afterwards would
    // drag the rotor along.
    rotor->SetParent(&hub, true);
    return &hub;
}

void PoliceHelicopterVisual::Update() {
    if (!_ready) return;
    const float dt = Engine::Time::deltaTime();
    const auto spin = [dt](Engine::GameObject* hub, const glm::vec3& axis, float rpm) {
        if (hub == nullptr || glm::dot(axis, axis) <= 0.0f) return;
        const float length = glm::length(axis);
        if (length < 0.00001f) return;  // too short to give a direction: the zero axis
        Engine::Transform& t = hub->transform();
        // One turn per minute is 6 degrees per second, so 240 rpm gives 1440 degrees per second,
        // or 24 degrees in a 1/60 s frame. Multiplying on the right turns about the hub's own
        // axis, and the division gives angleAxis the unit vector it needs.
        t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(rpm * 6.0f * dt), axis / length));
    };
    spin(_mainHub.Get(), mainRotorAxis, mainRotorRpm);
    spin(_tailHub.Get(), tailRotorAxis, tailRotorRpm);
    if (enableBodyIdleRotation && bodyYawDegreesPerSecond != 0.0f) {
        Engine::Transform& t = transform();
        // Multiplying on the left turns about the world's vertical, even when the model is tilted.
        // At 8 degrees per second a full turn takes 45 seconds.
        t.SetRotation(glm::angleAxis(glm::radians(bodyYawDegreesPerSecond * dt), glm::vec3(0.0f, 1.0f, 0.0f)) *
                      t.rotation());
    }
}

}  // namespace Orvanta::UI
