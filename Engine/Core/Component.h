#pragma once
// Component: a piece of behaviour attached to a GameObject; the game is made of them.
//
// Lifecycle, in the order the engine calls it:
// - Awake: once, when the component first exists on an active object. At run time that is
//   inside AddComponent; while a scene is being built, after the builder has returned and set
//   every field, for all components of the scene in execution order.
// - OnEnable: right after Awake, and whenever the component becomes enabled and its object
//   active in the hierarchy again.
// - Start: once, at the beginning of the first frame in which the component is active and
//   enabled, always before its first Update. A component added during a frame starts next frame.
// - Update / LateUpdate: every frame while active and enabled. Per-frame work is opt-in: a
//   component that does not override Update or LateUpdate is never visited.
// - OnDisable: when the component is disabled, its object deactivated, or it is destroyed while
//   enabled. Its routines stop at the same moment.
// - OnDestroy: once, when it is really destroyed (end of the frame of Destroy, scene unload or
//   shutdown), and only if Awake ran.
// Execution order: a type may declare `static constexpr int ExecutionOrder` (default 0);
// lower runs first in Awake/OnEnable of a scene, Start, Update and LateUpdate; ties keep
// creation order. The callbacks are public so that the engine can detect overrides; only
// the engine calls them.
// An exception that escapes a callback is logged and stops nothing else.

#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class RectTransform;

class Component : public Object {
public:
    static constexpr int ExecutionOrder = 0;

    Component() = default;
    ~Component() override = default;
    // Copies the settings (fields, enabled flag) for Instantiate, never the attachment or the
    // lifecycle state. Events copy their persistent listeners (Event.h). A type with state that
    // belongs to the original's run (a press, a drag, caches of other objects) or with members
    // that cannot be copied (a unique_ptr) writes its own copy constructor that takes the
    // settings alone; a type that cannot be copied at all is left out by Instantiate with an
    // error line.
    Component(const Component& other) : Object(other), _enabled(other._enabled) {}

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    RectTransform* rectTransform() const;  // null on an object with a plain transform
    const std::string& name() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return _activeAndEnabled; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const;

    // Starts a routine owned by this component; its first step runs before this returns.
    // A component that is not active and enabled cannot start routines (logged, invalid handle).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Hierarchy notifications, called at once on the components of the object concerned:
    // its rectangle changed size (canvas objects), it moved to another parent, or its list of
    // children changed (added, removed, reordered).
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

    int executionOrder() const { return _executionOrder; }
    uint64_t creationSequence() const { return _sequence; }

private:
    friend class GameObject;
    friend class World;
    friend GameObject& CopyHierarchy(const GameObject& original, GameObject* parent, bool isRoot);
    ComponentCloner _cloner = nullptr;  // copies this component as its own type; null: not copyable

    GameObject* _gameObject = nullptr;
    int _executionOrder = 0;
    uint64_t _sequence = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _activeAndEnabled = false;  // OnEnable has run and OnDisable has not since
    bool _hasUpdate = false;
    bool _hasLateUpdate = false;
    bool _startQueued = false;
    int _typeSlot = -1;  // the world's list of components of this one's own type; -1 while in none
};

}  // namespace Engine

#include "Engine/Core/GameObject.h"

namespace Engine {

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace Engine
