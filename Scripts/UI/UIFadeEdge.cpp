/*
 * Builds one quad over the rectangle and leaves the fade to the interpolation of its vertex
 * colours. The setters only store a value and mark the vertices dirty, so the change appears when
 * OnPopulateMesh next runs.
 */
#include "Scripts/UI/UIFadeEdge.h"

#include "Engine/Core/RectTransform.h"

namespace Orvanta::UI {

void UIFadeEdge::SetDirection(Direction value) {
    _direction = value;
    SetVerticesDirty();
}

void UIFadeEdge::SetFadeToColor(const Engine::Color& value) {
    _fadeToColor = value;
    SetVerticesDirty();
}

void UIFadeEdge::OnEnable() {
    Graphic::OnEnable();
    SetRaycastTarget(false);
}

void UIFadeEdge::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    const Engine::RectTransform* rect = rectTransform();
    if (!rect) return;
    const Engine::Rect r = rect->rect();
    // Corners in order: top-left, top-right, bottom-right, bottom-left; which of them carry the
    // colour's alpha depends on the edge, the others are transparent.
    const bool full[4][4] = {
        {true, true, false, false},  // Top
        {false, false, true, true},  // Bottom
        {true, false, false, true},  // Left
        {false, true, true, false},  // Right
    };
    const glm::vec3 corners[4] = {
        {r.xMin(), r.yMax(), 0.0f}, {r.xMax(), r.yMax(), 0.0f}, {r.xMax(), r.yMin(), 0.0f}, {r.xMin(), r.yMin(), 0.0f}};
    const Engine::Color32 opaque = Engine::ToColor32(_fadeToColor);
    Engine::Color32 clear = opaque;
    // Only the alpha is cleared; keeping the other channels stops the fade from shifting towards
    // another colour.
    clear.a = 0;
    const int raw = static_cast<int>(_direction);
    // A value outside the enum falls back to Bottom, which keeps the table lookup below in range.
    const int edge = raw >= 0 && raw < 4 ? raw : static_cast<int>(Direction::Bottom);
    const glm::vec2 uv = FillUV({0.0f, 0.0f});
    // For Left, corners 0 and 3 get the full colour, so the fade runs from left to right.
    for (int i = 0; i < 4; ++i) vh.AddVert(corners[i], full[edge][i] ? opaque : clear, uv);
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(0, 2, 3);
}

}  // namespace Orvanta::UI
