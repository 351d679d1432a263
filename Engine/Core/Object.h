#pragma once
// Object: the base of everything the engine can destroy (game objects and components).
//
// Every object carries a small shared "life" record. Weak handles (`Ref<T>`, event
// subscriptions) keep the record, never the object, so they can tell that the object
// is gone instead of dangling. The record is cleared when the object is really
// destroyed (end of frame for `Destroy`), not when destruction is requested.

#include <cassert>
#include <memory>
#include <string>

namespace Engine {

struct ObjectLife {
    class Object* target = nullptr;  // null once the object is destroyed
};

class Object {
public:
    Object() : _life(std::make_shared<ObjectLife>()) { _life->target = this; }
    virtual ~Object() { _life->target = nullptr; }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Shared record that outlives the object; null target means destroyed.
    const std::shared_ptr<ObjectLife>& Life() const { return _life; }
    // True once destruction has been requested (the object still exists until the end of the frame).
    bool IsDestroyRequested() const { return _destroyRequested; }

protected:
    void MarkDestroyRequested() { _destroyRequested = true; }
    void MarkDead() { _life->target = nullptr; }

private:
    friend class World;
    std::shared_ptr<ObjectLife> _life;
    bool _destroyRequested = false;
};

// Ref<T>: a weak handle to an engine object. Reads as absent (nullptr / false) once its
// target has been destroyed. Cheap to copy; never extends the target's life.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) _life = static_cast<const Object*>(target)->Life();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return _life && _life->target ? static_cast<T*>(_life->target) : nullptr; }
    // Dereference only a present target: test the Ref first (it reads as absent once destroyed).
    T* operator->() const {
        T* target = Get();
        assert(target && "Ref: dereferenced while its target is absent or destroyed");
        return target;
    }
    T& operator*() const {
        T* target = Get();
        assert(target && "Ref: dereferenced while its target is absent or destroyed");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { _life.reset(); }

private:
    std::shared_ptr<ObjectLife> _life;
};

}  // namespace Engine
