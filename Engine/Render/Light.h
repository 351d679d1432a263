#pragma once
// Light and RenderSettings: the scene's lighting, for the lit shader.
//
// The first active and enabled directional light lights the scene (along its transform's
// forward); point and spot lights are recorded but do not light anything. No shadows.
// RenderSettings holds the flat ambient colour that every lit surface receives.

#include "Engine/Core/Component.h"
#include "Engine/Render/Color.h"

namespace Engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;

    void OnEnable() override;
    void OnDisable() override;
};

enum class AmbientMode { Flat };

struct RenderSettings {
    static inline AmbientMode ambientMode = AmbientMode::Flat;
    static constexpr Color DefaultAmbientLight{0.21f, 0.23f, 0.26f, 1.0f};
    static inline Color ambientLight = DefaultAmbientLight;
};

}  // namespace Engine
