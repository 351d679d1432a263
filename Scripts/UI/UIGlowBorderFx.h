#pragma once
// UIGlowBorderFx: a soft glow and a thin border around the rounded rectangle of the UI element
// that carries it (the heat meter's zone glow, the police lights, the vault flash, selected
// menu cards).
//
// It draws nothing itself: it keeps one child image named "__SelectedFX" that covers the host
// grown by `glowPadding` on every side (room for the glow to fade), gives it a material of the
// "UI/Rounded Rect Selected FX" shader and pushes its settings into that material. The child is
// left out of layout and of touch handling. At most one effect per element; the host is a
// canvas object.
//
// Every setter stores its value and runs Apply; callers that write the public fields directly
// call Apply themselves. While enabled, Apply also runs on every canvas pre-render hook, so
// size changes and direct writes show on the next draw. Disabling hides the child; the child
// and the material stay for the next enable. The material is this component's: it goes with it.

#include <glm/vec2.hpp>
#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Color.h"

namespace Engine {
class Image;
class Material;
class RectTransform;
class Shader;
}  // namespace Engine

namespace Orvanta::UI {

class UIGlowBorderFx : public Engine::Component {
public:
    static constexpr const char* FxObjectName = "__SelectedFX";
    static constexpr const char* ShaderName = "UI/Rounded Rect Selected FX";

    Engine::Shader* shaderAsset = nullptr;  // null: looked up by ShaderName
    bool visible = true;
    bool useGlow = true;
    bool useBorder = true;
    Engine::Color glowColor{1.0f, 0.42f, 0.21f, 0.38f};  // its alpha is the glow's strength
    Engine::Color borderColor{1.0f, 0.58f, 0.0f, 1.0f};
    float cornerRadius = 16.0f;  // canvas units
    float glowBlur = 5.5f;
    float glowSpread = 0.0f;
    float glowPower = 1.45f;
    float innerFeather = 4.22f;
    float glowInnerOverlap = 1.5f;
    float borderWidth = 0.2f;
    float borderSoftness = 1.0f;
    glm::vec2 glowPadding{40.0f, 40.0f};        // canvas units beyond the host, x left and right, y top and bottom
    bool renderBehindContent = false;           // true: first child (behind the host's children), else last
    glm::vec2 shapeSizeOffset{0.0f, 0.0f};      // added to the host's size (negative insets the shape)
    glm::vec2 shapePositionOffset{0.0f, 0.0f};  // moves the shape from the host's centre

    void SetVisible(bool value);
    void SetGlowEnabled(bool value);
    void SetBorderEnabled(bool value);
    void SetGlowColor(const Engine::Color& value);
    void SetBorderColor(const Engine::Color& value);
    void SetColors(const Engine::Color& glow, const Engine::Color& border);  // one Apply
    void SetCornerRadius(float value);                                       // negative: 0
    void SetGlowPadding(glm::vec2 value);                                    // lays the child out again
    void SetShapeSizeOffset(glm::vec2 value);
    void SetShapePositionOffset(glm::vec2 value);
    const Engine::Color& GlowColor() const { return glowColor; }
    const Engine::Color& BorderColor() const { return borderColor; }

    // Pushes the settings into the material and shows or hides the child. Allocates nothing.
    void Apply();
    // Finds or creates the child, stretches it over the host and gives it the material.
    void EnsureFxObject();
    // Clamps the shader settings to the ranges the shader accepts (after an edit of the fields).
    void ClampSettings();

    // The child's image and the runtime material (null until made).
    Engine::Image* FxImage() const { return _runtime.image.Get(); }
    const std::shared_ptr<Engine::Material>& RuntimeMaterial() const { return _runtime.material; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;

private:
    // Run-time state belongs to the instance that made it: a copy (Instantiate) starts without.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;
        Engine::RectTransform* host = nullptr;
        Engine::Ref<Engine::Image> image;
        std::shared_ptr<Engine::Material> material;
    };
    Runtime _runtime;
};

}  // namespace Orvanta::UI
