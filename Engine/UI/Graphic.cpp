/*
 * Holds a graphic's colour, material, tint fade and cached mesh, and rebuilds the mesh when mesh()
 * is called after a dirty mark. Without a material, texture and fill UVs both come from the shared
 * glyph atlas; setting one changes both. The tint is worked out from the clock when read and
 * leaves the mesh alone.
 */
#include "Engine/UI/Graphic.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/GlyphAtlas.h"
#include "Engine/UI/LayoutRebuilder.h"

namespace Engine {

void Graphic::SetColor(const Color& value) {
    if (value == _color) return;
    _color = value;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    SetMaterialDirty();
    SetVerticesDirty();  // plain fills change their UVs with it
}

std::shared_ptr<Texture2D> Graphic::mainTexture() const { return _material ? nullptr : GlyphAtlas::Shared().texture(); }

glm::vec2 Graphic::FillUV(glm::vec2 uv) const { return _material ? uv : GlyphAtlas::Shared().whiteUV(); }

void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rt, _layoutRoot);
}

Canvas* Graphic::canvas() const { return Canvas::FindCanvasFor(gameObject()); }

Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool useAlpha) {
    Color to = target;
    // Read before the fade fields are overwritten: a new fade starts from the tint reached so far,
    // so interrupting one causes no jump.
    const Color now = currentTint();
    if (!useAlpha) to.a = now.a;
    _tintFrom = now;
    _tintTo = to;
    _tintStart = Time::realtimeSinceStartup();
    _tintDuration = std::max(duration, 0.0f);
}

Color Graphic::currentTint() const {
    // Also keeps the division below from dividing by zero.
    if (_tintDuration <= 0.0f) return _tintTo;
    const float t = std::clamp((Time::realtimeSinceStartup() - _tintStart) / _tintDuration, 0.0f, 1.0f);
    // Halfway from 1 to 0.5 this gives 1 + (0.5 - 1) * 0.5 = 0.75.
    return _tintFrom + (_tintTo + _tintFrom * -1.0f) * t;
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    // Testing in local space makes rotated and scaled rectangles work.
    const glm::vec3 local = rt->InverseTransformPoint(glm::vec3(screenPoint, 0.0f));
    return rt->rect().Contains(glm::vec2(local));
}

const VertexHelper& Graphic::mesh() {
    // Comes before the test so that an override can mark the mesh dirty for this very call.
    CheckDirty();
    if (_verticesDirty) {
        // Lowered first, so a mark raised while the mesh is being filled survives to the next
        // call.
        _verticesDirty = false;
        _mesh.Clear();
        OnPopulateMesh(_mesh);
    }
    return _mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = ToColor32(_color);
    const UIVertex quad[4] = {{{r.xMin(), r.yMin(), 0}, c, FillUV({0, 0})},
                              {{r.xMin(), r.yMax(), 0}, c, FillUV({0, 1})},
                              {{r.xMax(), r.yMax(), 0}, c, FillUV({1, 1})},
                              {{r.xMax(), r.yMin(), 0}, c, FillUV({1, 0})}};
    vh.AddQuad(quad);
}

void Graphic::OnEnable() { SetAllDirty(); }
void Graphic::OnDisable() { SetLayoutDirty(); }

}  // namespace Engine
