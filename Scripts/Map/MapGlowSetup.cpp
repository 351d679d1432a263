/*
 * Sets up light, cameras and bloom in one pass at Start, with no later updates, so changing a
 * field afterwards has no effect. The light and camera steps each have their own switch, while the
 * bloom volume is always created. The new objects are made through this component's game object,
 * and the ambient colour goes into render settings shared by the whole scene.
 */
#include "Scripts/Map/MapGlowSetup.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Volume.h"

namespace Orvanta::Map {

void MapGlowSetup::Start() {
    if (ensureDirectionalLight) {
        Engine::Light* first = Engine::FindFirstObjectByType<Engine::Light>();
        if (first == nullptr || first->type != Engine::LightType::Directional) {
            Engine::GameObject& lightObject = Engine::GameObject::Create("SceneDirectionalLight", &gameObject());
            // Turned about z, then x, then y (world axes): pitch down, then the compass heading.
            const glm::vec3 r = glm::radians(lightRotation);
            // Quaternion products act from right to left, so the factors must keep this order. The
            // default (50, 45, 0) pitches by 50 degrees, then turns by 45 about the vertical.
            lightObject.transform().SetRotation(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                                glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                                glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
            auto& light = lightObject.AddComponent<Engine::Light>();
            light.type = Engine::LightType::Directional;
            light.intensity = lightIntensity;
            light.color = lightColor;
            light.shadows = Engine::LightShadows::None;
            // Ambient light changes only together with a created light; otherwise the scene keeps
            // its own.
            Engine::RenderSettings::ambientMode = Engine::AmbientMode::Flat;
            Engine::RenderSettings::ambientLight = ambientColor;
        }
    }

    if (patchMainCamera) {
        // Covers every camera the search returns, not just the main one; cameras created later are
        // not touched.
        for (Engine::Camera* camera : Engine::FindObjectsByType<Engine::Camera>()) {
            camera->allowHDR = true;
            camera->renderPostProcessing = true;
        }
    }

    Engine::GameObject& volumeObject = Engine::GameObject::Create("GlobalBloomVolume", &gameObject());
    auto& volume = volumeObject.AddComponent<Engine::Volume>();
    volume.isGlobal = true;
    volume.priority = 10.0f;
    auto profile = std::make_shared<Engine::VolumeProfile>();
    profile->name = "GlowProfile";
    // The reference points into the heap-allocated profile, which stays where it is when the
    // shared pointer is moved into the volume below.
    Engine::Bloom& bloom = profile->AddBloom();
    bloom.threshold.Override(bloomThreshold);
    bloom.intensity.Override(bloomIntensity);
    bloom.scatter.Override(bloomScatter);
    bloom.tint.Override(bloomTint);
    bloom.highQualityFiltering.Override(highQualityFiltering);
    volume.profile = std::move(profile);
}

}  // namespace Orvanta::Map
