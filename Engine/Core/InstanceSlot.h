#pragma once
// InstanceSlot: the static `Instance` of a service component.
//
// Holds a weak handle (`Ref`) to the instance that claimed it, so a reader never sees a
// dangling pointer: the slot reads as empty once that instance is destroyed, and `Release` from
// `OnDestroy` empties it at the same moment the component goes. A second instance is refused and
// removes its whole object or only its component, as that service requires.
//
//   static GameManager* Instance() { return s_instance.Get(); }
//   void Awake() override { if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return; }
//   void Update() override { if (!s_instance.IsLive(this)) return; ... }  // a refused duplicate does nothing
//   void OnDestroy() override { s_instance.Release(this); }
//   static inline Engine::InstanceSlot<GameManager> s_instance;

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"

namespace Engine {

// What a refused second instance removes: its whole object, or only its own component.
enum class DuplicateRemoval { GameObject, Component };

template <class T>
class InstanceSlot {
public:
    T* Get() const { return _instance.Get(); }

    // Takes the slot for `self` unless another live instance holds it; then `self` is the
    // duplicate and false comes back.
    bool Claim(T* self) {
        T* current = Get();
        if (current && current != self) return false;
        _instance = Ref<T>(self);
        return true;
    }

    // Claim, and when refused remove the duplicate (deferred, as every destroy is). The caller
    // returns at once on false: a duplicate does nothing else.
    bool ClaimOrRemove(T& self, DuplicateRemoval removal) {
        if (Claim(&self)) return true;
        if (removal == DuplicateRemoval::GameObject)
            Destroy(&self.gameObject());
        else
            Destroy(&self);
        return false;
    }

    // Whether `self` is the instance the slot holds (false for a refused duplicate).
    bool IsLive(const T* self) const { return self && Get() == self; }

    // Empties the slot if `self` holds it; another instance's claim is left alone.
    void Release(const T* self) {
        if (IsLive(self)) _instance.Reset();
    }

private:
    Ref<T> _instance;
};

}  // namespace Engine
