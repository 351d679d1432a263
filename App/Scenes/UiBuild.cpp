/*
 * Builds canvas objects in layers: Rect creates and places an object, TopLeft and Fill are Rect
 * with fixed anchors, and the remaining helpers add images, texts, buttons or a slider on top.
 * Each helper that adds a component returns it by reference, so a caller can go on to change what
 * differs. Nothing is kept between calls; the new objects hang below the parent that was passed
 * in.
 */
#include "App/Scenes/UiBuild.h"

#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Sprite.h"

namespace Orvanta::App::UiBuild {

using Engine::Color;
using Engine::FontWeight;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::TextAnchor;
using glm::vec2;

// What `size` means depends on the anchors. Where the two anchors coincide it is the element's
// real size; where they lie apart it is added to the span between them, so a negative value makes
// the element smaller than that span.
GameObject& Rect(GameObject& parent, const char* name, vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 pos,
                 vec2 size) {
    GameObject& o = GameObject::Create(name, &parent, Engine::TransformKind::Rect);
    RectTransform& rt = *o.rectTransform();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return o;
}

// An element pinned by its top-left corner to its parent's top-left corner.
GameObject& TopLeft(GameObject& parent, const char* name, vec2 pos, vec2 size) {
    // Anchored y grows upwards, hence the sign change: pos {20, 30} becomes {20, -30}, 30 below
    // the parent's top edge.
    return Rect(parent, name, {0, 1}, {0, 1}, {0, 1}, {pos.x, -pos.y}, size);
}

GameObject& Fill(GameObject& parent, const char* name, float inset) {
    // The size delta covers both sides at once and the centred pivot splits it evenly: an inset of
    // 10 gives -20, which is 10 off each edge.
    return Rect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

Engine::Image& Sliced(GameObject& o, const char* sprite, Color color) {
    auto& image = o.AddComponent<Engine::Image>();
    image.SetSprite(Engine::Sprite::Load(sprite));
    image.SetType(Engine::Image::Type::Sliced);
    image.SetColor(color);
    return image;
}

Engine::Image& Icon(GameObject& parent, const char* sprite, vec2 anchor, vec2 pos, float size, Color color) {
    // One point serves as both anchors, so the icon keeps its size whatever the parent's. The
    // sprite's path doubles as the object's name.
    GameObject& o = Rect(parent, sprite, anchor, anchor, {0.5f, 0.5f}, pos, {size, size});
    auto& image = o.AddComponent<Engine::Image>();
    image.SetSprite(Engine::Sprite::Load(sprite));
    image.SetPreserveAspect(true);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

Engine::Text& Label(GameObject& o, std::string_view text, float size, FontWeight weight, Color color,
                    TextAnchor alignment) {
    auto& t = o.AddComponent<Engine::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetFontWeight(weight);
    t.SetColor(color);
    t.SetAlignment(alignment);
    t.SetRaycastTarget(false);
    return t;
}

// Small letter-spaced capitals over a value, the run screens' label style.
Engine::Text& Caption(GameObject& parent, const char* name, std::string_view text, vec2 pos, float width) {
    auto& t = Label(TopLeft(parent, name, pos, {width, 40}), text, 28, FontWeight::Medium, SecondaryTextColor);
    t.SetFontStyle(Engine::FontStyles::UpperCase);
    t.SetCharacterSpacing(2.5f);
    return t;
}

Engine::Button& MakeButton(GameObject& parent, const char* name, vec2 pos, vec2 size, std::string_view text, Color fill,
                           bool outline, Color textColor) {
    GameObject& o = TopLeft(parent, name, pos, size);
    // The background image sits on the button's own object and is the part that catches touches,
    // since Label turns them off for the text above it.
    Sliced(o, outline ? "UI/ButtonOutline" : "UI/Button", fill);
    auto& button = o.AddComponent<Engine::Button>();
    Label(Fill(o, "Label"), text, 40, FontWeight::Bold, textColor, TextAnchor::MiddleCenter)
        .SetFontStyle(Engine::FontStyles::UpperCase);
    return button;
}

Engine::Slider& EdgeProgressBar(Engine::GameObject& parent, float bottom, float height, float trackAlpha,
                                float pixelsPerUnitMultiplier, float value) {
    // The anchors span the parent's width, so -112 leaves 56 on each side: 968 wide in a parent of
    // 1080. The pivot at the lower edge makes `bottom` the gap beneath the bar.
    Engine::GameObject& track = Rect(parent, "Progress", {0, 0}, {1, 0}, {0.5f, 0}, {0, bottom}, {-112, height});
    // Track and fill use the same sprite and the same multiplier, so that their rounded ends
    // match.
    Sliced(track, "UI/Button", Engine::Color(1, 1, 1, trackAlpha)).SetPixelsPerUnitMultiplier(pixelsPerUnitMultiplier);
    Engine::GameObject& fill = Fill(track, "Fill");
    Sliced(fill, "UI/Button", HeistBlue).SetPixelsPerUnitMultiplier(pixelsPerUnitMultiplier);
    auto& slider = track.AddComponent<Engine::Slider>();
    slider.fillRect = &fill;
    slider.SetInteractable(false);
    slider.transition = Engine::Selectable::Transition::None;
    // Sets the starting value without calling the slider's change listeners.
    slider.SetValueWithoutNotify(value);
    return slider;
}

}  // namespace Orvanta::App::UiBuild
