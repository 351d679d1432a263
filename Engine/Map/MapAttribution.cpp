/*
 * Keeps one overlay label in step with the text handed to Show. The first non-empty text builds a
 * root canvas object with a child label; later calls switch the root on or off and replace the
 * words. _text records what the label displays and is empty while it is hidden.
 */
#include "Engine/Map/MapAttribution.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Text.h"

namespace Engine {

MapAttribution::~MapAttribution() {
    if (GameObject* canvas = _canvas.Get()) Destroy(canvas);
}

bool MapAttribution::IsShown() const {
    const GameObject* canvas = _canvas.Get();
    return canvas && canvas->activeSelf() && !_text.empty();
}

void MapAttribution::Show(const std::string& text) {
    if (text.empty()) {
        if (GameObject* canvas = _canvas.Get(); canvas && canvas->activeSelf()) canvas->SetActive(false);
        _text.clear();
        return;
    }
    if (!_canvas) {
        GameObject& root = GameObject::Create("MapAttribution", nullptr, TransformKind::Rect);
        root.AddComponent<Canvas>().SetSortingOrder(SortingOrder);
        root.AddComponent<CanvasScaler>();
        GameObject& label = GameObject::Create("Attribution", &root, TransformKind::Rect);
        RectTransform& rect = *label.rectTransform();
        // Anchors and pivot share the corner (1, 0), so the offset places the label's own
        // lower-right corner 18 units left of and 12 above the canvas corner.
        rect.SetAnchors({1, 0}, {1, 0});
        rect.SetPivot({1, 0});
        rect.SetAnchoredPosition({-18, 12});
        rect.SetSizeDelta({1000, 40});
        Text& t = label.AddComponent<Text>();
        t.SetFontSize(24);
        t.SetFontWeight(FontWeight::Medium);
        t.SetColor({0.85f, 0.88f, 0.92f, 0.65f});
        t.SetAlignment(TextAnchor::LowerRight);
        t.SetRaycastTarget(false);
        _canvas = &root;
        _label = &t;
    }
    if (!_canvas->activeSelf()) _canvas->SetActive(true);
    // An unchanged credit skips SetText, so Show can be called repeatedly at little cost.
    if (text != _text) {
        _label->SetText(text);
        _text = text;
    }
}

}  // namespace Engine
