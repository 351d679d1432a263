#pragma once
// Pointer events and the interfaces a component implements to receive them.
//
// The event system sends each event to the first component, on the touched object or above
// it, that implements the event's interface and is active and enabled. Clicks go to the object
// that took the press when the finger lifts over it again without having dragged.

#include <glm/vec2.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"

namespace Engine {

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    Ref<GameObject> pointerEnter;     // the object under the pointer (the raycast's hit)
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

namespace ExecuteEvents {
// The first active and enabled component of `object` implementing T, or null.
template <class T>
T* Handler(GameObject* object) {
    if (!object) return nullptr;
    for (const auto& c : object->components())
        if (auto* h = dynamic_cast<T*>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}
// The object at or above `object` that handles T, or null.
template <class T>
GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent())
        if (Handler<T>(o)) return o;
    return nullptr;
}
template <class T, class Call>
bool Execute(GameObject* object, Call&& call) {
    T* h = Handler<T>(object);
    if (!h) return false;
    call(*h);
    return true;
}
// Sends to the handler at or above `object`; returns the object that handled it.
template <class T, class Call>
GameObject* ExecuteHierarchy(GameObject* object, Call&& call) {
    GameObject* target = GetEventHandler<T>(object);
    if (target) Execute<T>(target, call);
    return target;
}
}  // namespace ExecuteEvents

}  // namespace Engine
