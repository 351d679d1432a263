/*
 * Draws a connector as coloured quads in the graphic's own local space. LateUpdate compares both
 * endpoints and the target's state with the values of the last check that found a change, and
 * marks the vertices dirty when they differ. OnPopulateMesh then reads positions and state afresh,
 * picks the colours and passes one or three segments to AddBand, which appends the glow and the
 * line.
 */
#include "Scripts/UI/UIConnection.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Transform.h"
#include "Engine/UI/VertexHelper.h"
#include "Scripts/UI/SkillTreeNodeView.h"

namespace Orvanta::UI {

namespace {

using NodeState = SkillTreeNodeView::NodeState;

// Compared with squared lengths, so 0.01 stands for a segment 0.1 units long; anything shorter is
// dropped.
constexpr float MinLengthSquared = 0.01f;
constexpr float SameColorEpsilon = 1e-10f;
constexpr float UnmovedEpsilon = 1e-10f;

float DistanceSquared(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

float ColorDifferenceSquared(const Engine::Color& a, const Engine::Color& b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

Engine::Color WithAlpha(Engine::Color c, float alpha) {
    c.a = alpha;
    return c;
}

void AddVertex(Engine::VertexHelper& vh, glm::vec2 p, const Engine::Color& color) {
    vh.AddVert({p.x, p.y, 0.0f}, Engine::ToColor32(color), {0.0f, 0.0f});
}

// Quad (i, j, k, l) as the triangles (i, j, k) and (i, k, l).
void AddQuad(Engine::VertexHelper& vh, int i, int j, int k, int l) {
    vh.AddTriangle(i, j, k);
    vh.AddTriangle(i, k, l);
}

}  // namespace

// Marks the mesh dirty at once because LateUpdate returns early when a node is missing: passing
// null must still lead to a rebuild, which clears the old line.
void UIConnection::SetEndpoints(SkillTreeNodeView* from, SkillTreeNodeView* target) {
    _from = from;
    _targetNode = target;
    _cachedState = -1;
    SetVerticesDirty();
}

void UIConnection::ApplyBranchColors(const Engine::Color& outer, const Engine::Color& inner,
                                     const Engine::Color& glow) {
    _lineOuter = outer;
    _lineInner = inner;
    _glowColor = glow;
    SetVerticesDirty();
}

void UIConnection::OnEnable() {
    Graphic::OnEnable();
    SetRaycastTarget(false);
    _cachedState = -1;
}

// Positions are relative to this graphic, so moving a common parent, as scrolling does, leaves
// them practically unchanged and costs no rebuild.
glm::vec2 UIConnection::LocalPosition(const SkillTreeNodeView& view) const {
    const glm::vec3 local = transform().InverseTransformPoint(view.transform().position());
    return {local.x, local.y};
}

void UIConnection::LateUpdate() {
    SkillTreeNodeView* from = _from.Get();
    SkillTreeNodeView* to = _targetNode.Get();
    if (!from || !to) return;
    const glm::vec2 a = LocalPosition(*from);
    const glm::vec2 b = LocalPosition(*to);
    const int state = static_cast<int>(to->CurrentState());
    if (DistanceSquared(a, _cachedFrom) < UnmovedEpsilon && DistanceSquared(b, _cachedTo) < UnmovedEpsilon &&
        state == _cachedState)
        return;
    // The cache moves on only when a change is found, so drifts too small to count add up against
    // the stored position until they pass the threshold.
    _cachedFrom = a;
    _cachedTo = b;
    _cachedState = state;
    SetVerticesDirty();
}

void UIConnection::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    SkillTreeNodeView* from = _from.Get();
    SkillTreeNodeView* to = _targetNode.Get();
    if (!from || !to) return;
    const glm::vec2 a = LocalPosition(*from);
    const glm::vec2 b = LocalPosition(*to);
    if (DistanceSquared(a, b) < MinLengthSquared) return;

    const NodeState state = to->CurrentState();
    const bool active = state == NodeState::Active;
    const Engine::Color inner = active ? _lineInner : _inactiveInner;
    const Engine::Color outer = active ? _lineOuter : _inactiveOuter;
    // A target that is neither Active nor Inactive gets the glow while its line keeps the inactive
    // colours.
    const bool glow = state != NodeState::Inactive && _glowWidth > 0.0f && _glowColor.a > 0.0f;
    if (_lane == 0.0f) {
        AddBand(vh, a, b, glow, inner, outer);
        return;
    }
    // Up (or down), across, down (or up): the middle band reaches over the corners by half the
    // line's width, so that they are closed.
    const float toward = a.x <= b.x ? 1.0f : -1.0f;
    // With a = (0, 0), b = (100, 0), lane 40, lane start 10 and thickness 3, the bands run (10, 0)
    // to (10, 40), (8.5, 40) to (101.5, 40) and (100, 40) to (100, 0).
    const glm::vec2 rise = a + glm::vec2{toward * _laneStart, 0.0f};
    const glm::vec2 lift{0.0f, _lane};
    const glm::vec2 across{toward * _thickness / 2.0f, 0.0f};
    AddBand(vh, rise, rise + lift, glow, inner, outer);
    AddBand(vh, rise + lift - across, b + lift + across, glow, inner, outer);
    AddBand(vh, b + lift, b, glow, inner, outer);
}

void UIConnection::AddBand(Engine::VertexHelper& vh, glm::vec2 a, glm::vec2 b, bool glow, const Engine::Color& inner,
                           const Engine::Color& outer) const {
    // Besides skipping invisible bands, this keeps the division by the length below away from
    // zero.
    if (DistanceSquared(a, b) < MinLengthSquared) return;
    const glm::vec2 d = (b - a) / std::sqrt(DistanceSquared(a, b));
    const glm::vec2 n{-d.y, d.x};
    const float h = _thickness / 2.0f;

    if (glow) {
        const float g = std::clamp(_glowColor.a * _glowPower, 0.0f, 1.0f);
        const float r = h + _glowWidth;
        // Same red, green and blue as the peak, so only the opacity changes across the fade.
        const Engine::Color clear = WithAlpha(_glowColor, 0.0f);
        const Engine::Color peak = WithAlpha(_glowColor, g);
        // Indices start at the current count because earlier bands may already be in the mesh.
        const int v = vh.currentVertCount();
        AddVertex(vh, a - r * n, clear);
        AddVertex(vh, b - r * n, clear);
        AddVertex(vh, a - h * n, peak);
        AddVertex(vh, b - h * n, peak);
        AddVertex(vh, a + h * n, peak);
        AddVertex(vh, b + h * n, peak);
        AddVertex(vh, a + r * n, clear);
        AddVertex(vh, b + r * n, clear);
        // Fade, flat middle, fade: with thickness 3 and glow width 8 the rows lie 9.5 and 1.5
        // units either side of the centre line. These triangles come before the line's, so the
        // line is drawn over them.
        AddQuad(vh, v + 0, v + 2, v + 3, v + 1);
        AddQuad(vh, v + 2, v + 4, v + 5, v + 3);
        AddQuad(vh, v + 4, v + 6, v + 7, v + 5);
    }

    const int w = vh.currentVertCount();
    // Equal colours need no centre row, so four vertices do instead of six.
    if (ColorDifferenceSquared(inner, outer) < SameColorEpsilon) {
        AddVertex(vh, a - h * n, inner);
        AddVertex(vh, b - h * n, inner);
        AddVertex(vh, a + h * n, inner);
        AddVertex(vh, b + h * n, inner);
        AddQuad(vh, w + 0, w + 2, w + 3, w + 1);
        return;
    }
    // Outer colour on both edges and inner on the centre line; interpolation between the rows
    // makes the gradient.
    AddVertex(vh, a - h * n, outer);
    AddVertex(vh, b - h * n, outer);
    AddVertex(vh, a, inner);
    AddVertex(vh, b, inner);
    AddVertex(vh, a + h * n, outer);
    AddVertex(vh, b + h * n, outer);
    AddQuad(vh, w + 0, w + 2, w + 3, w + 1);
    AddQuad(vh, w + 2, w + 4, w + 5, w + 3);
}

}  // namespace Orvanta::UI
