#pragma once
// Button: raises onClick when it is clicked (pressed and released over it without dragging)
// while interactable. Listeners subscribe with onClick.Add(this, &T::Method); removing and
// adding the same listener again never subscribes it twice.

#include "Engine/Core/Event.h"
#include "Engine/UI/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Clicks as a tap would (tests, keyboard activation).
    void Press();
};

}  // namespace Engine
