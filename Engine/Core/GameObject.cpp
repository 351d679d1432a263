/*
 * Builds and rearranges the object tree and carries active state down it. Ownership sits in the
 * sibling lists: a parent's _children, or the scene's _roots when there is no parent, and Siblings
 * picks between them for reordering and reparenting. Structural changes relink the lists first,
 * then notify components, so callbacks see the new tree. SetActive and SetParent both end in
 * RefreshActiveInHierarchy, which hands each component's waking, enabling and disabling to World.
 */
#include "Engine/Core/GameObject.h"

#include <algorithm>

#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

namespace Engine {

GameObject::GameObject(std::string name, Scene* scene)
    : _name(std::move(name)), _transform(std::make_unique<Transform>(*this)), _scene(scene) {}

GameObject::~GameObject() {
    // Components go before children, matching the order in which their callbacks ran.
    _components.clear();
    _children.clear();
}

GameObject& GameObject::Create(std::string name, GameObject* parent, TransformKind kind) {
    Scene& scene = parent ? *parent->_scene : World::Get().SceneForNewObjects();
    // The constructor is private, so std::make_unique cannot reach it and new is called here. The
    // object starts active in the hierarchy, which the parent branch below corrects before any
    // component exists to be told.
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), &scene));
    GameObject& object = *owned;
    if (parent) {
        object._parent = parent;
        object._activeInHierarchy = parent->_activeInHierarchy;
        parent->_children.push_back(std::move(owned));
    } else {
        scene._roots.push_back(std::move(owned));
    }
    // Made once the parent is known, so that the rectangle starts placed in the parent's.
    if (kind == TransformKind::Rect) object._transform = std::make_unique<RectTransform>(object);
    if (parent) parent->NotifyChildrenChanged();
    return object;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() {
    return _parent ? _parent->_children : _scene->_roots;
}

void GameObject::NotifyChildrenChanged() {
    // Indexed because a callback may add components and reallocate the vector, which would
    // invalidate iterators. The size is read again each round, so a component added meanwhile is
    // called too.
    for (size_t i = 0; i < _components.size(); ++i)
        if (!_components[i]->IsDestroyRequested()) _components[i]->OnTransformChildrenChanged();
}

int GameObject::siblingIndex() const {
    const auto& siblings = const_cast<GameObject*>(this)->Siblings();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = Siblings();
    const int from = siblingIndex();
    // The index is the final position, counted with this object in place. With A, B, C, D, moving
    // A to 2 leaves B, C, D after the erase, and inserting at 2 gives B, C, A, D. An index of 99
    // clamps to 3, which after the erase is the end and still valid for insert.
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    std::unique_ptr<GameObject> owned = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
    if (_parent) _parent->NotifyChildrenChanged();
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, int executionOrder, bool hasUpdate,
                                 bool hasLateUpdate, ComponentCloner cloner) {
    Component& c = *component;
    c._cloner = cloner;
    c._gameObject = this;
    c._executionOrder = executionOrder;
    c._hasUpdate = hasUpdate;
    c._hasLateUpdate = hasLateUpdate;
    _components.push_back(std::move(component));
    // Comes last: by now the component is owned, its fields are set and GetComponent can find it,
    // so whatever runs from here meets a complete component.
    World::Get().OnComponentAttached(c);
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    RefreshActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool nowActive = parentActive && _activeSelf;
    // An unchanged result ends the descent, since children depend on this value and their own flag
    // alone. SetActive(true) under an inactive parent therefore only stores the flag, which takes
    // effect when the parent becomes active.
    if (nowActive == _activeInHierarchy) return;
    _activeInHierarchy = nowActive;
    World& world = World::Get();
    // Prefabs never wake: their components are templates for copies.
    const bool building = world.IsBuilding(_scene) || world.IsAsset(_scene);
    // NOTE: index loops, because Awake or OnEnable may add components to this object.
    for (size_t i = 0; i < _components.size(); ++i) {
        // Refers to the component itself, not to its vector entry, so it survives a reallocation
        // caused by the calls below.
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

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == _parent || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    ++s_hierarchyVersion;
    // World placement must be read before relinking, while the old parent still defines it.
    const glm::vec3 worldPosition = _transform->position();
    const glm::quat worldRotation = _transform->rotation();
    const glm::vec3 worldScale = _transform->lossyScale();
    GameObject* oldParent = _parent;
    // Siblings follows _parent, so the old list is fetched before _parent changes; the local
    // unique_ptr then keeps the object alive between the two lists.
    auto& from = Siblings();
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
    _transform->OnParentChanged();
    if (worldPositionStays) {
        // A world scale of 2 under a parent scaled by 4 becomes a local scale of 0.5. An axis
        // where the parent's scale is 0 is divided by 1 instead, which avoids infinities.
        const glm::vec3 parentScale = _parent ? _parent->_transform->lossyScale() : glm::vec3(1.0f);
        const glm::vec3 safe = glm::vec3(parentScale.x == 0 ? 1 : parentScale.x, parentScale.y == 0 ? 1 : parentScale.y,
                                         parentScale.z == 0 ? 1 : parentScale.z);
        _transform->SetLocalScale(worldScale / safe);
        _transform->SetRotation(worldRotation);
        _transform->SetPosition(worldPosition);
    }
    for (size_t i = 0; i < _components.size(); ++i)
        if (!_components[i]->IsDestroyRequested()) _components[i]->OnTransformParentChanged();
    if (oldParent) oldParent->NotifyChildrenChanged();
    if (_parent) _parent->NotifyChildrenChanged();
    // Runs after the notifications, so during them activeInHierarchy still has its value from
    // before the move.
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
