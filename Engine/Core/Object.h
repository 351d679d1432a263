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
#include <unordered_set>

namespace Engine {

class Component;
// Copies a component as its own type (made per type by AddComponent; null when not copyable).
using ComponentCloner = std::unique_ptr<Component> (*)(const Component&);

struct ObjectLife {
    class Object* target = nullptr;  // null once the object is destroyed
};

class Object {
public:
    Object() : _life(std::make_shared<ObjectLife>()) { _life->target = this; }
    virtual ~Object() { _life->target = nullptr; }

    Object& operator=(const Object&) = delete;

    // Shared record that outlives the object; null target means destroyed.
    const std::shared_ptr<ObjectLife>& Life() const { return _life; }
    // True once destruction has been requested (the object still exists until the end of the frame).
    bool IsDestroyRequested() const { return _destroyRequested; }

protected:
    // A copy is a new object with a life of its own (Instantiate copies components this way).
    Object(const Object&) : Object() {}
    void MarkDestroyRequested() { _destroyRequested = true; }
    void MarkDead() { _life->target = nullptr; }

private:
    friend class World;
    std::shared_ptr<ObjectLife> _life;
    bool _destroyRequested = false;
};

namespace detail {
// While Instantiate copies components, every Ref made is recorded here so that the ones that
// point into the copied hierarchy can be turned to the copy afterwards (see Instantiate.h).
using RefSlots = std::unordered_set<std::shared_ptr<ObjectLife>*>;
inline thread_local RefSlots* t_refSlots = nullptr;
}  // namespace detail

// Ref<T>: a weak handle to an engine object. Reads as absent (nullptr / false) once its
// target has been destroyed. Cheap to copy; never extends the target's life.
template <class T>
class Ref {
public:
    Ref() { Record(); }
    Ref(std::nullptr_t) { Record(); }
    Ref(T* target) {
        if (target) _life = static_cast<const Object*>(target)->Life();
        Record();
    }
    Ref(T& target) : Ref(&target) {}
    Ref(const Ref& other) : _life(other._life) { Record(); }
    Ref(Ref&& other) noexcept : _life(std::move(other._life)) { Record(); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&&) noexcept = default;
    ~Ref() {
        if (detail::t_refSlots) detail::t_refSlots->erase(&_life);
    }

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
    void Record() {
        if (detail::t_refSlots) detail::t_refSlots->insert(&_life);
    }
    std::shared_ptr<ObjectLife> _life;
};

}  // namespace Engine
