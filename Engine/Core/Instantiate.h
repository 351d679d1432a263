#pragma once
// Instantiate: copies of prefabs and of live object hierarchies; prefab roots outside every scene.
//
// Instantiate(original, parent) copies the object with all its children and components:
// names (the copy's root gets the suffix "(Clone)": "Vault" becomes "Vault(Clone)"), active flags, local
// placements, and every component through its copy constructor, which copies its settings and
// not the original's run-time state (a press, a drag, a focus). A Ref inside the copy that
// points at an object or component of the original hierarchy is turned to its counterpart in the
// copy; one that points outside stays as it was. That holds for every Ref a component keeps (a
// button's target graphic, a scroll view's content and viewport, a toggle's check mark) and for
// the targets of an event's persistent listeners: the copy's button calls the copy's own card.
// Run-time listeners (Add, Subscribe) belong to whoever subscribed and are not copied (Event.h).
// Assets held by shared_ptr (meshes, materials, textures, fonts, sprites) are shared, as a
// prefab's are. The copy goes under `parent` (its local placement kept) or at the root of the
// active scene; then Awake and OnEnable run for its components, object by object from the root
// down, as for new objects (on inactive objects, when they are activated).
//
// Every engine component can be copied. A game component type that cannot (it holds a
// unique_ptr and has no copy constructor of its own) is left out of the copy with an error line
// naming it.
//
// Prefabs are hierarchies made under CreatePrefabRoot: they live in no loaded scene, are never
// found by find-by-type, never run a callback, and serve only as originals.

#include <string>

#include "Engine/Core/GameObject.h"

namespace Engine {

inline constexpr const char* CloneSuffix = "(Clone)";

GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

// Copies the component's object hierarchy and returns the copy's counterpart of `original`.
template <class T>
T& Instantiate(const T& original, GameObject* parent = nullptr);

// A new root object outside every scene, for a prefab; children are made under it as usual.
GameObject& CreatePrefabRoot(std::string name);
bool IsPrefab(const GameObject& object);

namespace detail {
// Copies `root`'s hierarchy and returns the copy of `wanted` (an object or component in it).
Object* InstantiateFinding(const GameObject& root, GameObject* parent, const Object& wanted);
}  // namespace detail

template <class T>
T& Instantiate(const T& original, GameObject* parent) {
    static_assert(std::is_base_of_v<Component, T>, "Instantiate copies game objects and components");
    // NOTE: a component's copy always exists: AddComponent<T> could copy T, so its copy can too.
    return *static_cast<T*>(detail::InstantiateFinding(original.gameObject(), parent, original));
}

}  // namespace Engine
