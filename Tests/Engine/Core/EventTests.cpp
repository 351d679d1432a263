/*
 * Subscribes handlers to an Event, raises it and checks who was called, in what order and with
 * which arguments. A handler is stored either as a target with one of its methods or as a callable
 * under an owner address, and that same pair or address is the key for Remove. Where order matters
 * the handlers write to one shared journal; where only the number of calls matters they bump local
 * counters. Changes made by a running handler are checked across successive raises, because they
 * apply from the next raise on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"

namespace {

using Engine::Event;

// Records every call in a shared journal as "<name>:<value>".
struct Listener {
    std::string name;
    // Not owned: several listeners point at one vector so that their calls interleave in real
    // order, and the vector must outlive them.
    std::vector<std::string>* journal;
    void OnValue(int value) { journal->push_back(name + ":" + std::to_string(value)); }
    // The added "c" tells this method's entries apart from OnValue's: listener "a" with value 3
    // writes "ac:3" here and "a:3" there.
    void OnValueConst(int value) const { journal->push_back(name + "c:" + std::to_string(value)); }
    void OnText(const std::string& text, const int& count) const {
        journal->push_back(name + ":" + text + "x" + std::to_string(count));
    }
};

// Derives from Object so that an event can tell when the target has been destroyed; a plain
// Listener gives it no such sign.
struct ObjectListener : Engine::Object {
    int calls = 0;
    void OnValue(int) { ++calls; }
};

TEST(EventTest, HandlersRunInSubscriptionOrderMixingMethodsAndLambdas) {
    std::vector<std::string> journal;
    Listener a{"a", &journal}, b{"b", &journal};
    Event<int> event;
    event.Add(&a, &Listener::OnValue);
    // The address of journal serves only as the owner key; the callable itself cannot be compared,
    // so a removal needs some address to find it by.
    event.Add(&journal, [&](int v) { journal.push_back("lambda:" + std::to_string(v)); });
    event.Add(&b, &Listener::OnValue);
    event.Invoke(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:7", "lambda:7", "b:7"}));
    EXPECT_EQ(event.Count(), 3);
}

TEST(EventTest, AddingTwiceSubscribesTwiceAndRemoveTakesTheLastMatch) {
    std::vector<std::string> journal;
    Listener a{"a", &journal}, b{"b", &journal};
    Event<int> event;
    event.Add(&a, &Listener::OnValue);
    event.Add(&b, &Listener::OnValue);
    event.Add(&a, &Listener::OnValue);
    event.Invoke(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    journal.clear();
    event.Remove(&a, &Listener::OnValue);  // the last a, as -= does
    event.Invoke(2);
    // The order shows which entry went: from a, b, a the last was taken. Had the first one gone,
    // the journal would read "b:2", "a:2".
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "b:2"}));
}

TEST(EventTest, RemoveMatchesTargetAndMethodBoth) {
    std::vector<std::string> journal;
    Listener a{"a", &journal}, b{"b", &journal};
    Event<int> event;
    event.Add(&a, &Listener::OnValue);
    event.Add(&a, &Listener::OnValueConst);
    // b was never added, so a match by method alone would drop a's OnValue here and leave the
    // journal without "a:3".
    event.Remove(&b, &Listener::OnValue);       // other target: no effect
    event.Remove(&a, &Listener::OnValueConst);  // other method of the same target
    event.Invoke(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:3"}));
}

TEST(EventTest, RemoveThenAddNeverSubscribesTwice) {
    std::vector<std::string> journal;
    Listener a{"a", &journal};
    Event<int> event;
    for (int i = 0; i < 3; ++i) {
        // On the first pass there is nothing to remove and the call has no effect; on later passes
        // the count goes from 1 to 0 and back to 1.
        event.Remove(&a, &Listener::OnValue);
        event.Add(&a, &Listener::OnValue);
    }
    EXPECT_EQ(event.Count(), 1);
    event.Invoke(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:4"}));
}

TEST(EventTest, AcceptsConstMethodsAndConstReferenceParameters) {
    std::vector<std::string> journal;
    // A const target can be subscribed only through a const method, and Add has to take the
    // pointer to const as it is.
    const Listener a{"a", &journal};
    Listener b{"b", &journal};
    Event<std::string, int> event;
    event.Add(&a, &Listener::OnText);
    event.Add(&b, &Listener::OnText);
    event.Invoke("hi", 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:hix2", "b:hix2"}));
    event.Remove(&a, &Listener::OnText);
    EXPECT_EQ(event.Count(), 1);
}

TEST(EventTest, RemoveOwnerDropsEveryLambdaOfThatOwnerOnly) {
    int mine = 0, theirs = 0;
    int ownerA = 0, ownerB = 0;
    Event<> event;
    event.Add(&ownerA, [&] { ++mine; });
    event.Add(&ownerB, [&] { ++theirs; });
    event.Add(&ownerA, [&] { ++mine; });
    // Without a method, the owner alone is the key and both of its entries go at once, unlike the
    // target and method form, which takes one.
    event.Remove(&ownerA);
    event.Invoke();
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 1);
    EXPECT_EQ(event.Count(), 1);
}

TEST(EventTest, AddDuringRaiseTakesEffectFromTheNextRaise) {
    std::vector<std::string> journal;
    Listener late{"late", &journal};
    Event<int> event;
    int owner = 0;
    event.Add(&owner, [&](int v) {
        journal.push_back("first:" + std::to_string(v));
        // This runs in each raise, so the second raise adds late again. That second entry waits
        // for a third raise, which is why "late:2" appears only once.
        event.Add(&late, &Listener::OnValue);
    });
    event.Invoke(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:1"}));
    journal.clear();
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:2", "late:2"}));
}

TEST(EventTest, RemoveDuringRaiseTakesEffectFromTheNextRaise) {
    std::vector<std::string> journal;
    Listener b{"b", &journal};
    Event<int> event;
    int owner = 0;
    // In the second raise b is already gone and this Remove finds nothing; the one entry counted
    // at the end is this lambda.
    event.Add(&owner, [&](int) { event.Remove(&b, &Listener::OnValue); });
    event.Add(&b, &Listener::OnValue);
    event.Invoke(1);  // b is still in this raise's list
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:1"}));
    EXPECT_EQ(event.Count(), 1);
}

TEST(EventTest, HandlerMayRemoveItselfAndClearWhileRunning) {
    Event<> event;
    int selfCalls = 0, otherCalls = 0;
    int self = 0, other = 0;
    // Raise 1 runs both handlers and drops this one, raise 2 runs only the other, which clears the
    // event, and raise 3 finds nothing to call.
    event.Add(&self, [&] {
        ++selfCalls;
        event.Remove(&self);
    });
    event.Add(&other, [&] {
        ++otherCalls;
        if (otherCalls == 2) event.Clear();
    });
    event.Invoke();
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 2);
    EXPECT_EQ(event.Count(), 0);
}

TEST(EventTest, RaisesMayNest) {
    std::vector<std::string> journal;
    Event<int> event;
    int first = 0, second = 0;
    event.Add(&first, [&](int depth) {
        journal.push_back("first:" + std::to_string(depth));
        // The depth check ends the recursion after one level. The inner raise runs both handlers
        // to the end before the outer one reaches second, hence "second:1" before "second:0".
        if (depth == 0) event.Invoke(1);
    });
    event.Add(&second, [&](int depth) { journal.push_back("second:" + std::to_string(depth)); });
    event.Invoke(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:0", "first:1", "second:1", "second:0"}));
}

TEST(EventTest, DestroyedObjectTargetsAreSkipped) {
    auto dead = std::make_unique<ObjectListener>();
    ObjectListener alive;
    Event<int> event;
    ObjectListener* deadPointer = dead.get();
    event.Add(deadPointer, &ObjectListener::OnValue);
    int lambdaCalls = 0;
    event.Add(deadPointer, [&](int) { ++lambdaCalls; });  // an object owner keeps its life token too
    event.Add(&alive, &ObjectListener::OnValue);
    // Both entries now hold the address of a destroyed object. Its own counter can no longer be
    // read, so lambdaCalls staying 0 is what shows the skip.
    dead.reset();  // destroyed without unsubscribing
    event.Invoke(1);
    EXPECT_EQ(alive.calls, 1);
    EXPECT_EQ(lambdaCalls, 0);
}

TEST(EventTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Engine::LogCapture capture;
    Event<int> event;
    int before = 0, after = 0;
    int a = 0, b = 0, c = 0;
    event.Add(&a, [&](int) { ++before; });
    // Placed between two counting handlers, so that the test sees both the call before the throw
    // and the one after it.
    event.Add(&b, [](int) { throw std::runtime_error("handler failed"); });
    event.Add(&c, [&](int) { ++after; });
    event.Invoke(1);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // Must be an ASSERT: with no captured line, reading Lines()[0] below would be out of range.
    ASSERT_EQ(capture.Count(Engine::LogType::Exception), 1) << capture.Joined();
    EXPECT_EQ(capture.Lines()[0].message, "handler failed");
}

TEST(EventTest, EmptyEventAndNullSubscriptionsAreHarmless) {
    Event<int> event;
    event.Invoke(1);
    // The cast gives the null pointer a type, from which the target class can be deduced.
    event.Remove(static_cast<Listener*>(nullptr), &Listener::OnValue);
    event.Add(static_cast<Listener*>(nullptr), &Listener::OnValue);
    // The owner is valid here but the callable is empty; had it been stored, Count would be 1.
    event.Add(&event, Event<int>::Function());
    EXPECT_EQ(event.Count(), 0);
    event.Clear();
    EXPECT_EQ(event.Count(), 0);
}

}  // namespace
