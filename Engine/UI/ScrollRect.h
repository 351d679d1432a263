#pragma once
// ScrollRect: a content rectangle moved under a viewport by dragging.
//
// The content follows the finger; past its ends it moves with resistance (Elastic) or stops
// (Clamped). On release it keeps moving with the drag's velocity, slowing by
// decelerationRate per second (inertia), and an elastic end springs back within about
// `elasticity` seconds. Normalised position: (0, 0) shows the content's bottom-left end,
// (1, 1) its top-right end, per axis; a content no larger than the viewport reads 0. Motion
// runs on real time in LateUpdate. Put a RectMask2D on the viewport to clip the content.

#include <glm/vec2.hpp>

#include "Engine/Core/Event.h"
#include "Engine/Core/Rect.h"
#include "Engine/UI/EventInterfaces.h"

namespace Engine {

class RectTransform;

// Where ScrollIntoView brings a child: Nearest moves the content the least that shows the child
// whole; Start puts the child's start (its left edge, or its top edge) at the viewport's, End its
// right or bottom edge at the viewport's, Center its centre at the viewport's centre.
enum class ScrollAlignment { Nearest, Start, Center, End };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;
    // A copy has the settings and the persistent listeners; a drag or a glide in progress stays
    // with the original.
    ScrollRect(const ScrollRect& other);

    Ref<GameObject> content;
    Ref<GameObject> viewport;  // this object when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Event<glm::vec2> onValueChanged;

    glm::vec2 velocity() const { return _velocity; }
    void SetVelocity(glm::vec2 v) { _velocity = v; }
    glm::vec2 normalizedPosition();
    void SetNormalizedPosition(glm::vec2 value);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    void StopMovement() { _velocity = {0, 0}; }
    // Moves the content so that `child` (an object inside it) stands in the viewport, along each
    // axis this rect scrolls, with `margin` canvas units between the child and the edge it is
    // brought to. With Nearest a child already in sight stays put, and one larger than the
    // viewport shows its start. The content never moves past its ends, and a glide stops. Uses
    // the layout as it stands: force a canvas update first when it may be stale.
    void ScrollIntoView(const RectTransform& child, ScrollAlignment alignment = ScrollAlignment::Nearest,
                        float margin = 0.0f);
    bool dragging() const { return _dragging; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* ContentRect() const;
    RectTransform* ViewRect() const;
    void UpdateBounds();
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    void SetNormalizedPosition(float value, int axis);

    Rect _viewBounds, _contentBounds;
    glm::vec2 _velocity{0.0f};
    glm::vec2 _pointerStartLocal{0.0f};
    glm::vec2 _contentStartPosition{0.0f};
    glm::vec2 _prevPosition{0.0f};
    bool _dragging = false;
};

}  // namespace Engine
