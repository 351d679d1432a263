#include "Engine/Core/GameObject.h"

#include <algorithm>

#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

namespace Engine {

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _transform(*this), _scene(scene) {}

GameObject::~GameObject() {
    // Components go before children, matching the order in which their callbacks ran.
    _components.clear();
    _children.clear();
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    Scene& scene = parent ? *parent->_scene : World::Get().SceneForNewObjects();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), &scene));
    GameObject& object = *owned;
    if (parent) {
        object._parent = parent;
        object._activeInHierarchy = parent->_activeInHierarchy;
        parent->_children.push_back(std::move(owned));
    } else {
        scene._roots.push_back(std::move(owned));
    }
    return object;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, int executionOrder, bool hasUpdate,
                                 bool hasLateUpdate) {
    Component& c = *component;
    c._gameObject = this;
    c._executionOrder = executionOrder;
    c._hasUpdate = hasUpdate;
    c._hasLateUpdate = hasLateUpdate;
    _components.push_back(std::move(component));
    World::Get().OnComponentAttached(c);
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    RefreshActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool nowActive = parentActive && _activeSelf;
    if (nowActive == _activeInHierarchy) return;
    _activeInHierarchy = nowActive;
    World& world = World::Get();
    const bool building = world.IsBuilding(_scene);
    // NOTE: index loops, because Awake or OnEnable may add components to this object.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (c.IsDestroyRequested()) continue;
        if (nowActive) {
            if (building) continue;  // the scene's Awake pass handles it
            if (!c._awoken)
                world.AwakeComponent(c);
            else if (c._enabled)
                world.ActivateComponent(c);
        } else {
            world.DeactivateComponent(c);
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActiveInHierarchy(nowActive);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == _parent || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    const glm::vec3 worldPosition = _transform.position();
    const glm::quat worldRotation = _transform.rotation();
    auto& from = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    _parent = newParent;
    if (newParent) {
        SetSceneRecursive(newParent->_scene);
        newParent->_children.push_back(std::move(owned));
    } else {
        _scene->_roots.push_back(std::move(owned));
    }
    _transform.SetPosition(worldPosition);
    _transform.SetRotation(worldRotation);
    RefreshActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void Destroy(GameObject* object) {
    if (object) World::Get().RequestDestroy(*object);
}
void Destroy(Component* component) {
    if (component) World::Get().RequestDestroy(*component);
}
void DontDestroyOnLoad(GameObject& object) { World::Get().MoveToPersistentScene(object); }

}  // namespace Engine
