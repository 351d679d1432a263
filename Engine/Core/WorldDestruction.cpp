// World: deferred destruction of objects and components, at the end of the frame.
#include <algorithm>
#include <exception>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Engine/Core/WorldInternal.h"

namespace Engine {

using detail::Guarded;

// --- destruction -----------------------------------------------------------------------------

void World::FlushDestroyQueue() {
    // Destroy callbacks may request more destruction; keep going until the queue is empty.
    while (!_destroyQueue.empty()) {
        // Callbacks below may push new requests, which would invalidate a loop over the queue
        // itself. They collect in the emptied queue and form the next batch.
        std::vector<std::shared_ptr<ObjectLife>> batch;
        batch.swap(_destroyQueue);
        for (const auto& life : batch) {
            Object* target = life->target;
            if (!target) continue;  // already freed with its parent
            if (auto* object = dynamic_cast<GameObject*>(target))
                DestroyObjectNow(*object);
            else if (auto* component = dynamic_cast<Component*>(target))
                DestroyComponentNow(*component);
        }
    }
}

// Works in two passes over the subtree, then frees it: everything is deactivated before the first
// OnDestroy, so each of those callbacks still finds the other collected objects allocated. Freeing
// the top object releases its descendants through ownership.
void World::DestroyObjectNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        // Parents come before their children: A with children B and C, where B has child D, gives
        // A, B, D, C.
        subtree.push_back(&o);
        for (const auto& child : o._children) collect(*child);
    };
    collect(object);
    for (GameObject* o : subtree) {
        o->MarkDestroyRequested();
        // Looped by index with the size read anew each time, because OnDisable may attach
        // components and move the vector's storage.
        for (size_t i = 0; i < o->_components.size(); ++i) DeactivateComponent(*o->_components[i]);
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            c.MarkDestroyRequested();
            // A component that never had Awake gets no OnDestroy, so the two callbacks stay
            // paired.
            if (c._awoken) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
            // Stopped once more, as OnDisable or OnDestroy may have started a routine since the
            // deactivation.
            StopRoutinesOf(c);
            ForgetComponent(c);
        }
    }
    GameObject* parent = object._parent;
    std::vector<std::unique_ptr<GameObject>>& siblings = object.Siblings();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != siblings.end()) {
        // Taken off the list before being freed, so destructors run with the sibling list already
        // consistent. The parent is told last, and only if it is not being destroyed too.
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        owned.reset();
        if (parent && !parent->IsDestroyRequested()) parent->NotifyChildrenChanged();
    }
}

void World::DestroyComponentNow(Component& component) {
    DeactivateComponent(component);
    if (component._awoken) Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    StopRoutinesOf(component);
    ForgetComponent(component);
    auto& list = component.gameObject()._components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        owned.reset();
    }
}

void World::ForgetComponent(Component& component) {
    auto clear = [&](std::vector<CallEntry>& list) {
        // Entries are redirected, not erased, so positions hold until Frame compacts. The call
        // lists get a component that is never active, which CallEach skips; the queues below get
        // null, which their readers must test for.
        for (auto& e : list)
            if (e.component == &component) e.component = &ForgottenEntry();
    };
    clear(_updates);
    clear(_lateUpdates);
    clear(_pendingUpdates);
    clear(_pendingLateUpdates);
    std::replace(_startQueue.begin(), _startQueue.end(), &component, static_cast<Component*>(nullptr));
    std::replace(_deferredAwake.begin(), _deferredAwake.end(), &component, static_cast<Component*>(nullptr));
    std::replace(_copiedAwake.begin(), _copiedAwake.end(), &component, static_cast<Component*>(nullptr));
    RemoveFromTypeList(component);
    _callListsDirty = true;
}

// Destroys at once, without the queue. The last root is looked up anew each turn because callbacks
// may add or remove roots; the loop ends only when none is left.
void World::UnloadScene(Scene& scene) {
    while (!scene._roots.empty()) DestroyObjectNow(*scene._roots.back());
}

}  // namespace Engine
