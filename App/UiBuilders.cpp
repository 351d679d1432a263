/*
 * Creates canvas objects and dresses them with images and text. TopLeft, Fill and Icon get their
 * objects from Rect, whereas Sliced and Label work on an object passed in. Namespace UiBuild has
 * functions of the same names with bodies of their own, so a change here does not reach them.
 */
#include "App/UiBuilders.h"

#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Sprite.h"

namespace Orvanta::App::Ui {

// `size` is a size delta: the full size when both anchors coincide, otherwise an amount added to
// the span between them.
Engine::GameObject& Rect(Engine::GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                         glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    Engine::GameObject& o = Engine::GameObject::Create(name, &parent, Engine::TransformKind::Rect);
    Engine::RectTransform& rt = *o.rectTransform();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return o;
}

Engine::GameObject& TopLeft(Engine::GameObject& parent, const char* name, glm::vec2 pos, glm::vec2 size) {
    // All three points are the top-left corner, and y is negated so that a larger pos.y moves the
    // element down.
    return Rect(parent, name, {0, 1}, {0, 1}, {0, 1}, {pos.x, -pos.y}, size);
}

Engine::GameObject& Fill(Engine::GameObject& parent, const char* name, float inset) {
    // Doubled because the size delta covers both sides: an inset of 8 takes 16 off the width and
    // the height.
    return Rect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

Engine::Image& Sliced(Engine::GameObject& o, const char* sprite, Engine::Color color) {
    auto& image = o.AddComponent<Engine::Image>();
    image.SetSprite(Engine::Sprite::Load(sprite));
    image.SetType(Engine::Image::Type::Sliced);
    image.SetColor(color);
    return image;
}

Engine::Image& Icon(Engine::GameObject& parent, const char* sprite, glm::vec2 anchor, glm::vec2 pos, float size,
                    Engine::Color color) {
    Engine::GameObject& o = Rect(parent, sprite, anchor, anchor, {0.5f, 0.5f}, pos, {size, size});
    auto& image = o.AddComponent<Engine::Image>();
    image.SetSprite(Engine::Sprite::Load(sprite));
    image.SetPreserveAspect(true);
    image.SetColor(color);
    // Icons let touches through to whatever lies beneath them; Sliced leaves its image's setting
    // alone.
    image.SetRaycastTarget(false);
    return image;
}

// Adds a text component to `o` itself, so the text is laid out in that object's own rectangle.
Engine::Text& Label(Engine::GameObject& o, std::string_view text, float size, Engine::FontWeight weight,
                    Engine::Color color, Engine::TextAnchor alignment) {
    auto& t = o.AddComponent<Engine::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetFontWeight(weight);
    t.SetColor(color);
    t.SetAlignment(alignment);
    t.SetRaycastTarget(false);
    return t;
}

}  // namespace Orvanta::App::Ui
