#pragma once
// GameObject: a named node of a scene that owns its components and its children.
//
// Objects are created with GameObject::Create (into the scene being built, else the active
// scene) and freed by Engine::Destroy at the end of the frame. Active state: an object is
// active in the hierarchy when it and all its parents are active; changing it calls
// OnEnable/OnDisable on every affected component below, parents before children.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/RectTransform.h"

namespace Engine {

class Component;
class Scene;

class GameObject : public Object {
public:
    // Creates an active object at the root of the scene being built (or the active scene),
    // or as the last child of `parent`. Objects that live on a canvas take TransformKind::Rect.
    static GameObject& Create(std::string name, GameObject* parent = nullptr,
                              TransformKind kind = TransformKind::Plain);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;  // Instantiate makes copies

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }
    RectTransform* rectTransform() { return _transform->AsRect(); }  // null for a plain transform
    const RectTransform* rectTransform() const { return _transform->AsRect(); }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    GameObject* parent() const { return _parent; }
    int childCount() const { return static_cast<int>(_children.size()); }
    GameObject* GetChild(int index) const { return _children.at(static_cast<size_t>(index)).get(); }
    // Moves this object under `newParent` (null: scene root) as its last child. With
    // `worldPositionStays` the world position, rotation and scale are kept, else the local ones.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    // Moves on whenever any object changes parent: what was worked out from an object's chain
    // of parents stays true while it stays.
    static uint64_t hierarchyVersion() { return s_hierarchyVersion; }
    // Position among the siblings (the parent's children, or the scene's roots); on a canvas
    // this is the draw order, later siblings in front.
    int siblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }

private:
    static inline uint64_t s_hierarchyVersion = 0;
    friend class World;
    friend class Scene;
    GameObject(std::string name, Scene* scene);

    void AttachComponent(std::unique_ptr<Component> component, int executionOrder, bool hasUpdate, bool hasLateUpdate,
                         ComponentCloner cloner);
    friend GameObject& CopyHierarchy(const GameObject& original, GameObject* parent, bool isRoot);
    void RefreshActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    std::vector<std::unique_ptr<GameObject>>& Siblings();
    void NotifyChildrenChanged();

    std::string _name;
    std::unique_ptr<Transform> _transform;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
};

// Requests destruction at the end of the frame: of one component, or of an object with its
// components and children. Destroying twice is harmless.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Keeps a root object (or the root of its hierarchy) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

enum class FindObjectsInactive { Exclude, Include };

// Find-by-type across every loaded scene, in creation order.
template <class T>
T* FindFirstObjectByType(FindObjectsInactive inactive = FindObjectsInactive::Exclude);
template <class T>
std::vector<T*> FindObjectsByType(FindObjectsInactive inactive = FindObjectsInactive::Exclude);

// Changes whenever what a find-by-type returns may change: a component attached, becoming active
// and enabled or ceasing to be, or asked to be destroyed, and a scene loaded. A component that
// looks for another every frame can search again only when it has changed.
uint64_t ComponentSetVersion();

namespace detail {
// What a find-by-type asks of each type of component, and what it has learnt. The world keeps its
// components by their own type; whether a type is a T is the same for all its instances, so it is
// asked of one instance once and kept (`memo`, by the world's type slot: 0 not asked yet, 1 a T,
// -1 not a T). A find then looks at the components of the matching types alone.
struct TypeQuery {
    bool (*isA)(const Component*);
    std::vector<signed char> memo;
};
template <class T>
TypeQuery& QueryFor() {
    static TypeQuery query{[](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, {}};
    return query;
}
// The earliest created findable component of the query's types, or null.
Component* FindFirstOfType(bool includeInactive, TypeQuery& query);
// Every findable component of the query's types, in creation order.
std::vector<Component*> FindAllOfType(bool includeInactive, TypeQuery& query);
}  // namespace detail

}  // namespace Engine

#include <functional>

#include "Engine/Core/Component.h"

namespace Engine {

namespace detail {
template <class T>
constexpr bool OverridesUpdate() {
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
}
template <class T>
constexpr bool OverridesLateUpdate() {
    return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
}
template <class T>
ComponentCloner ClonerFor() {
    if constexpr (std::is_copy_constructible_v<T>)
        return [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    else
        return nullptr;
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned), T::ExecutionOrder, detail::OverridesUpdate<T>(), detail::OverridesLateUpdate<T>(),
                    detail::ClonerFor<T>());
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components) {
        if (c->IsDestroyRequested()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components) {
        if (c->IsDestroyRequested()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->_parent) {
        if (!includeInactive && !o->_activeInHierarchy) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!includeInactive && !o._activeInHierarchy) return;
        for (T* t : o.GetComponents<T>()) out.push_back(t);
        for (const auto& child : o._children) walk(*child);
    };
    walk(*this);
    return out;
}

template <class T>
T* FindFirstObjectByType(FindObjectsInactive inactive) {
    Component* found = detail::FindFirstOfType(inactive == FindObjectsInactive::Include, detail::QueryFor<T>());
    return found ? dynamic_cast<T*>(found) : nullptr;
}

template <class T>
std::vector<T*> FindObjectsByType(FindObjectsInactive inactive) {
    std::vector<T*> out;
    for (Component* c : detail::FindAllOfType(inactive == FindObjectsInactive::Include, detail::QueryFor<T>()))
        out.push_back(dynamic_cast<T*>(c));
    return out;
}

}  // namespace Engine
