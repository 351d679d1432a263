/*
 * Each frame, the current system pairs the input's touches with remembered pointers by finger id,
 * finds the object under each and calls Press, Move or Release according to the touch phase. These
 * three share the pointer's PointerEventData: Press records who took the press and who may drag,
 * Move turns the press into a drag, and Release ends both and empties the record. The list of
 * enabled systems and the hit buffer are static, so all instances share them.
 */
#include "Engine/UI/EventSystem.h"

#include <algorithm>

#include "Engine/Input/Input.h"
#include "Engine/UI/CanvasRendering.h"
#include "Engine/UI/Graphic.h"

namespace Engine {

namespace {
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}
// One buffer serves every raycast, so its storage is reused. Take what you need from it before
// casting again.
std::vector<Graphic*>& HitScratch() {
    static std::vector<Graphic*> hits;
    return hits;
}
}  // namespace

void EventSystem::OnEnable() {
    Systems().push_back(this);
    // Enabling a second system leaves the first in charge; once the first is disabled, the next in
    // the list takes over.
    s_current = Systems().front();
}
void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    s_current = Systems().empty() ? nullptr : Systems().front();
    _pointers.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = _selected.Get();
    if (previous == object) return;
    // Stored before the handlers run, so a handler that asks for the selection sees the new one,
    // and one that selects the same object again returns early.
    _selected = object;
    if (previous) ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object) ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

GameObject* EventSystem::RaycastTop(glm::vec2 point) {
    auto& hits = HitScratch();
    CanvasRendering::CollectHits(point, hits);
    return hits.empty() ? nullptr : &hits.front()->gameObject();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    // Casts afresh at the touch's present position instead of reading the stored pointers, so the
    // answer does not depend on whether Update has run yet. An id with no touch gives false.
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return RaycastTop(t.position) != nullptr;
    return false;
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& p : _pointers)
        if (p.data.pointerId == id) return p;
    // Growing the vector can move its elements, so a reference from an earlier PointerFor call
    // must not be used after this one.
    _pointers.push_back({});
    _pointers.back().data.pointerId = id;
    return _pointers.back();
}

void EventSystem::Update() {
    if (current() != this) return;
    const std::span<const Touch> touches = Input::touches();
    if (touches.empty() && _pointers.empty()) return;  // no finger now and none to let go: the usual frame
    for (Pointer& p : _pointers) p.live = false;
    for (const Touch& t : touches) {
        Pointer& p = PointerFor(t.fingerId);
        p.live = true;
        PointerEventData& e = p.data;
        e.delta = t.position - e.position;
        e.position = t.position;
        e.used = false;
        GameObject* hit = RaycastTop(t.position);
        e.pointerEnter = hit;
        switch (t.phase) {
            case TouchPhase::Began:
                // A new pointer has no earlier position, so the difference taken above is not a
                // movement.
                e.delta = {0, 0};
                Press(e, hit);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Move(e);
                break;
            case TouchPhase::Ended:
                Release(e, hit, true);
                break;
            case TouchPhase::Canceled:
                Release(e, hit, false);
                break;
        }
    }
    // A pointer whose touch vanished without an end (focus lost) is released without a click.
    for (Pointer& p : _pointers)
        if (!p.live && (p.data.pointerPress || p.data.pointerDrag)) Release(p.data, nullptr, false);
    // A finger that ended this frame is still live here. It is removed in the next Update, and is
    // not released twice because Release has already emptied its press and drag.
    std::erase_if(_pointers, [](const Pointer& p) { return !p.live; });
}

void EventSystem::Press(PointerEventData& e, GameObject* hit) {
    e.eligibleForClick = true;
    e.dragging = false;
    // Set before any handler receives the event, so a change made by a handler still holds when
    // Move tests it.
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.clickCount = 1;
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // An object that only handles clicks must still be recorded as pressed, because Release
    // compares pointerPress with the click handler.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    e.pointerPress = pressed;
    e.rawPointerPress = hit;
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (GameObject* drag = e.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    // A press outside the selected object deselects it (a text field stops editing).
    if (_selected && hit != _selected.Get()) {
        bool inside = false;
        // A hit on a descendant of the selected object keeps the selection; a null hit skips the
        // loop and clears it. This runs after the pointer-down handlers, so a selection made there
        // is the one compared.
        for (GameObject* o = hit; o; o = o->parent()) inside = inside || o == _selected.Get();
        if (!inside) SetSelectedGameObject(nullptr);
    }
}

void EventSystem::Move(PointerEventData& e) {
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    if (!e.dragging) {
        const glm::vec2 d = e.position - e.pressPosition;
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, an offset of (6, 7) gives 85 <
        // 100 and waits, while (6, 8) gives 100 and starts the drag. The offset is measured from
        // the press, so slow movement adds up over frames.
        if (e.useDragThreshold && d.x * d.x + d.y * d.y < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
    }
    if (GameObject* press = e.pointerPress.Get(); press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        // Emptied so that Release does not send this object a second pointer-up.
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(PointerEventData& e, GameObject* hit, bool allowClick) {
    GameObject* press = e.pointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // The click handler found from the release point must be the very object that was pressed. If
    // a child took the pointer-down and its parent holds the click handler, the two differ and no
    // click is sent.
    if (allowClick && press && press == upHandler && e.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    // A press that never passed the threshold has a drag object but no begun drag, so it gets no
    // end call.
    if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerDrag = nullptr;
}

}  // namespace Engine
