/*
 * These tests pin down how long a handler stays attached to an event, as decided by the
 * subscription object returned from Subscribe. Listeners write name and value into a shared log,
 * so one comparison shows which handlers ran and in what order. Destroying, resetting or
 * overwriting a subscription removes its own entry, and a subscription that outlives its event
 * reads as inactive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Subscription.h"

namespace {

struct Listener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Engine::Subscription* toReset = nullptr;  // reset from inside the handler
    void Handle(int value) {
        log->push_back(name + ":" + std::to_string(value));
        // The log entry is written before the reset, so the call that ends the subscription still
        // shows up in the log.
        if (toReset) toReset->Reset();
    }
};

TEST(Subscription, RemovesExactlyItsOwnHandlerWhenResetOrDestroyed) {
    Engine::Event<int> event;
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Engine::Subscription first = event.Subscribe(&a, &Listener::Handle);
    {
        // The same object and method as `first`, yet a separate entry: duplicates are not merged,
        // and each subscription removes its own.
        Engine::Subscription second = event.Subscribe(&a, &Listener::Handle);
        EXPECT_EQ(event.Count(), 2);
    }
    EXPECT_EQ(event.Count(), 1) << "leaving the scope removed the second handler only";
    event.Invoke(1);
    EXPECT_TRUE(first.IsActive());
    first.Reset();
    first.Reset();  // twice is harmless
    EXPECT_FALSE(first);
    event.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
}

TEST(Subscription, ReadsAsGoneOnceTheEventIsDestroyed) {
    auto event = std::make_unique<Engine::Event<int>>();
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Engine::Subscription subscription = event->Subscribe(&a, &Listener::Handle);
    EXPECT_TRUE(subscription);
    event.reset();
    EXPECT_FALSE(subscription);
    subscription.Reset();  // touches nothing of the destroyed event
}

TEST(Subscription, AReplacedSubscriptionMovesItsHandlerToTheEnd) {
    Engine::Event<int> event;
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Engine::Subscription subA = event.Subscribe(&a, &Listener::Handle);
    Engine::Subscription subB = event.Subscribe(&b, &Listener::Handle);
    // The right side runs first, so the list is briefly a, b, a. The assignment then drops the old
    // first entry, leaving b, a.
    subA = event.Subscribe(&a, &Listener::Handle);  // as "remove, then add" does
    event.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1"}));
    EXPECT_EQ(event.Count(), 2);

    Engine::Subscription moved = std::move(subA);
    // A moved-from subscription owns nothing, so only `moved` can still remove the handler.
    EXPECT_FALSE(subA);
    EXPECT_TRUE(moved);
    moved.Reset();
    EXPECT_EQ(event.Count(), 1);
}

TEST(Subscription, AHandlerMayResetItsOwnSubscriptionDuringTheRaise) {
    Engine::Event<int> event;
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Engine::Subscription subA = event.Subscribe(&a, &Listener::Handle);
    Engine::Subscription subB = event.Subscribe(&b, &Listener::Handle);
    a.toReset = &subA;
    event.Invoke(1);  // the raise keeps the list it started with
    event.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

}  // namespace
