#pragma once
// Toggle: an on/off switch; a click flips it. The graphic (a check mark) shows while on;
// onValueChanged tells the new value.

#include "Engine/Core/Event.h"
#include "Engine/UI/Selectable.h"

namespace Engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;

private:
    void Show();
    bool _isOn = false;
};

}  // namespace Engine
