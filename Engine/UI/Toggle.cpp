/*
 * Flips a stored state on click and mirrors it in the graphic's alpha.
 */
#include "Engine/UI/Toggle.h"

namespace Engine {

void Toggle::SetIsOn(bool value) {
    if (_isOn == value) return;
    SetIsOnWithoutNotify(value);
    // State and graphic are already updated, so a listener reads the new value.
    onValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    _isOn = value;
    Show();
}

void Toggle::Show() {
    if (Graphic* g = graphic.Get()) g->CrossFadeColor(Color(1, 1, 1, _isOn ? 1.0f : 0.0f), 0.0f);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!_isOn);
}

}  // namespace Engine
