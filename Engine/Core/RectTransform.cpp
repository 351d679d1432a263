/*
 * Places a canvas element from its parent's rectangle and keeps its local position and its
 * listeners in step. Rectangles are pulled: they are worked out on demand, up through the parents,
 * once the geometry version has moved. Positions and notifications are pushed down through the
 * children. Setters that can alter the rectangle read the old one first, write the fields, move
 * the version and then call Changed; reading later would compare the new rectangle with itself.
 */
#include "Engine/Core/RectTransform.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

namespace Engine {

RectTransform::RectTransform(GameObject& owner) : Transform(owner) {
    GeometryChanged();
    UpdateLocalPosition();
}

// A parent that is a plain transform counts as no rectangle, so anchors then add neither size nor
// offset.
Rect RectTransform::parentRect() const {
    const Transform* p = parent();
    const RectTransform* rp = p ? p->AsRect() : nullptr;
    return rp ? rp->rect() : Rect{};
}

// Example: parent rectangle (-400, -300, 800, 600), anchors (0, 0) to (1, 0), pivot 0.5, size
// delta (-20, 40). The size is (780, 40), the rectangle starts at (-390, -20), and the reference
// point is (0, -300).
void RectTransform::Keep() const {
    const Rect pr = parentRect();
    const glm::vec2 size = pr.size() * (_anchorMax - _anchorMin) + _sizeDelta;
    _rect = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    const glm::vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    _anchorReference = pr.min() + pr.size() * anchor;
    _keptVersion = s_geometryVersion;
}

void RectTransform::UpdateLocalPosition() {
    const glm::vec2 p = AnchorReferencePoint() + _anchoredPosition;
    // Written directly, since SetLocalPosition would lead back here; z is left alone.
    _localPosition.x = p.x;
    _localPosition.y = p.y;
}

void RectTransform::SetLocalPosition(const glm::vec3& value) {
    _localPosition.z = value.z;
    SetAnchoredPosition(glm::vec2(value) - AnchorReferencePoint());
}

void RectTransform::Changed(Rect before) {
    UpdateLocalPosition();
    const Rect after = rect();
    // The rectangle is relative to the pivot, so a mere move leaves it equal, and children, which
    // depend only on the rectangle, need no visit.
    if (after == before) return;
    NotifyDimensionsChanged();  // a moved pivot moves the rectangle too
    ChildrenFollow();
}

void RectTransform::ParentRectChanged() {
    // A point-anchored element keeps its size and only moves; a stretched one may resize.
    const glm::vec2 span = _anchorMax - _anchorMin;
    // Needed even for point anchors, because the reference point shifts with the parent's
    // rectangle.
    UpdateLocalPosition();
    if (span.x != 0.0f || span.y != 0.0f) {
        NotifyDimensionsChanged();
        ChildrenFollow();
    }
}

void RectTransform::ChildrenFollow() {
    GameObject& o = gameObject();
    for (int i = 0; i < o.childCount(); ++i)
        if (RectTransform* child = o.GetChild(i)->transform().AsRect()) child->ParentRectChanged();
}

void RectTransform::NotifyDimensionsChanged() {
    GameObject& o = gameObject();
    // NOTE: index loop; a handler may add components (a layout pass adding nothing is the norm).
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        if (!c.IsDestroyRequested()) c.OnRectTransformDimensionsChange();
    }
}

// Moving the version must come first, or the position would use the reference point kept under the
// old parent. There is no old rectangle to compare with, so listeners are told every time.
void RectTransform::OnParentChanged() {
    // The size follows the new parent through the anchors.
    GeometryChanged();
    UpdateLocalPosition();
    NotifyDimensionsChanged();
    ChildrenFollow();
}

void RectTransform::SetAnchorMin(glm::vec2 value) { SetAnchors(value, _anchorMax); }
void RectTransform::SetAnchorMax(glm::vec2 value) { SetAnchors(_anchorMin, value); }

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    // Moving the version makes every element's kept rectangle stale, so an unchanged value returns
    // before that.
    if (min == _anchorMin && max == _anchorMax) return;
    const Rect before = rect();
    _anchorMin = min;
    _anchorMax = max;
    GeometryChanged();
    Changed(before);
}

void RectTransform::SetPivot(glm::vec2 value) {
    if (value == _pivot) return;
    const Rect before = rect();
    _pivot = value;
    GeometryChanged();
    Changed(before);
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    // The local position follows every change of the parent's rectangle (ChildrenFollow), so the
    // same anchored position again, as animated controls write each frame at rest, changes nothing.
    if (value == _anchoredPosition) return;
    // Neither the rectangle nor the reference point depends on this value, so the version stays
    // and children are not visited.
    _anchoredPosition = value;
    UpdateLocalPosition();
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
    if (value == _sizeDelta) return;
    const Rect before = rect();
    _sizeDelta = value;
    GeometryChanged();
    Changed(before);
}

// With pivot 0.5, size delta 100 and position 0, the minimum offset is -50. Setting -30 gives size
// delta 80 and position 10, and the maximum offset stays 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
    const glm::vec2 offset = value - offsetMin();
    const Rect before = rect();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    GeometryChanged();
    Changed(before);
}

// The position takes the pivot's share of the change: at pivot 0 it stays and only the size grows.
void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 offset = value - offsetMax();
    const Rect before = rect();
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    GeometryChanged();
    Changed(before);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const glm::vec2 parentSize = parentRect().size();
    glm::vec2 delta = _sizeDelta;
    // Takes off what the anchors already span: size 300 in an 800 wide parent with anchors 0 to 1
    // needs a delta of -500.
    delta[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromMax = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromMax ? 1.0f : 0.0f;
    const Rect before = rect();
    _anchorMin[axis] = anchor;
    _anchorMax[axis] = anchor;
    _sizeDelta[axis] = size;
    // Right edge, inset 10, size 200, pivot 0.5 gives -110, so the element's right side lies at
    // -10, ten units inside the parent. The other axis is untouched.
    _anchoredPosition[axis] = fromMax ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    GeometryChanged();
    Changed(before);
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {glm::vec3(r.xMin(), r.yMin(), 0), glm::vec3(r.xMin(), r.yMax(), 0), glm::vec3(r.xMax(), r.yMax(), 0),
            glm::vec3(r.xMax(), r.yMin(), 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    std::array<glm::vec3, 4> corners = GetLocalCorners();
    const glm::mat4 m = localToWorldMatrix();
    for (glm::vec3& c : corners) c = glm::vec3(m * glm::vec4(c, 1.0f));
    return corners;
}

glm::vec2 RectTransform::ScreenCentre() const {
    const auto corners = GetWorldCorners();
    // Corners 0 and 2 are opposite, so their midpoint is the centre even when the element is
    // rotated; this depends on the corner order above.
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

std::unique_ptr<Transform> RectTransform::CloneFor(GameObject& owner) const {
    auto copy = std::make_unique<RectTransform>(owner);
    CopyPlacementTo(*copy);
    copy->_anchorMin = _anchorMin;
    copy->_anchorMax = _anchorMax;
    copy->_pivot = _pivot;
    copy->_anchoredPosition = _anchoredPosition;
    copy->_sizeDelta = _sizeDelta;
    // The constructor already kept a reference point for the default anchors; without moving the
    // version, the update below would use that one. The fields are written directly, so no
    // listener is called.
    GeometryChanged();
    // NOTE: the anchors are what place a canvas object: the copied position was worked out in the
    // original's parent (a prefab root has no rectangle at all), so it follows the copy's parent.
    copy->UpdateLocalPosition();
    return copy;
}

}  // namespace Engine
