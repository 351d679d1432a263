#pragma once
// A canvas at the reference size (1080 x 2400 units on a 1080 x 2400 screen) and helpers that
// place elements by their bottom-left corner in canvas units, for the UI tests.

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"

namespace Tests {

inline Engine::GameObject& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    Engine::GameObject& root = Engine::GameObject::Create(name, nullptr, Engine::TransformKind::Rect);
    root.AddComponent<Engine::Canvas>().SetSortingOrder(sortingOrder);
    root.AddComponent<Engine::CanvasScaler>();
    return root;
}

inline Engine::GameObject& MakeRect(Engine::GameObject& parent, const char* name, glm::vec2 pos, glm::vec2 size) {
    Engine::GameObject& o = Engine::GameObject::Create(name, &parent, Engine::TransformKind::Rect);
    Engine::RectTransform& rt = *o.rectTransform();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return o;
}

// A canvas object of `size`, `pos` off its anchor, with the anchors and pivot a RectTransform
// starts with; a root when `parent` is null.
inline Engine::GameObject& RectObject(const char* name, Engine::GameObject* parent, glm::vec2 size,
                                      glm::vec2 pos = {0, 0}) {
    Engine::GameObject& o = Engine::GameObject::Create(name, parent, Engine::TransformKind::Rect);
    o.rectTransform()->SetSizeDelta(size);
    o.rectTransform()->SetAnchoredPosition(pos);
    return o;
}

inline Engine::GameObject& MakeImage(Engine::GameObject& parent, const char* name, glm::vec2 pos, glm::vec2 size) {
    Engine::GameObject& o = MakeRect(parent, name, pos, size);
    o.AddComponent<Engine::Image>();
    return o;
}

}  // namespace Tests
