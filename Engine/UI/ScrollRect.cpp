/*
 * Moves a content rectangle behind a viewport by dragging, coasting, springing back or direct
 * positioning. Both rectangles are compared in the viewport's local space: UpdateBounds refreshes
 * the two cached bounds, and the offset and position calculations rely on them being current. A
 * drag sets the position from where it began, while LateUpdate measures the drag's speed and,
 * after release, uses it to coast or spring back. Drags and LateUpdate move the content through
 * SetContentAnchoredPosition, which raises onValueChanged; SetNormalizedPosition and
 * ScrollIntoView write the position directly and don't raise it.
 */
#include "Engine/UI/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"

namespace Engine {

// Drag state, velocity and cached bounds are not taken over, so a copy made in the middle of a
// drag doesn't continue it.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other),
      IInitializePotentialDragHandler(other),
      IBeginDragHandler(other),
      IDragHandler(other),
      IEndDragHandler(other),
      content(other.content),
      viewport(other.viewport),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate),
      onValueChanged(other.onValueChanged) {}

namespace {
// Damps an overshoot so that it approaches viewSize without reaching it, keeping the sign. An
// overshoot of 100 in a view of 200 gives about 43: 100 * 0.55 / 200 = 0.275, and (1 - 1 / 1.275)
// * 200 = 43.1.
float RubberDelta(float overStretching, float viewSize) {
    return (1.0f - (1.0f / ((std::abs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// The critically damped spring towards `target` (reaches it in about smoothTime).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step passed the target from either side; the value then lands on the target
    // and the velocity becomes 0. The division needs dt above 0, which LateUpdate ensures.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = (output - target) / dt;
    }
    return output;
}

// The least and the greatest corner of `rect` in `view`'s space.
std::pair<glm::vec2, glm::vec2> ExtentIn(const RectTransform& view, const RectTransform& rect) {
    // The inverted extremes make the first corner set both ends. Taking all corners yields a
    // bounding box even if the rectangle is rotated relative to the view.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec3& w : rect.GetWorldCorners()) {
        const glm::vec2 p(view.InverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}
}  // namespace

RectTransform* ScrollRect::ContentRect() const {
    GameObject* c = content.Get();
    return c ? c->rectTransform() : nullptr;
}

RectTransform* ScrollRect::ViewRect() const {
    GameObject* v = viewport.Get();
    return v ? v->rectTransform() : rectTransform();
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* c = ContentRect();
    if (!view) return;
    _viewBounds = view->rect();
    if (!c) {
        _contentBounds = {};
        return;
    }
    const auto [lo, hi] = ExtentIn(*view, *c);
    glm::vec2 size = hi - lo, centre = (lo + hi) * 0.5f;
    // A content smaller than the view is treated as view-sized, placed by its pivot.
    const glm::vec2 excess = _viewBounds.size() - size;
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // With a view 400 wide and a content 100 wide, excess is 300. Pivot 0 moves the centre
            // right by 150, so the left edge stays and the box grows rightwards; pivot 0.5 grows
            // it equally both ways.
            centre[a] -= excess[a] * (c->pivot()[a] - 0.5f);
            size[a] = _viewBounds.size()[a];
        }
    _contentBounds = Rect::MinMax(centre - size * 0.5f, centre + size * 0.5f);
}

// Returns the correction that makes the content cover the view again after moving by delta, or 0
// on an axis that needs none. For a view 0..100 and content 0..300, a delta of 20 gives -20 and a
// delta of -250 gives 50. The 0.001 tolerance keeps rounding noise from counting as a gap.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    glm::vec2 min = _contentBounds.min() + delta, max = _contentBounds.max() + delta;
    if (horizontal) {
        const float maxOffset = _viewBounds.xMax() - max.x, minOffset = _viewBounds.xMin() - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float maxOffset = _viewBounds.yMax() - max.y, minOffset = _viewBounds.yMin() - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = ContentRect();
    if (!c) return;
    // A locked axis keeps its current position, whatever the drag or the spring asked for.
    if (!horizontal) position.x = c->anchoredPosition().x;
    if (!vertical) position.y = c->anchoredPosition().y;
    if (position != c->anchoredPosition()) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
        onValueChanged.Invoke(normalizedPosition());
    }
}

// 0 means the low edges (left, bottom) meet, 1 the high ones. With a view 0..100 and content
// -50..250, 200 is hidden and the result is 50 / 200 = 0.25. Values leave 0..1 while the content
// is overstretched.
glm::vec2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    glm::vec2 n(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = _contentBounds.size()[a] - _viewBounds.size()[a];
        if (hidden <= 0.0f)
            n[a] = _viewBounds.min()[a] > _contentBounds.min()[a] ? 1.0f : 0.0f;
        else
            n[a] = (_viewBounds.min()[a] - _contentBounds.min()[a]) / hidden;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = ContentRect();
    if (!c) return;
    UpdateBounds();
    const float hidden = _contentBounds.size()[axis] - _viewBounds.size()[axis];
    // The inverse of normalizedPosition: 0.25 with 200 hidden puts the content's low edge 50 below
    // the view's. The value isn't clamped, so one outside 0..1 places the content past its edge.
    const float contentMin = _viewBounds.min()[axis] - value * hidden;
    const float target = c->anchoredPosition()[axis] + contentMin - _contentBounds.min()[axis];
    glm::vec2 p = c->anchoredPosition();
    if (std::abs(p[axis] - target) > 0.01f) {
        p[axis] = target;
        c->SetAnchoredPosition(p);
        // Otherwise leftover coasting would carry the content away from the requested place.
        _velocity[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::ScrollIntoView(const RectTransform& child, ScrollAlignment alignment, float margin) {
    RectTransform* view = ViewRect();
    RectTransform* c = ContentRect();
    if (!view || !c) return;
    _velocity = {0, 0};
    UpdateBounds();
    const auto [lo, hi] = ExtentIn(*view, child);
    glm::vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal : vertical)) continue;
        // This also keeps the clamp below valid: its lower bound exceeds its upper one when the
        // content is smaller than the view.
        if (_contentBounds.size()[a] <= _viewBounds.size()[a]) continue;  // nothing to scroll
        const float viewLo = _viewBounds.min()[a], viewHi = _viewBounds.max()[a];
        // How far the content moves towards the axis's maximum (right, up). Reading starts at
        // the left and at the top.
        const float toLowEdge = viewLo + margin - lo[a];
        // For a view 0..100, a child at 120..150 and margin 10, this is -60 and leaves the child
        // at 60..90, while toLowEdge is -110 and leaves it at 10..40.
        const float toHighEdge = viewHi - margin - hi[a];
        const float toStart = a == 0 ? toLowEdge : toHighEdge;
        const float toEnd = a == 0 ? toHighEdge : toLowEdge;
        float shift = 0.0f;
        switch (alignment) {
            case ScrollAlignment::Nearest:
                // A child larger than the view can't fit, so its start is shown. One already fully
                // inside gets no shift, even if it is closer to an edge than margin.
                if (hi[a] - lo[a] > viewHi - viewLo)
                    shift = toStart;
                else if (lo[a] < viewLo)
                    shift = toLowEdge;
                else if (hi[a] > viewHi)
                    shift = toHighEdge;
                break;
            case ScrollAlignment::Start:
                shift = toStart;
                break;
            case ScrollAlignment::Center:
                shift = (viewLo + viewHi) * 0.5f - (lo[a] + hi[a]) * 0.5f;
                break;
            case ScrollAlignment::End:
                shift = toEnd;
                break;
        }
        // The content keeps covering the viewport.
        shift = std::clamp(shift, viewHi - _contentBounds.max()[a], viewLo - _contentBounds.min()[a]);
        position[a] += shift;
    }
    if (position != c->anchoredPosition()) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = ViewRect();
    RectTransform* c = ContentRect();
    if (!view || !c) return;
    UpdateBounds();
    // Pointer and content starts are stored once and each drag event works from them, so neither
    // rounding nor the rubber effect builds up from event to event.
    _pointerStartLocal = glm::vec2(view->InverseTransformPoint(glm::vec3(e.position, 0)));
    _contentStartPosition = c->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = ViewRect();
    RectTransform* c = ContentRect();
    if (!_dragging || !view || !c) return;
    const glm::vec2 local(view->InverseTransformPoint(glm::vec3(e.position, 0)));
    UpdateBounds();
    glm::vec2 position = _contentStartPosition + (local - _pointerStartLocal);
    // The cached bounds describe the content where it is now, hence the delta from its current
    // position and not from the drag's start.
    const glm::vec2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    // The position is at the edge by now; an elastic content is let out again by the damped
    // overshoot. Its sign is opposite to the offset's, hence the subtraction.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _viewBounds.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _viewBounds.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = ContentRect();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    // The speed measurement and the spring both divide by dt. Leaving here also keeps
    // _prevPosition, so the next measured step spans the pause.
    if (dt <= 0.0f) return;
    glm::vec2 offset = CalculateOffset({0, 0});
    if (!_dragging && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                // The spring starts from the coasting speed, so a fling runs past the edge
                // smoothly before it returns.
                float speed = _velocity[a];
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                _velocity[a] = speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, independent of frame rate:
                // a rate of 0.25 with dt 0.5 halves it. Below 1 the speed snaps to 0, which lets
                // the block go idle.
                _velocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(_velocity[a]) < 1) _velocity[a] = 0;
                position[a] += _velocity[a] * dt;
            } else {
                _velocity[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia) {
        const glm::vec2 newVelocity = (c->anchoredPosition() - _prevPosition) / dt;
        // Blends towards the measured speed, by 0.2 at dt 0.02 and fully from 0.1 on. One uneven
        // frame thus has limited effect, and holding still before release lets the speed fade.
        _velocity += (newVelocity - _velocity) * std::min(1.0f, dt * 10.0f);
    }
    // Recorded on idle frames too, so the first frame of a drag measures just its own movement.
    _prevPosition = c->anchoredPosition();
}

}  // namespace Engine
