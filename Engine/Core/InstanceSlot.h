#pragma once
// InstanceSlot: the static `Instance` of a service component.
//
// Set when the first instance is created, cleared when that same instance is destroyed, so a
// reader never sees a dangling pointer. A second instance is refused (`Claim` returns false);
// the caller then removes its whole object or only its component, as that service requires.
//
//   static GameManager* Instance() { return s_instance.Get(); }
//   void Awake() override { if (!s_instance.Claim(this)) { Engine::Destroy(&gameObject()); return; } }
//   void OnDestroy() override { s_instance.Release(this); }
//   static inline Engine::InstanceSlot<GameManager> s_instance;

namespace Engine {

template <class T>
class InstanceSlot {
public:
    T* Get() const { return _instance; }
    bool Claim(T* self) {
        if (_instance && _instance != self) return false;
        _instance = self;
        return true;
    }
    void Release(const T* self) {
        if (_instance == self) _instance = nullptr;
    }

private:
    T* _instance = nullptr;
};

}  // namespace Engine
