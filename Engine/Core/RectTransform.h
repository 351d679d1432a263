#pragma once
// RectTransform: the transform of an object on a canvas, a rectangle placed relative to the
// rectangle of its parent.
//
// Anchors (min, max) are fractions of the parent's rectangle: equal anchors pin the element to a
// point of the parent, different anchors stretch it with the parent. The pivot is the fraction
// of the element's own rectangle about which it is placed, rotated and scaled. The anchored
// position is the pivot's offset from the anchor reference point (the anchors' point weighted
// by the pivot); the size delta is the element's size minus the anchors' span of the parent.
// All values are in the parent's local units (canvas units under a canvas).
//
// The local position is kept in step: whenever the element's own values or its parent's
// rectangle change, it is recomputed, and components on every object whose rectangle changed
// size hear OnRectTransformDimensionsChange. Setting the local position moves the anchored
// position, so the generic transform calls keep working on canvas objects.
//
// The rectangle depends on every parent's up to the canvas; each element keeps the one it last
// worked out (and the anchor reference point, which also depends on the parent's) together with
// the geometry version it was worked out at. Any element's anchors,
// pivot, size delta or parent changing moves the version, so a rectangle is worked out again
// (from its parent's, kept the same way) only after such a change, never from a stale parent.

#include <array>
#include <cstdint>

#include "Engine/Core/Rect.h"
#include "Engine/Core/Transform.h"

namespace Engine {

class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    explicit RectTransform(GameObject& owner);

    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 anchoredPosition() const { return _anchoredPosition; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    glm::vec2 offsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    glm::vec2 offsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot); }
    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 value);
    void SetAnchoredPosition(glm::vec2 value);
    void SetSizeDelta(glm::vec2 value);
    void SetOffsetMin(glm::vec2 value);  // moves the lower-left edges, keeps the upper-right ones
    void SetOffsetMax(glm::vec2 value);  // moves the upper-right edges, keeps the lower-left ones

    // The rectangle in local space: its origin is the pivot.
    Rect rect() const {
        if (_keptVersion != s_geometryVersion) Keep();
        return _rect;
    }
    glm::vec2 size() const { return rect().size(); }
    // The parent's rectangle, or an empty one at the origin when the parent has none.
    Rect parentRect() const;
    // Moves whenever any element's anchors, pivot, size delta or parent change, or an element is
    // made: while it stays, every rectangle and every anchor is as it was.
    static uint64_t geometryVersion() { return s_geometryVersion; }

    // Makes the size along an axis `size` with the anchors as they are; the pivot stays put.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Pins the element to one edge of the parent: anchors on that edge, `inset` from it, `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    std::array<glm::vec3, 4> GetLocalCorners() const;
    // The rectangle's centre in world space; on a canvas that is pixels from the screen's
    // bottom-left corner, where a finger taps the element.
    glm::vec2 ScreenCentre() const;

    void SetLocalPosition(const glm::vec3& value) override;
    RectTransform* AsRect() override { return this; }
    const RectTransform* AsRect() const override { return this; }
    std::unique_ptr<Transform> CloneFor(GameObject& owner) const override;

protected:
    void OnParentChanged() override;

private:
    // Works out the rectangle and the anchor reference point from the parent's rectangle.
    void Keep() const;
    // An input of some rectangle changed: every kept rectangle is worked out again when next asked.
    static void GeometryChanged() { ++s_geometryVersion; }
    // In the parent's local space.
    glm::vec2 AnchorReferencePoint() const {
        if (_keptVersion != s_geometryVersion) Keep();
        return _anchorReference;
    }
    void UpdateLocalPosition();
    // Own values changed: recompute the position, and tell the subtree when the size or pivot moved.
    void Changed(Rect before);
    // The parent's rectangle changed.
    void ParentRectChanged();
    void NotifyDimensionsChanged();
    void ChildrenFollow();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};

    static inline uint64_t s_geometryVersion = 1;
    mutable uint64_t _keptVersion = 0;  // never current: the first ask works them out
    mutable Rect _rect;
    mutable glm::vec2 _anchorReference{0.0f};
};

}  // namespace Engine
