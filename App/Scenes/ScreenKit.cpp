/*
 * Provides the building blocks from which the screens are laid out. Rect creates the object for
 * the other layout helpers, which only choose its anchors, pivot and sign of y. Sliced, Icon and
 * the text helpers then add one graphic each, and the progress bar and buttons combine these
 * pieces. The helpers return references to objects and components that belong to the scene, so
 * callers can adjust them further but must not delete them through the reference.
 */
#include "App/Scenes/ScreenKit.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Sprite.h"

namespace Orvanta::App::ScreenKit {

namespace {

// The sprite is a bare pointer, so it must point to text that outlives the struct, as the string
// literals in LookOf do.
struct ButtonLook {
    const char* sprite;
    Color fill;
    Color text;
    FontWeight weight;
};

// The switch has no default, so a compiler can warn when a new kind is left out.
ButtonLook LookOf(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Primary:
            return {"UI/Button", HeistBlue, Color::white(), FontWeight::Bold};
        case ButtonKind::Secondary:
            // The outline and the text share one colour.
            return {"UI/ButtonOutline", EscapeOrange, EscapeOrange, FontWeight::Bold};
        case ButtonKind::Disabled:
            return {"UI/Button", DisabledColor, TextColor, FontWeight::Bold};
        case ButtonKind::Reward:
            // Near-black text, because white would be hard to read on gold.
            return {"UI/Button", VaultGold, {0.10f, 0.08f, 0.0f, 1.0f}, FontWeight::Heavy};
        case ButtonKind::Tool:
            return {"UI/Button", ToolControlColor, TextColor, FontWeight::Bold};
        case ButtonKind::ToolPrimary:
            return {"UI/Button", ToolPrimaryColor, TextColor, FontWeight::Bold};
    }
    // Reached only with a value outside the listed kinds; it gives the same look as Primary.
    return {"UI/Button", HeistBlue, Color::white(), FontWeight::Bold};
}

}  // namespace

// The layer's numeric value becomes the sorting order, so the order of the enumerators' values
// decides which canvas lies on top.
GameObject& CreateCanvas(const char* name, CanvasLayer layer, GameObject* parent) {
    GameObject& object = GameObject::Create(name, parent, Engine::TransformKind::Rect);
    object.AddComponent<Engine::Canvas>().SetSortingOrder(static_cast<int>(layer));
    object.AddComponent<Engine::CanvasScaler>();
    return object;
}

// `size` is a size delta: the full size where the anchors meet in a point, but an addition to the
// parent's span where they stretch. With x anchors 0 and 1, a width of -96 leaves 48 units free on
// either side when the pivot is centred. y grows upwards, so a negative y moves down from a top
// anchor.
GameObject& Rect(GameObject& parent, const char* name, vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 position,
                 vec2 size) {
    GameObject& object = GameObject::Create(name, &parent, Engine::TransformKind::Rect);
    Engine::RectTransform& rect = *object.rectTransform();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

// Takes y as a distance downwards and flips it: {56, 208} becomes {56, -208}.
GameObject& TopLeft(GameObject& parent, const char* name, vec2 position, vec2 size) {
    return Rect(parent, name, {0, 1}, {0, 1}, {0, 1}, {position.x, -position.y}, size);
}

// An inset of 10 gives a delta of -20, which the centred pivot splits into 10 on each edge.
GameObject& Fill(GameObject& parent, const char* name, float inset) {
    return Rect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

// Here y is not flipped: a positive y moves the object up, the opposite of TopLeft.
GameObject& Centered(GameObject& parent, const char* name, vec2 position, vec2 size) {
    return Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// Slicing keeps the sprite's corners unstretched at any size. The raycast target is left as it is,
// so a purely decorative panel has to turn it off itself.
Engine::Image& Sliced(GameObject& object, const char* sprite, Color color) {
    auto& image = object.AddComponent<Engine::Image>();
    image.SetSprite(Engine::Sprite::Load(sprite));
    image.SetType(Engine::Image::Type::Sliced);
    image.SetColor(color);
    return image;
}

// The sprite's path also becomes the object's name. `position` is the icon's centre, whatever the
// anchor.
Engine::Image& Icon(GameObject& parent, const char* sprite, vec2 anchor, vec2 position, float size, Color color) {
    GameObject& object = Rect(parent, sprite, anchor, anchor, {0.5f, 0.5f}, position, {size, size});
    auto& image = object.AddComponent<Engine::Image>();
    image.SetSprite(Engine::Sprite::Load(sprite));
    image.SetPreserveAspect(true);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

// Text takes no raycasts, so a label lying over a button does not intercept its touches.
Engine::Text& Label(GameObject& object, std::string_view text, float size, FontWeight weight, Color color,
                    TextAnchor alignment) {
    auto& label = object.AddComponent<Engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetFontWeight(weight);
    label.SetColor(color);
    label.SetAlignment(alignment);
    label.SetRaycastTarget(false);
    return label;
}

// The capitals come from the font style; the stored text keeps its own case.
Engine::Text& SmallCaps(GameObject& object, std::string_view text, float size, TextAnchor alignment) {
    auto& label = Label(object, text, size, FontWeight::Medium, SecondaryTextColor, alignment);
    label.SetFontStyle(Engine::FontStyles::UpperCase);
    label.SetCharacterSpacing(2.5f);
    return label;
}

Engine::Text& Caption(GameObject& parent, const char* name, std::string_view text, vec2 position, float width) {
    return SmallCaps(TopLeft(parent, name, position, {width, 40}), text);
}

// The track stretches across the parent less 112 units, 56 on either side. Track and fill share
// the multiplier so that their rounded ends match.
Engine::Slider& EdgeProgressBar(GameObject& parent, float bottom, float height, float trackAlpha,
                                float pixelsPerUnitMultiplier, float value) {
    GameObject& track = Rect(parent, "Progress", {0, 0}, {1, 0}, {0.5f, 0}, {0, bottom}, {-112, height});
    Sliced(track, "UI/Button", Color(1, 1, 1, trackAlpha)).SetPixelsPerUnitMultiplier(pixelsPerUnitMultiplier);
    GameObject& fill = Fill(track, "Fill");
    Sliced(fill, "UI/Button", HeistBlue).SetPixelsPerUnitMultiplier(pixelsPerUnitMultiplier);
    auto& slider = track.AddComponent<Engine::Slider>();
    slider.fillRect = &fill;
    // The bar only displays a value: touches cannot drag it, and without a transition the
    // non-interactable state does not tint it.
    slider.SetInteractable(false);
    slider.transition = Engine::Selectable::Transition::None;
    // Sets the starting value without calling any listener.
    slider.SetValueWithoutNotify(value);
    return slider;
}

// The object gets the background image itself, so the text goes on a child that fills it. Expects
// an object without a graphic of its own.
Engine::Button& MakeButton(GameObject& object, std::string_view text, ButtonKind kind, float fontSize) {
    const ButtonLook look = LookOf(kind);
    Sliced(object, look.sprite, look.fill);
    auto& button = object.AddComponent<Engine::Button>();
    Label(Fill(object, "Label"), text, fontSize, look.weight, look.text, TextAnchor::MiddleCenter)
        .SetFontStyle(Engine::FontStyles::UpperCase);
    // Disabled is more than a look: the button also stops reacting to presses.
    if (kind == ButtonKind::Disabled) button.SetInteractable(false);
    return button;
}

Engine::Button& MakeButton(GameObject& parent, const char* name, vec2 position, vec2 size, std::string_view text,
                           ButtonKind kind, float fontSize) {
    return MakeButton(TopLeft(parent, name, position, size), text, kind, fontSize);
}

}  // namespace Orvanta::App::ScreenKit
