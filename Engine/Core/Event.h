#pragma once
// Event<Args...>: a multicast notification with the semantics of a C# event.
//
// Handlers run in subscription order. A member-function subscription is identified by its
// target and method, as a delegate is: `Remove(this, &T::Method)` removes the last matching
// subscription, and adding the same pair twice subscribes it twice, so the usual
// "remove, then add" idiom never ends up with a double subscription. Lambdas subscribe with an
// owner key; `Remove(owner)` drops every lambda of that owner.
//
// NOTE: re-entry. The handler list is an immutable shared vector that Add/Remove replace
// (copy-on-write). `Invoke` walks the list it saw when it started, so adding or removing during
// a raise is safe and takes effect from the next raise, raises may nest, and raising allocates
// nothing. A handler whose target (or lambda owner) is an `Engine::Object` that has been
// destroyed is skipped. An exception thrown by a handler is logged and the remaining handlers
// still run: a failing subscriber never breaks the publisher.
//
// Persistent listeners: `AddPersistent(target, method)` makes the listener part of the
// publishing component's settings, as a listener wired up in a template is. Copying an event
// (Instantiate copies components) copies its persistent listeners only, in their order; a
// target inside the copied hierarchy is turned to its counterpart in the copy, one outside
// stays. Listeners added with `Add`/`Subscribe` are run-time listeners: they belong to whoever
// subscribed and never follow a copy. A copy is a new event: subscriptions to the original
// stay with the original.
//
// Not thread-safe: events are raised and subscribed on the main thread.

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"

namespace Engine {

template <class... Args>
class Event {
    // Handlers receive each argument as a const reference (or as the reference type itself),
    // so one handler cannot change what the next one sees.
    template <class A>
    using Param = std::conditional_t<std::is_reference_v<A>, A, const A&>;

public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    // A copy starts with the persistent listeners alone (see above). An event has identity
    // (subscriptions hold on to this one), so it is never assigned or moved.
    Event(const Event& other) : _nextId(other._nextId) {
        if (!other._handlers) return;
        auto kept = std::make_shared<std::vector<Handler>>();
        for (const Handler& h : *other._handlers)
            if (h.persistent) kept->push_back(h);
        if (!kept->empty()) _handlers = std::move(kept);
    }
    Event& operator=(const Event&) = delete;

    // Subscribes target->method. The method may be const and may take its parameters by
    // value or by const reference. Subscribing the same pair twice calls it twice.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, T*, Param<Args>...>
    void Add(T* target, M method) {
        if (!target || !method) return;
        Handler handler;
        handler.target = Identity(target);
        handler.object = const_cast<void*>(static_cast<const void*>(target));
        handler.kind = &MethodKind<M>;
        static_assert(sizeof(M) <= sizeof(handler.method), "member function pointer too large");
        std::memcpy(handler.method.data(), &method, sizeof(M));
        handler.call = &CallMethod<T, M>;
        handler.life = LifeOf(target);
        handler.id = _nextId++;
        Replace([&](std::vector<Handler>& list) { list.push_back(std::move(handler)); });
    }

    // Subscribes target->method as a persistent listener: it is copied with the event, its
    // target remapped into the copied hierarchy. The target is an engine object.
    template <class T, class M>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<M> &&
        std::is_invocable_v<M, T*, Param<Args>...>
    void AddPersistent(T* target, M method) {
        if (!target || !method) return;
        Handler handler;
        handler.target = Identity(target);
        handler.kind = &MethodKind<M>;
        std::memcpy(handler.method.data(), &method, sizeof(M));
        handler.call = &CallPersistent<T, M>;
        handler.persistent = static_cast<Object*>(const_cast<std::remove_const_t<T>*>(target));
        handler.id = _nextId++;
        Replace([&](std::vector<Handler>& list) { list.push_back(std::move(handler)); });
    }

    // Subscribes target->method and returns the subscription that owns it.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, T*, Param<Args>...>
    [[nodiscard]] Subscription Subscribe(T* target, M method) {
        if (!target || !method) return {};
        Add(target, method);
        return Track();
    }

    // Subscribes a lambda under an owner (skipped once an Engine::Object owner is destroyed) and
    // returns the subscription that owns it.
    template <class O>
    [[nodiscard]] Subscription Subscribe(const O* owner, Function function) {
        if (!function) return {};
        Add(owner, std::move(function));
        return Track();
    }

    // Removes the last subscription of target->method, if any (as `-=` does).
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void Remove(T* target, M method) {
        if (!target || !method || !_handlers) return;
        MethodBytes bytes{};
        std::memcpy(bytes.data(), &method, sizeof(M));
        const void* identity = Identity(target);
        const auto& list = *_handlers;
        for (size_t i = list.size(); i-- > 0;) {
            const Handler& h = list[i];
            // A persistent listener's target may have been remapped by a copy: compare the object.
            const bool sameTarget = h.persistent ? h.persistent.Get() == AsObject(target) : h.target == identity;
            if (!h.function && sameTarget && h.kind == &MethodKind<M> && h.method == bytes) {
                Replace([i](std::vector<Handler>& copy) { copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(i)); });
                return;
            }
        }
    }

    // Subscribes a lambda under an owner key (usually `this`). When the owner is an
    // Engine::Object, the lambda is skipped once the owner has been destroyed.
    void Add(const void* owner, Function function) { AddFunction(owner, nullptr, std::move(function)); }
    template <class O>
    requires std::is_base_of_v<Object, O>
    void Add(const O* owner, Function function) {
        AddFunction(owner, owner ? static_cast<const Object*>(owner)->Life() : nullptr, std::move(function));
    }

    // Removes every lambda subscribed under this owner key.
    void Remove(const void* owner) {
        if (!_handlers) return;
        bool any = false;
        for (const Handler& h : *_handlers) any = any || (h.function && h.target == owner);
        if (!any) return;
        Replace([owner](std::vector<Handler>& copy) {
            std::erase_if(copy, [owner](const Handler& h) { return h.function && h.target == owner; });
        });
    }

    // Calls every handler subscribed when the raise starts, in subscription order.
    void Invoke(Param<Args>... args) const {
        // NOTE: holding the snapshot keeps it alive even if a handler replaces _handlers.
        std::shared_ptr<const std::vector<Handler>> snapshot = _handlers;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) {
            if (h.life && h.life->target == nullptr) continue;  // the target was destroyed
            try {
                h.call(h, args...);
            } catch (const std::exception& error) {
                Log::Exception(error, "Engine::Event handler");
            } catch (...) {
                Log::Exception("Unknown exception thrown by an event handler", "Engine::Event handler");
            }
        }
    }
    void operator()(Param<Args>... args) const { Invoke(args...); }

    int Count() const { return _handlers ? static_cast<int>(_handlers->size()) : 0; }
    void Clear() { _handlers.reset(); }

private:
    // Large enough for a member function pointer on the Itanium C++ ABI (two words).
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Handler {
        const void* target = nullptr;  // identity of the target object, or the lambda's owner key
        void* object = nullptr;        // the target as passed to Add (member subscriptions)
        const void* kind = nullptr;    // one address per member-function-pointer type
        MethodBytes method{};
        void (*call)(const Handler&, Param<Args>...) = nullptr;
        Function function;  // set for lambda subscriptions only
        std::shared_ptr<ObjectLife> life;
        Ref<Object> persistent;  // the target of a persistent listener (remapped by Instantiate)
        uint64_t id = 0;         // what a Subscription removes
    };

    // The subscription of the handler added last.
    Subscription Track() {
        if (!_anchor) _anchor = std::make_shared<char>(0);
        return Subscription(std::weak_ptr<const void>(_anchor), this, _nextId - 1, &RemoveById);
    }

    static void RemoveById(void* event, uint64_t id) {
        auto& self = *static_cast<Event*>(event);
        if (!self._handlers) return;
        const auto& list = *self._handlers;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].id == id) {
                self.Replace(
                    [i](std::vector<Handler>& copy) { copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(i)); });
                return;
            }
        }
    }

    template <class M>
    static constexpr char MethodKind = 0;

    template <class T, class M>
    static void CallMethod(const Handler& h, Param<Args>... args) {
        M method;
        std::memcpy(&method, h.method.data(), sizeof(M));
        (static_cast<T*>(h.object)->*method)(args...);
    }
    template <class T, class M>
    static void CallPersistent(const Handler& h, Param<Args>... args) {
        Object* object = h.persistent.Get();
        if (!object) return;  // the target was destroyed
        M method;
        std::memcpy(&method, h.method.data(), sizeof(M));
        (static_cast<T*>(object)->*method)(args...);
    }
    static void CallFunction(const Handler& h, Param<Args>... args) { h.function(args...); }

    template <class T>
    static const Object* AsObject(T* target) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(target);
        else
            return nullptr;
    }

    template <class T>
    static const void* Identity(T* target) {
        return static_cast<const void*>(target);
    }

    template <class T>
    static std::shared_ptr<ObjectLife> LifeOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(target)->Life();
        else
            return nullptr;
    }

    void AddFunction(const void* owner, std::shared_ptr<ObjectLife> life, Function function) {
        if (!function) return;
        Handler handler;
        handler.target = owner;
        handler.call = &CallFunction;
        handler.function = std::move(function);
        handler.life = std::move(life);
        handler.id = _nextId++;
        Replace([&](std::vector<Handler>& list) { list.push_back(std::move(handler)); });
    }

    template <class Edit>
    void Replace(Edit edit) {
        auto copy =
            _handlers ? std::make_shared<std::vector<Handler>>(*_handlers) : std::make_shared<std::vector<Handler>>();
        edit(*copy);
        if (copy->empty())
            _handlers.reset();
        else
            _handlers = std::move(copy);
    }

    std::shared_ptr<const std::vector<Handler>> _handlers;
    uint64_t _nextId = 1;
    std::shared_ptr<char> _anchor;  // lives exactly as long as the event; subscriptions watch it
};

}  // namespace Engine
