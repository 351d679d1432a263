#pragma once
// Subscription: one handler on one Event, removed when the subscription is reset or destroyed.
//
// `_stateChanged = hub->OnStateChanged.Subscribe(this, &Tracker::OnGameStateChanged);` keeps the
// handler exactly as long as the member: it is removed from the event it was added to (never from
// another publisher found later), and reads as gone once that event's owner has been destroyed,
// when resetting it does nothing. Assigning a new subscription removes the old handler; the new
// one sits at the end of the event's list, as "remove, then add" leaves it.
//
// Move-only. Not thread-safe: events live on the main thread.

#include <cstdint>
#include <memory>
#include <utility>

namespace Engine {

class Subscription {
public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { Take(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }

    // Removes the handler if its event still exists; afterwards the subscription is empty.
    void Reset() {
        if (_remove && !_publisher.expired()) _remove(_event, _id);
        _publisher.reset();
        _remove = nullptr;
        _event = nullptr;
        _id = 0;
    }

    // Subscribed, and the event is still there.
    bool IsActive() const { return _remove != nullptr && !_publisher.expired(); }
    explicit operator bool() const { return IsActive(); }

private:
    template <class... Args>
    friend class Event;

    using Remover = void (*)(void* event, uint64_t id);
    Subscription(std::weak_ptr<const void> publisher, void* event, uint64_t id, Remover remove)
        : _publisher(std::move(publisher)), _event(event), _id(id), _remove(remove) {}

    void Take(Subscription& other) {
        _publisher = std::move(other._publisher);
        _event = std::exchange(other._event, nullptr);
        _id = std::exchange(other._id, 0);
        _remove = std::exchange(other._remove, nullptr);
        other._publisher.reset();
    }

    std::weak_ptr<const void> _publisher;  // expires with the event
    void* _event = nullptr;
    uint64_t _id = 0;
    Remover _remove = nullptr;
};

}  // namespace Engine
