#pragma once
// TMPFontVariant: gives the text on its element a font weight and style flags chosen in the
// scene, so a screen picks "Inter 800 upper case" on the element instead of in code. At most one
// per element. Upper and lower case set together cancel each other (the text keeps its letters
// as typed); bold and the other text styles are never set here, and the flags it builds replace
// the text's previous ones.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Engine {
class Text;
}

namespace Orvanta::UI {

class TMPFontVariant : public Engine::Component {
public:
    enum class FontWeightOption {
        Thin = 100,
        ExtraLight = 200,
        Light = 300,
        Regular = 400,
        Medium = 500,
        SemiBold = 600,
        Bold = 700,
        Heavy = 800,
        Black = 900,
    };

    FontWeightOption weight = FontWeightOption::Regular;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool uppercase = false;
    bool lowercase = false;

    void SetWeight(FontWeightOption newWeight);
    void SetItalic(bool newItalic);
    void SetVariant(FontWeightOption newWeight, bool newItalic);  // one Apply
    // Writes the weight and the flags to the element's text; without one it does nothing.
    void Apply();

    void OnEnable() override { Apply(); }

private:
    Engine::Ref<Engine::Text> _text;  // the element's text, cached at the first Apply
};

}  // namespace Orvanta::UI
