/*
 * Keeps a control's tint in step with its state. Pointer events, the switch and the per-frame
 * Update all lead to UpdateVisual, which works the state out afresh and fades the graphic only
 * when it differs from the one last shown. The canvas groups' answer is cached against two version
 * counters, so the frequent check stays cheap.
 */
#include "Engine/UI/Selectable.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/EventSystem.h"

namespace Engine {

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    if (!value) _pressed = false;
    UpdateVisual(false);
}

bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    if (_groupsAsked != CanvasGroup::interactableVersion() || _hierarchyAsked != GameObject::hierarchyVersion())
        [[unlikely]]
        AskGroups();
    return _groupsAllow;
}

// The versions are stored before the groups are asked, so a change made during the asking leaves
// them stale and the next check asks again.
void Selectable::AskGroups() const {
    _groupsAsked = CanvasGroup::interactableVersion();
    _hierarchyAsked = GameObject::hierarchyVersion();
    _groupsAllow = CanvasGroup::InteractableFor(gameObject());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    _pressed = false;
    UpdateVisual(true);
}

// The order of the tests is the priority: a disabled control never shows as pressed, and a press
// hides selection.
Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (_pressed) return State::Pressed;
    const EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() == &gameObject()) return State::Selected;
    return State::Normal;
}

// Groups above may switch interaction off at any time; the tint follows within a frame.
void Selectable::Update() {
    if (CurrentState() != _shown) [[unlikely]]
        UpdateVisual(false);
}

void Selectable::UpdateVisual(bool instant) {
    const State state = CurrentState();
    // _shown starts as Normal, so without _shownOnce a first Normal would count as unchanged and
    // get no tint.
    const bool changed = state != _shown || !_shownOnce;
    _shown = state;
    _shownOnce = true;
    if (!changed || transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color tint = colors.normalColor;
    switch (state) {
        case State::Pressed:
            tint = colors.pressedColor;
            break;
        case State::Selected:
            tint = colors.selectedColor;
            break;
        case State::Disabled:
            tint = colors.disabledColor;
            break;
        case State::Normal:
            break;
    }
    g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    UpdateVisual(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // No interactable test here: a press must end even when a group was switched off while it was
    // held.
    _pressed = false;
    UpdateVisual(false);
}

}  // namespace Engine
