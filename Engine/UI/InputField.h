#pragma once
// InputField: an editable single- or multi-line text.
//
// A tap (or Select and ActivateInputField) starts editing: on the desktop the field then takes
// typed text and Backspace from the keyboard; on a phone activation is where the on-screen
// keyboard would be raised (TouchScreenKeyboard::visible reports it). Return submits a
// single-line field (onSubmit) and ends editing; in a multi-line field it adds a line break.
// Escape, a tap elsewhere or DeactivateInputField end editing; onEndEdit reports the text
// whenever editing ends. onValueChanged follows every change. The placeholder shows while the
// text is empty; a blinking caret shows at the end while editing. characterLimit counts
// characters (code points); 0 is no limit.

#include <string>

#include "Engine/Core/Event.h"
#include "Engine/UI/Selectable.h"

namespace Engine {

class Text;

class TouchScreenKeyboard {
public:
    static bool visible() { return _visible; }
    static void SetVisible(bool value) { _visible = value; }

private:
    static inline bool _visible = false;
};

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
public:
    enum class LineType { SingleLine, MultiLineNewline };

    InputField() = default;
    // A copy has the settings and the text; the focus (and the keyboard) stays with the original.
    InputField(const InputField& other);

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    Ref<Graphic> caret;  // a thin image; shown and blinked while editing
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;
    float caretBlinkRate = 0.85f;  // blinks per second
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;

    const std::string& text() const { return _text; }
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    bool isFocused() const { return _focused; }

    void Select();
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override {}
    void OnDeselect() override { DeactivateInputField(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Append(std::string_view utf8);
    void Backspace();
    void Refresh();
    void PlaceCaret();
    std::string _text;
    bool _focused = false;
    float _blinkStart = 0.0f;
};

}  // namespace Engine
