/*
 * Forwards a component's calls to its GameObject or to the World; the accessors dereference the
 * owner, so they need an attached component.
 */
#include "Engine/Core/Component.h"

#include "Engine/Core/World.h"

namespace Engine {

Transform& Component::transform() const { return _gameObject->transform(); }
RectTransform* Component::rectTransform() const { return _gameObject->rectTransform(); }
const std::string& Component::name() const { return _gameObject->name(); }

void Component::ChangeEnabled(bool value) {
    _enabled = value;
    // The flag is already stored, so a component not yet awoken or on an inactive object keeps the
    // new value without the World being called.
    if (!_awoken || !_gameObject->activeInHierarchy() || IsDestroyRequested()) return;
    if (value)
        World::Get().ActivateComponent(*this);
    else
        World::Get().DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return World::Get().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) {
    // A refused StartRoutine gives an invalid handle, which is ignored here.
    if (handle.IsValid()) World::Get().StopRoutine(handle.id());
}
void Component::StopAllRoutines() { World::Get().StopRoutinesOf(*this); }

}  // namespace Engine
