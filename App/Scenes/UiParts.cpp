/*
 * Creates the canvas of a screen and the elements on it: Rect places an object, TopLeft and Fill
 * call it with fixed anchors, and Sliced, Label and MakeButton add components to an object that
 * already exists. A caller therefore places an element first and dresses it second. No state is
 * held here between calls.
 */
#include "App/Scenes/UiParts.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Sprite.h"

namespace Orvanta::App::UiParts {

using Engine::GameObject;

GameObject& CreateCanvas(const char* name, int sortingOrder, GameObject* parent) {
    GameObject& object = GameObject::Create(name, parent, Engine::TransformKind::Rect);
    object.AddComponent<Engine::Canvas>().SetSortingOrder(sortingOrder);
    // The scaler is left at its own defaults; a canvas that needs other scaling has to set it on
    // the returned object.
    object.AddComponent<Engine::CanvasScaler>();
    return object;
}

GameObject& Rect(GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                 glm::vec2 position, glm::vec2 size) {
    GameObject& object = GameObject::Create(name, &parent, Engine::TransformKind::Rect);
    Engine::RectTransform& rect = *object.rectTransform();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    // Size delta is relative to the anchors: the full size where they coincide, a difference from
    // their span where they do not.
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

GameObject& TopLeft(GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size) {
    return Rect(parent, name, {0, 1}, {0, 1}, {0, 1}, {position.x, -position.y}, size);
}

GameObject& Fill(GameObject& parent, const char* name, float inset) {
    // An inset of 8 gives a size delta of -16 on each axis, shared equally by opposite edges
    // because the pivot is the centre.
    return Rect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

Engine::Image& Sliced(GameObject& object, const char* sprite, Engine::Color color) {
    auto& image = object.AddComponent<Engine::Image>();
    image.SetSprite(Engine::Sprite::Load(sprite));
    image.SetType(Engine::Image::Type::Sliced);
    image.SetColor(color);
    return image;
}

Engine::Text& Label(GameObject& object, std::string_view text, float size, Engine::FontWeight weight,
                    Engine::Color color, Engine::TextAnchor alignment) {
    auto& label = object.AddComponent<Engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetFontWeight(weight);
    label.SetColor(color);
    label.SetAlignment(alignment);
    label.SetRaycastTarget(false);
    return label;
}

// Dresses `object` itself, so its place and size are the caller's to set. Call it once per object,
// as every call adds another image, button and label child.
Engine::Button& MakeButton(GameObject& object, std::string_view text, Engine::Color fill, bool outline,
                           Engine::Color textColor, float fontSize) {
    Sliced(object, outline ? "UI/ButtonOutline" : "UI/Button", fill);
    auto& button = object.AddComponent<Engine::Button>();
    // The text gets a child of its own that covers the button and ignores touches, so a press on
    // the words still lands on the background.
    Label(Fill(object, "Label"), text, fontSize, Engine::FontWeight::Bold, textColor, Engine::TextAnchor::MiddleCenter)
        .SetFontStyle(Engine::FontStyles::UpperCase);
    return button;
}

}  // namespace Orvanta::App::UiParts
