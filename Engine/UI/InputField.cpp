/*
 * Turns clicks, typed characters and key presses into edits of a UTF-8 string, and mirrors that
 * string into the text, placeholder and caret objects. Update reads the input once per frame while
 * the field is focused and passes it to Append and Backspace, which both end in SetText. From
 * there Refresh brings the visuals up to date before onValueChanged is raised.
 * DeactivateInputField is the common exit for Return, Escape, deselection, disabling and loss of
 * interactability, so onEndEdit is raised from one place.
 */
#include "Engine/UI/InputField.h"

#include <cmath>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Text.h"

namespace Engine {

// The focus flag and blink start are absent from this list, so a copy gets their in-class
// defaults. A newly added setting must be listed here too, or copies lose it.
InputField::InputField(const InputField& other)
    : Selectable(other),
      IPointerClickHandler(other),
      ISelectHandler(other),
      IDeselectHandler(other),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      caret(other.caret),
      lineType(other.lineType),
      characterLimit(other.characterLimit),
      caretBlinkRate(other.caretBlinkRate),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      onSubmit(other.onSubmit),
      _text(other._text) {}

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). "é" is C3 A9: C3
// counts, A9 does not, so the result is 1.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
}  // namespace

void InputField::SetText(std::string_view value) {
    if (value == _text) return;
    SetTextWithoutNotify(value);
    onValueChanged.Invoke(_text);
}

// Stores the value as given: characterLimit and the line break filter apply in Append, not here.
// The value may be a view into _text itself, as from Backspace, so a separate string is built
// before the assignment.
void InputField::SetTextWithoutNotify(std::string_view value) {
    _text = std::string(value);
    Refresh();
}

void InputField::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    _focused = true;
    _blinkStart = Time::realtimeSinceStartup();
    TouchScreenKeyboard::SetVisible(true);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before any callback runs, so a nested call from a listener or from OnDeselect
    // returns at the check above and onEndEdit is raised once per edit.
    _focused = false;
    TouchScreenKeyboard::SetVisible(false);
    Refresh();
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    // Selecting comes first: if that deselects another field, its deactivation lowers the shared
    // keyboard flag, and the activation below must raise it again afterwards.
    Select();
    ActivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Append(std::string_view utf8) {
    std::string next = _text;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length: C3 >> 5 is 6, so 2 bytes; E2 >> 4 is 14, so 3;
        // F0 >> 3 is 30, so 4. A stray byte counts as 1, so the loop still advances.
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        const std::string_view ch = utf8.substr(i, len);
        i += len;
        if (ch == "\r" || (ch == "\n" && lineType == LineType::SingleLine)) continue;
        // Checked before each character against the text built so far. With a limit of 5 and 4
        // characters present, appending "abc" adds "a" and stops at "b".
        if (characterLimit > 0 && static_cast<int>(CodePoints(next)) >= characterLimit) break;
        next += ch;
    }
    // One call for the whole input, so onValueChanged fires at most once per Append, and not at
    // all if every character was dropped.
    SetText(next);
}

void InputField::Backspace() {
    if (_text.empty()) return;
    // Moves back to the lead byte so that a whole character is removed. For "aé" (61 C3 A9) cut
    // goes from 2 to 1, leaving "a".
    size_t cut = _text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80) --cut;
    SetText(std::string_view(_text).substr(0, cut));
}

void InputField::Update() {
    Selectable::Update();
    if (Graphic* c = caret.Get()) {
        // The phase runs from 0 to 1 per blink and the caret shows in the first half. At 0.85
        // blinks per second that is about 0.59 s on and 0.59 s off, starting lit on activation.
        const float phase = std::fmod((Time::realtimeSinceStartup() - _blinkStart) * caretBlinkRate, 1.0f);
        const float alpha = _focused && phase < 0.5f ? 1.0f : 0.0f;
        if (c->currentTint().a != alpha) c->CrossFadeColor(Color(1, 1, 1, alpha), 0.0f);
    }
    if (!_focused) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Typed text and Backspace are applied before Return, so onSubmit reports the characters of
    // the same frame.
    if (!Input::inputString().empty()) Append(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        if (lineType == LineType::MultiLineNewline) {
            Append("\n");
        } else {
            onSubmit.Invoke(_text);
            if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
                es->SetSelectedGameObject(nullptr);
            DeactivateInputField();
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) t->SetText(_text);
    if (Graphic* p = placeholder.Get()) p->gameObject().SetActive(_text.empty());
    if (Graphic* c = caret.Get()) {
        c->CrossFadeColor(Color(1, 1, 1, _focused ? 1.0f : 0.0f), 0.0f);
        PlaceCaret();
    }
}

void InputField::PlaceCaret() {
    Text* t = textComponent.Get();
    Graphic* c = caret.Get();
    if (!t || !c) return;
    RectTransform* caretRect = c->rectTransform();
    RectTransform* textRect = t->rectTransform();
    if (!caretRect || !textRect) return;
    // At the end of the last line, for a left-aligned single line (the fields the game uses).
    const float width = std::min(t->preferredWidth(), textRect->rect().width);
    // Anchored to the left edge at mid-height, 3 units after the text: a text 50 wide puts the
    // caret at 53, while one of 250 in a rectangle of 200 is capped and gives 203.
    caretRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    caretRect->SetAnchoredPosition({width + 3.0f, 0.0f});
}

}  // namespace Engine
