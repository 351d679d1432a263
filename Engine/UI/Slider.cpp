/*
 * Turns a value into anchors for the fill and handle, and pointer positions into values. A drag
 * yields a fraction of the track, which SetNormalizedValue maps to the range and SetValue clamps,
 * stores, draws and announces. UpdateVisuals skips the placing while nothing it was worked out
 * from has changed.
 */
#include "Engine/UI/Slider.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/GameObject.h"

namespace Engine {

float Slider::ClampValue(float v) const {
    // std::clamp needs lo <= hi, so the bounds are sorted and the range may run backwards: with
    // minValue 10 and maxValue 0, value 8 has the normalised value 0.2.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value) {
    const float v = ClampValue(value);
    // Compared after clamping and rounding: with whole numbers, moving from 3.6 to 4.2 stays at 4
    // and raises no event.
    if (v == _value) return;
    _value = v;
    UpdateVisuals();
    onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    _value = ClampValue(value);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) { SetValue(minValue + (maxValue - minValue) * value); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The bounds are public fields and may have changed since the value was set; this refit raises
    // no event.
    _value = ClampValue(_value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    GameObject* fill = fillRect.Get();
    GameObject* handle = handleRect.Get();
    const Placed now{_value, minValue, maxValue, direction, fill, handle, RectTransform::geometryVersion()};
    if (now == _placed) [[likely]]
        return;
    const float n = normalizedValue();
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (fill)
        if (RectTransform* rt = fill->rectTransform()) {
            // At n = 0.25 a left-to-right fill spans the anchors 0 to 0.25, a right-to-left one
            // 0.75 to 1; the other axis keeps 0 to 1.
            glm::vec2 lo(0.0f), hi(1.0f);
            if (reverse)
                lo[axis] = 1.0f - n;
            else
                hi[axis] = n;
            rt->SetAnchors(lo, hi);
        }
    if (handle)
        if (RectTransform* rt = handle->rectTransform()) {
            glm::vec2 lo(0.0f), hi(1.0f);
            lo[axis] = hi[axis] = reverse ? 1.0f - n : n;
            rt->SetAnchors(lo, hi);
        }
    // Taken after the placing: what the new anchors set off is part of the placed state.
    _placed = now;
    _placed.geometry = RectTransform::geometryVersion();
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = rectTransform();
    if (!area || !IsInteractable()) return;
    const Rect r = area->rect();
    const glm::vec2 local(area->InverseTransformPoint(glm::vec3(e.position, 0.0f)));
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const float length = r.size()[axis];
    if (length <= 0) return;
    // On a rectangle from -100 to 100 a pointer at 50 gives 150 / 200 = 0.75, which a reversed
    // direction turns into 0.25.
    float n = std::clamp((local[axis] - r.min()[axis]) / length, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) { UpdateDrag(e); }

}  // namespace Engine
