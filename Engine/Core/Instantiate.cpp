#include "Engine/Core/Instantiate.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

#include "Engine/Core/Component.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

namespace Engine {

namespace {

struct CopyState {
    std::unordered_map<const Object*, Object*> counterpart;
};

thread_local CopyState* t_copy = nullptr;

std::string TypeName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

}  // namespace

// Copies `original` and everything below it under `parent` (or to the scene's root).
GameObject& CopyHierarchy(const GameObject& original, GameObject* parent, bool isRoot) {
    std::string name = original.name();
    if (isRoot) name += CloneSuffix;
    GameObject& copy = GameObject::Create(std::move(name), parent);
    copy._transform = original.transform().CloneFor(copy);
    t_copy->counterpart[&original] = &copy;
    // NOTE: the flag is set before anything is attached, so that nothing wakes on an object that
    // will be inactive; the copy's Awake pass comes after the whole hierarchy exists.
    copy._activeSelf = original._activeSelf;
    copy._activeInHierarchy = original._activeSelf && (!parent || parent->activeInHierarchy());
    for (const auto& component : original._components) {
        if (component->IsDestroyRequested()) continue;
        if (!component->_cloner) {
            Log::Error("[Instantiate] A component of type " + TypeName(*component) + " on '" + original.name() +
                       "' cannot be copied; the copy goes without it.");
            continue;
        }
        std::unique_ptr<Component> c = component->_cloner(*component);
        Component& attached = *c;
        t_copy->counterpart[component.get()] = &attached;
        copy.AttachComponent(std::move(c), component->_executionOrder, component->_hasUpdate, component->_hasLateUpdate,
                             component->_cloner);
    }
    for (const auto& child : original._children) CopyHierarchy(*child, &copy, false);
    return copy;
}

namespace detail {

Object* InstantiateFinding(const GameObject& root, GameObject* parent, const Object& wanted) {
    World& world = World::Get();
    CopyState state;
    RefSlots slots;
    CopyState* outerCopy = t_copy;
    RefSlots* outerSlots = t_refSlots;
    t_copy = &state;
    t_refSlots = &slots;
    world.BeginCopy();
    // Without a parent the copy goes into the scene for new objects: never the prefabs' own.
    CopyHierarchy(root, parent, true);
    t_refSlots = outerSlots;
    t_copy = outerCopy;
    // References into the original hierarchy now point at the copy.
    for (std::shared_ptr<ObjectLife>* slot : slots) {
        if (!*slot || !(*slot)->target) continue;
        auto found = state.counterpart.find((*slot)->target);
        if (found != state.counterpart.end()) *slot = found->second->Life();
    }
    for (Component* c : world.EndCopy())
        if (c && c->gameObject().activeInHierarchy() && !c->IsDestroyRequested()) world.AwakeComponent(*c);
    auto found = state.counterpart.find(&wanted);
    return found != state.counterpart.end() ? found->second : nullptr;
}

}  // namespace detail

GameObject& Instantiate(const GameObject& original, GameObject* parent) {
    return *static_cast<GameObject*>(detail::InstantiateFinding(original, parent, original));
}

GameObject& CreatePrefabRoot(std::string name) { return World::Get().CreateAssetRoot(std::move(name)); }

bool IsPrefab(const GameObject& object) { return World::Get().IsAsset(object.scene()); }

}  // namespace Engine
