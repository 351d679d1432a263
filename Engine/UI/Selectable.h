#pragma once
// Selectable: the base of controls (buttons, toggles, sliders, text fields): interactable
// state and the colour-tint transition of a target graphic between normal, pressed, selected
// and disabled. A control is interactable when its own switch is on and every canvas group
// above it allows interaction.

#include <cstdint>

#include "Engine/Core/Object.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/EventInterfaces.h"
#include "Engine/UI/Graphic.h"

namespace Engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };

    Selectable() = default;
    // A copy has the settings; press and shown state belong to the original's run.
    Selectable(const Selectable& other)
        : Component(other),
          IPointerDownHandler(other),
          IPointerUpHandler(other),
          transition(other.transition),
          colors(other.colors),
          targetGraphic(other.targetGraphic),
          _interactable(other._interactable) {}

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    bool IsInteractable() const;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // found on the same object at Awake when not set
    bool isPressed() const { return _pressed; }

    void Awake() override;
    void OnEnable() override { UpdateVisual(true); }
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void UpdateVisual(bool instant);

private:
    enum class State { Normal, Pressed, Selected, Disabled };
    State CurrentState() const;
    [[gnu::noinline]] void AskGroups() const;  // out of the way of the check every frame makes
    bool _interactable = true;
    bool _pressed = false;
    // What the canvas groups above said, and the versions it was asked at (asking walks every
    // parent's components, too dear for every control every frame).
    mutable bool _groupsAllow = true;
    mutable uint64_t _groupsAsked = ~uint64_t{0}, _hierarchyAsked = ~uint64_t{0};
    State _shown = State::Normal;
    bool _shownOnce = false;
};

}  // namespace Engine
