#pragma once
// EventSystem: turns the frame's touches into pointer events on canvas objects.
//
// Each touch (the mouse is touch 0 on the desktop) is ray-cast through the canvases' raycast
// targets front to back (CanvasRendering::CollectHits: canvas groups that block no raycasts
// and masks are honoured); the top hit receives the press. A drag begins once the finger has
// moved more than pixelDragThreshold from where it went down; from then on the press is
// cancelled (its object hears pointer-up and no click follows) unless the same object takes
// the drag. A cancelled touch (the system took it) releases without a click. Runs early in the
// frame's Update (ExecutionOrder -1000), so components see this frame's clicks in their Update.
// One instance is current at a time (the first enabled); it also keeps the selected object
// (the text field being edited).

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/UI/EventInterfaces.h"

namespace Engine {

class Graphic;

class EventSystem : public Component {
public:
    static constexpr int ExecutionOrder = -1000;

    EventSystem() = default;
    // A copy has the settings; pointers and selection belong to the original's run.
    EventSystem(const EventSystem& other) : Component(other), pixelDragThreshold(other.pixelDragThreshold) {}

    static EventSystem* current() { return s_current; }
    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return _selected.Get(); }
    void SetSelectedGameObject(GameObject* object);
    // The top raycast target at a screen point, or null.
    static GameObject* RaycastTop(glm::vec2 screenPoint);
    // Whether a pointer is over a raycast target of a canvas (touches the map should ignore).
    static bool IsPointerOverGameObject(int pointerId);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Pointer {
        PointerEventData data;
        bool live = false;
    };
    Pointer& PointerFor(int id);
    void Press(PointerEventData& e, GameObject* hit);
    void Release(PointerEventData& e, GameObject* hit, bool allowClick);
    void Move(PointerEventData& e);

    std::vector<Pointer> _pointers;
    Ref<GameObject> _selected;
    // The first of the enabled systems, kept as they come and go: every control asks each frame.
    static inline EventSystem* s_current = nullptr;
};

}  // namespace Engine
