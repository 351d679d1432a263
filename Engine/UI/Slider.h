#pragma once
// Slider: a value between minValue and maxValue shown by a fill rectangle (stretched from the
// start edge to the value) and an optional handle; dragging on it sets the value when it is
// interactable. A progress bar is a slider that nobody drags (interactable off).

#include "Engine/Core/Event.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Selectable.h"

namespace Engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;
    Ref<GameObject> fillRect;    // its rectangle is stretched to the value
    Ref<GameObject> handleRect;  // its rectangle is placed at the value
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;

    float value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

private:
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float _value = 0.0f;

    // What the fill and the handle were last placed from. While it and every anchor stay the same
    // (RectTransform::geometryVersion), placing them again would change nothing: a progress bar
    // set to its value every frame skips the work.
    struct Placed {
        float value = 0.0f, minValue = 0.0f, maxValue = 0.0f;
        Direction direction = Direction::LeftToRight;
        const GameObject* fill = nullptr;
        const GameObject* handle = nullptr;
        uint64_t geometry = 0;  // never current until placed once
        bool operator==(const Placed&) const = default;
    } _placed;
};

}  // namespace Engine
