/*
 * Stores weight and style choices in fields and pushes them together to the text component on the
 * same object; each setter stores first and then calls Apply.
 */
#include "Scripts/UI/TMPFontVariant.h"

#include "Engine/UI/Text.h"

namespace Orvanta::UI {

void TMPFontVariant::SetWeight(FontWeightOption newWeight) {
    weight = newWeight;
    Apply();
}

void TMPFontVariant::SetItalic(bool newItalic) {
    italic = newItalic;
    Apply();
}

void TMPFontVariant::SetVariant(FontWeightOption newWeight, bool newItalic) {
    weight = newWeight;
    italic = newItalic;
    Apply();
}

void TMPFontVariant::Apply() {
    // Looked up on first use and kept. Without a text component the fields still hold the choice
    // for a later Apply.
    if (!_text) _text = GetComponent<Engine::Text>();
    Engine::Text* text = _text.Get();
    if (!text) return;
    // Converts by number, so both enums must keep the same values.
    text->SetFontWeight(static_cast<Engine::FontWeight>(static_cast<int>(weight)));
    using Engine::FontStyles;
    // Built from Normal each time, so a flag switched off disappears from the text.
    FontStyles style = FontStyles::Normal;
    if (italic) style = style | FontStyles::Italic;
    if (underline) style = style | FontStyles::Underline;
    if (strikethrough) style = style | FontStyles::Strikethrough;
    // Upper and lower case exclude each other; with both set, neither is applied.
    if (uppercase && !lowercase) style = style | FontStyles::UpperCase;
    if (lowercase && !uppercase) style = style | FontStyles::LowerCase;
    text->SetFontStyle(style);
    // Weight and style setters mark the text's mesh and layout for rebuilding.
}

}  // namespace Orvanta::UI
