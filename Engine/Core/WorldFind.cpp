// World: find-by-type over the components of the loaded scenes.
#include <algorithm>
#include <typeinfo>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

namespace Engine {

namespace {
bool CreatedBefore(const Component* a, const Component* b) { return a->creationSequence() < b->creationSequence(); }
}  // namespace

void World::AddToTypeList(Component& component) {
    const auto [slot, added] =
        _typeSlots.try_emplace(std::type_index(typeid(component)), static_cast<int>(_componentsByType.size()));
    if (added) _componentsByType.emplace_back();
    component._typeSlot = slot->second;
    // Creation sequences only grow, so appending keeps the list in creation order.
    _componentsByType[static_cast<size_t>(slot->second)].push_back(&component);
}

void World::RemoveFromTypeList(Component& component) {
    if (component._typeSlot < 0) return;
    auto& list = _componentsByType[static_cast<size_t>(component._typeSlot)];
    component._typeSlot = -1;
    const auto it = std::lower_bound(list.begin(), list.end(), &component, CreatedBefore);
    if (it != list.end() && *it == &component) list.erase(it);
}

// The list of one type slot when its type is one the query asks for (null otherwise or when empty);
// what a type is, is asked of its first instance the first time the type has any.
const std::vector<Component*>* World::TypeListFor(detail::TypeQuery& query, size_t slot) {
    const std::vector<Component*>& list = _componentsByType[slot];
    if (list.empty()) return nullptr;
    signed char& known = query.memo[slot];
    if (known == 0) known = query.isA(list.front()) ? 1 : -1;
    return known > 0 ? &list : nullptr;
}

// What a walk of the loaded scenes would meet: a component not asked to be destroyed, on an object of
// the persistent or the active scene; without inactive ones, active and enabled, with its object and
// every parent active in the hierarchy (a walk skips the subtree below an inactive object).
bool World::IsFindable(const Component& component, bool includeInactive) const {
    if (component.IsDestroyRequested()) return false;
    const GameObject& object = component.gameObject();
    const Scene* scene = object.scene();
    if (!scene || (scene != _activeScene && scene != _persistentScene.get())) return false;
    if (includeInactive) return true;
    if (!component._activeAndEnabled) return false;
    for (const GameObject* o = &object; o; o = o->parent())
        if (!o->activeInHierarchy()) return false;
    return true;
}

Component* World::FindFirstOfType(bool includeInactive, detail::TypeQuery& query) {
    if (query.memo.size() < _componentsByType.size()) query.memo.resize(_componentsByType.size(), 0);
    Component* best = nullptr;
    for (size_t slot = 0; slot < _componentsByType.size(); ++slot) {
        const std::vector<Component*>* list = TypeListFor(query, slot);
        if (!list) continue;
        for (Component* c : *list) {
            if (best && c->_sequence >= best->_sequence) break;
            if (IsFindable(*c, includeInactive)) {
                best = c;
                break;
            }
        }
    }
    return best;
}

std::vector<Component*> World::FindAllOfType(bool includeInactive, detail::TypeQuery& query) {
    if (query.memo.size() < _componentsByType.size()) query.memo.resize(_componentsByType.size(), 0);
    std::vector<Component*> found;
    size_t lists = 0;
    for (size_t slot = 0; slot < _componentsByType.size(); ++slot) {
        const std::vector<Component*>* list = TypeListFor(query, slot);
        if (!list) continue;
        ++lists;
        for (Component* c : *list)
            if (IsFindable(*c, includeInactive)) found.push_back(c);
    }
    if (lists > 1) std::sort(found.begin(), found.end(), CreatedBefore);
    return found;
}

namespace detail {
Component* FindFirstOfType(bool includeInactive, TypeQuery& query) {
    return World::Get().FindFirstOfType(includeInactive, query);
}
std::vector<Component*> FindAllOfType(bool includeInactive, TypeQuery& query) {
    return World::Get().FindAllOfType(includeInactive, query);
}
}  // namespace detail

}  // namespace Engine
