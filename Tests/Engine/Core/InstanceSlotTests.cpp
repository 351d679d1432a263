/*
 * Checks a slot that holds the one live instance of a component type through a weak handle.
 * Forgetful claims the slot in Awake, and a later instance that finds it taken is refused and has
 * its component removed by the end of the step. The slot empties either when its holder is
 * destroyed or when the holder itself releases it. Since the slot is static, its state carries
 * across the tests, each of which makes its own runner.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/InstanceSlot.h"

namespace {

// A service that removes only its own component when it is the second one, and (on purpose)
// never releases its slot: the weak handle alone must keep the slot from dangling.
class Forgetful : public Engine::Component {
public:
    static Forgetful* Instance() { return s_instance.Get(); }
    void Awake() override {
        // A false result means the slot was taken and this component is on its way out, so Awake
        // must stop before it sets anything up.
        if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::Component)) return;
        awoke = true;
    }
    void Update() override {
        // Keeps a refused duplicate from doing work for as long as it still exists.
        if (!s_instance.IsLive(this)) return;
        ++updates;
    }
    bool IsLive() const { return s_instance.IsLive(this); }
    static void Release(const Forgetful* other) { s_instance.Release(other); }

    bool awoke = false;
    int updates = 0;

private:
    // One slot for the whole process: a later test can claim it only if the previous test's holder
    // reads as gone by then.
    static inline Engine::InstanceSlot<Forgetful> s_instance;
};

// Sits beside the duplicate to show that its object's other components survive.
class Marker : public Engine::Component {};

TEST(InstanceSlot, ADuplicateRemovesOnlyItsComponentAndIsNeverTheLiveInstance) {
    Engine::HeadlessRunner runner(0.25f);
    auto& first = Engine::GameObject::Create("first").AddComponent<Forgetful>();
    auto& secondObject = Engine::GameObject::Create("second");
    secondObject.AddComponent<Marker>();
    auto& second = secondObject.AddComponent<Forgetful>();
    // Taken before the step because the plain reference second dangles once the component is
    // removed; the weak Ref can still be asked.
    Engine::Ref<Forgetful> secondRef(second);
    Engine::Ref<Engine::GameObject> secondObjectRef(secondObject);

    EXPECT_TRUE(first.awoke);
    EXPECT_FALSE(second.awoke) << "a duplicate does nothing after it is refused";
    EXPECT_TRUE(first.IsLive());
    EXPECT_FALSE(second.IsLive());
    runner.Step();
    EXPECT_FALSE(secondRef) << "the duplicate's component is gone";
    EXPECT_TRUE(secondObjectRef) << "its object stays";
    EXPECT_NE(secondObject.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(Forgetful::Instance(), &first);
    EXPECT_EQ(first.updates, 1);
}

TEST(InstanceSlot, ReadsAsEmptyOnceItsInstanceIsDestroyedEvenWithoutARelease) {
    Engine::HeadlessRunner runner(0.25f);
    auto& object = Engine::GameObject::Create("service");
    auto& service = object.AddComponent<Forgetful>();
    EXPECT_EQ(Forgetful::Instance(), &service);
    Engine::Destroy(&object);
    EXPECT_EQ(Forgetful::Instance(), &service) << "destruction is deferred to the end of the frame";
    runner.Step();
    EXPECT_EQ(Forgetful::Instance(), nullptr);

    auto& next = Engine::GameObject::Create("next").AddComponent<Forgetful>();
    EXPECT_EQ(Forgetful::Instance(), &next) << "a new instance can claim the emptied slot";
}

TEST(InstanceSlot, OnlyTheHolderReleasesTheSlot) {
    Engine::HeadlessRunner runner(0.25f);
    auto& holder = Engine::GameObject::Create("holder").AddComponent<Forgetful>();
    auto& other = Engine::GameObject::Create("other").AddComponent<Forgetful>();
    // Neither the refused duplicate nor null matches the holder, so both calls must leave the slot
    // as it is.
    Forgetful::Release(&other);
    Forgetful::Release(nullptr);
    EXPECT_EQ(Forgetful::Instance(), &holder);
    Forgetful::Release(&holder);
    EXPECT_EQ(Forgetful::Instance(), nullptr);
}

}  // namespace
