/*
 * Keeps a child image and its material in step with the public settings. OnEnable records the
 * host, EnsureFxObject finds or builds the child and the material, and Apply writes the shader
 * values, works out the shape's size from the child's rectangle and decides whether the image is
 * drawn. Until the image and the material exist, Apply returns at once, so setters called before
 * the first enable just store their values. OnDisable stops the pre-render updates, and OnDestroy
 * takes the material off the child.
 */
#include "Scripts/UI/UIGlowBorderFx.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Shader.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutElement.h"

namespace Orvanta::UI {

namespace {

// The shader's property identifiers, resolved once per process before the first use.
struct PropertyIds {
    int GlowEnabled = Engine::Shader::PropertyToID("_GlowEnabled");
    int BorderEnabled = Engine::Shader::PropertyToID("_BorderEnabled");
    int GlowColor = Engine::Shader::PropertyToID("_GlowColor");
    int BorderColor = Engine::Shader::PropertyToID("_BorderColor");
    int OuterSize = Engine::Shader::PropertyToID("_OuterSize");
    int ShapeSize = Engine::Shader::PropertyToID("_ShapeSize");
    int ShapeOffset = Engine::Shader::PropertyToID("_ShapeOffset");
    int CornerRadius = Engine::Shader::PropertyToID("_CornerRadius");
    int GlowBlur = Engine::Shader::PropertyToID("_GlowBlur");
    int GlowSpread = Engine::Shader::PropertyToID("_GlowSpread");
    int GlowPower = Engine::Shader::PropertyToID("_GlowPower");
    int InnerFeather = Engine::Shader::PropertyToID("_InnerFeather");
    int GlowInnerOverlap = Engine::Shader::PropertyToID("_GlowInnerOverlap");
    int BorderWidth = Engine::Shader::PropertyToID("_BorderWidth");
    int BorderSoftness = Engine::Shader::PropertyToID("_BorderSoftness");
};

// The function-local static puts the lookups off until the first Apply that has a material,
// instead of running them at program start.
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

// Returns the first match among direct children. One already queued for destruction is passed
// over, so the caller builds a new child instead of adopting one about to vanish.
Engine::GameObject* FindDirectChild(Engine::GameObject& parent, const char* name) {
    for (const auto& child : parent.children())
        if (!child->IsDestroyRequested() && child->name() == name) return child.get();
    return nullptr;
}

}  // namespace

void UIGlowBorderFx::SetVisible(bool value) {
    visible = value;
    Apply();
}

void UIGlowBorderFx::SetGlowEnabled(bool value) {
    useGlow = value;
    Apply();
}

void UIGlowBorderFx::SetBorderEnabled(bool value) {
    useBorder = value;
    Apply();
}

void UIGlowBorderFx::SetGlowColor(const Engine::Color& value) {
    glowColor = value;
    Apply();
}

void UIGlowBorderFx::SetBorderColor(const Engine::Color& value) {
    borderColor = value;
    Apply();
}

void UIGlowBorderFx::SetColors(const Engine::Color& glow, const Engine::Color& border) {
    glowColor = glow;
    borderColor = border;
    Apply();
}

void UIGlowBorderFx::SetCornerRadius(float value) {
    cornerRadius = std::max(0.0f, value);
    Apply();
}

void UIGlowBorderFx::SetGlowPadding(glm::vec2 value) {
    glowPadding = value;
    // Must come before Apply, which subtracts the padding from the child's current size. For a
    // host 100 wide going from padding 40 to 20, a child still 180 wide would give a shape of 140.
    EnsureFxObject();
    Apply();
}

void UIGlowBorderFx::SetShapeSizeOffset(glm::vec2 value) {
    shapeSizeOffset = value;
    Apply();
}

void UIGlowBorderFx::SetShapePositionOffset(glm::vec2 value) {
    shapePositionOffset = value;
    Apply();
}

// Changes the fields alone; the material receives the clamped values with the next Apply. Padding
// and the two shape offsets are left as they are, and the offsets may be negative.
void UIGlowBorderFx::ClampSettings() {
    cornerRadius = std::max(0.0f, cornerRadius);
    glowBlur = std::max(0.0f, glowBlur);
    glowSpread = std::max(0.0f, glowSpread);
    glowInnerOverlap = std::max(0.0f, glowInnerOverlap);
    borderWidth = std::max(0.0f, borderWidth);
    glowPower = std::max(0.001f, glowPower);
    innerFeather = std::max(0.001f, innerFeather);
    borderSoftness = std::max(0.001f, borderSoftness);
}

void UIGlowBorderFx::EnsureFxObject() {
    // Null until OnEnable has run, so an earlier call does nothing.
    Engine::RectTransform* host = _runtime.host;
    if (!host) return;

    // Looking up by name makes repeated calls reuse the child. It also lets an instantiated copy,
    // whose run-time state starts empty, adopt a child already below it.
    Engine::GameObject* fx = FindDirectChild(gameObject(), FxObjectName);
    if (!fx) {
        fx = &Engine::GameObject::Create(FxObjectName, &gameObject(), Engine::TransformKind::Rect);
        fx->AddComponent<Engine::Image>();
    }
    Engine::RectTransform* rect = fx->rectTransform();
    Engine::Image* image = fx->GetComponent<Engine::Image>();
    _runtime.image = image;
    auto* layout = fx->GetComponent<Engine::LayoutElement>();
    if (!layout) layout = &fx->AddComponent<Engine::LayoutElement>();
    layout->SetIgnoreLayout(true);
    if (!rect || !image) return;

    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    // With the anchors stretched over the host, the size delta is the excess over the host's size:
    // a 200 by 100 host with padding 40 gets a 280 by 180 child, and the centred pivot spreads the
    // excess evenly.
    rect->SetSizeDelta(2.0f * glowPadding);
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    rect->SetLocalScale(glm::vec3(1.0f));
    // The sibling order is set here and not in Apply, so a change of renderBehindContent takes
    // effect at the next EnsureFxObject.
    if (renderBehindContent)
        rect->SetAsFirstSibling();
    else
        rect->SetAsLastSibling();
    image->SetRaycastTarget(false);

    // Made once per component and not shared, since colours and sizes differ from element to
    // element. If the shader is not found the material stays null, Apply does nothing, and the
    // next call tries again.
    if (!_runtime.material) {
        Engine::Shader* shader = shaderAsset ? shaderAsset : Engine::Shader::Find(ShaderName);
        if (!shader) {
            Engine::Log::Error("[UIGlowBorderFx] Shader 'UI/Rounded Rect Selected FX' not found.");
            return;
        }
        _runtime.material = std::make_shared<Engine::Material>(shader);
        _runtime.material->name = std::string(ShaderName) + " (" + gameObject().name() + ")";
    }
    image->SetMaterial(_runtime.material);
}

void UIGlowBorderFx::Apply() {
    Engine::Image* image = _runtime.image.Get();
    Engine::Material* material = _runtime.material.get();
    if (!image || !material) return;

    const PropertyIds& id = Ids();
    material->SetFloat(id.GlowEnabled, useGlow ? 1.0f : 0.0f);
    material->SetFloat(id.BorderEnabled, useBorder ? 1.0f : 0.0f);
    material->SetColor(id.GlowColor, glowColor);
    material->SetColor(id.BorderColor, borderColor);
    material->SetFloat(id.CornerRadius, cornerRadius);
    material->SetFloat(id.GlowBlur, glowBlur);
    material->SetFloat(id.GlowSpread, glowSpread);
    material->SetFloat(id.GlowPower, glowPower);
    material->SetFloat(id.InnerFeather, innerFeather);
    material->SetFloat(id.GlowInnerOverlap, glowInnerOverlap);
    material->SetFloat(id.BorderWidth, borderWidth);
    material->SetFloat(id.BorderSoftness, borderSoftness);

    Engine::RectTransform* rect = image->rectTransform();
    if (!rect) return;
    const glm::vec2 outer = rect->rect().size();
    // Takes the padding off again to get the host's size: 280 - 2 * 40 = 200.
    const float w = outer.x - 2.0f * glowPadding.x;
    const float h = outer.y - 2.0f * glowPadding.y;
    const bool hostHasSize = w > 0.0f && h > 0.0f;
    // A glow and a border that are both fully transparent draw nothing; the quad (often the whole
    // screen, for a flash at rest) is not drawn at all then.
    const bool shows = (useGlow && glowColor.a > 0.0f) || (useBorder && borderColor.a > 0.0f);
    // A host without a size yet, or one smaller than nothing, hides the image and leaves the size
    // values unwritten; a later Apply shows it once the size is positive.
    image->SetEnabled(hostHasSize && visible && shows);
    if (!hostHasSize) return;

    // A strongly negative size offset stops at 1 unit instead of turning the shape inside out.
    const glm::vec2 shape(std::max(w + shapeSizeOffset.x, 1.0f), std::max(h + shapeSizeOffset.y, 1.0f));
    // The outer size sent to the shader is at least 2 units larger than the shape: a 200 wide host
    // with no padding and no offset sends 202, with padding 40 it sends 280.
    const glm::vec2 quad(std::max(outer.x, shape.x + 2.0f), std::max(outer.y, shape.y + 2.0f));
    material->SetVector(id.OuterSize, {quad.x, quad.y, 0.0f, 0.0f});
    material->SetVector(id.ShapeSize, {shape.x, shape.y, 0.0f, 0.0f});
    material->SetVector(id.ShapeOffset, {shapePositionOffset.x, shapePositionOffset.y, 0.0f, 0.0f});
    image->SetMaterialDirty();
}

void UIGlowBorderFx::OnEnable() {
    // The order matters: EnsureFxObject needs the host, and Apply needs the image and material
    // that EnsureFxObject provides.
    _runtime.host = rectTransform();
    EnsureFxObject();
    Apply();
    // Remove-then-add never subscribes twice.
    Engine::Canvas::willRenderCanvases().Remove(this, &UIGlowBorderFx::Apply);
    Engine::Canvas::willRenderCanvases().Add(this, &UIGlowBorderFx::Apply);
}

void UIGlowBorderFx::OnDisable() {
    // If the hook stayed, the next pre-render Apply could switch the image back on.
    Engine::Canvas::willRenderCanvases().Remove(this, &UIGlowBorderFx::Apply);
    if (Engine::Image* image = _runtime.image.Get()) image->SetEnabled(false);
}

// The comparison with this component's own material leaves the image alone if it has been given
// another one since.
void UIGlowBorderFx::OnDestroy() {
    // NOTE: the child outlives the component; it must not draw on with a material that is gone
    // (a graphic without one falls back to a plain white fill).
    if (Engine::Image* image = _runtime.image.Get(); image && image->material() == _runtime.material) {
        image->SetEnabled(false);
        image->SetMaterial(nullptr);
    }
    _runtime.material.reset();
}

// Apply is enough here, because the anchors already stretch the child with the host and just the
// shader's sizes have to follow.
void UIGlowBorderFx::OnRectTransformDimensionsChange() { Apply(); }

}  // namespace Orvanta::UI
