// The object model's contracts: lifecycle order, execution order, activation, destruction,
// weak references, service instances and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

namespace {

// One list shared by the components of a scene, so a test sees the order of calls across
// components as well as within one. Tests compare the whole list, which makes an extra call fail
// just like a missing or misplaced one. The fixture empties it before a test body starts.
std::vector<std::string> g_calls;

// Logs each lifecycle call as tag, dot, callback name. The tag tells apart several recorders in
// one scene, as in "plain1.Start" and "plain2.Start".
class Recorder : public Engine::Component {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    void Awake() override { g_calls.push_back(_tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(_tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(_tag + ".Start"); }
    void Update() override { g_calls.push_back(_tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(_tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(_tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(_tag + ".OnDestroy"); }

private:
    std::string _tag;
};

class Early : public Recorder {
public:
    // Lower values run first. Recorder declares no value of its own and sorts between this -100
    // and the 100 of Late, so the three make a low, middle and high case.
    static constexpr int ExecutionOrder = -100;
    Early() : Recorder("early") {}
};

class Late : public Recorder {
public:
    static constexpr int ExecutionOrder = 100;
    Late() : Recorder("late") {}
};

class Quiet : public Engine::Component {};  // no per-frame work

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // Scene builders registered by a test capture locals of its body by reference. Dropping them
    // here keeps a later test from running a builder whose variables are gone.
    void TearDown() override { Engine::SceneManager::ClearRegisteredScenes(); }
    Engine::HeadlessRunner runner{1.0f / 64.0f};
};

TEST_F(ObjectModel, ComponentAddedAtRunTimeAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    auto& go = Engine::GameObject::Create("a");
    go.AddComponent<Recorder>("a");
    // Both calls have happened by the time AddComponent returns. Start is held back until the next
    // frame, where it comes ahead of the first Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    runner.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(ObjectModel, ExecutionOrderGovernsStartUpdateAndLateUpdateWithTiesInCreationOrder) {
    auto& go = Engine::GameObject::Create("a");
    go.AddComponent<Late>();
    go.AddComponent<Recorder>("plain1");
    go.AddComponent<Early>();
    go.AddComponent<Recorder>("plain2");
    // Drops the Awake and OnEnable calls. Those came at once, as each component was added, and so
    // follow the order of adding rather than ExecutionOrder.
    g_calls.clear();
    runner.Step();
    // A phase finishes for all four components before the next begins: no Update comes between two
    // Starts. plain1 and plain2 have equal order, so the one created first leads, although Early
    // was added between them.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"early.Start", "plain1.Start", "plain2.Start", "late.Start", "early.Update",
                                        "plain1.Update", "plain2.Update", "late.Update", "early.LateUpdate",
                                        "plain1.LateUpdate", "plain2.LateUpdate", "late.LateUpdate"}));
}

TEST_F(ObjectModel, SceneBuilderSetsFieldsBeforeAwakeAndAwakeFollowsExecutionOrder) {
    struct Field : Engine::Component {
        int value = 0;
        // Starts at -1 so that the outcomes differ: -1 means Awake did not run, 0 that it ran
        // before the builder wrote the field, 7 that it ran afterwards.
        int seenInAwake = -1;
        void Awake() override {
            seenInAwake = value;
            g_calls.push_back("field.Awake");
        }
    };
    Field* field = nullptr;
    // Components are added as late, field, early, the reverse of their execution order, so the
    // order of adding cannot pass for the sorted one.
    Engine::SceneManager::RegisterScene(0, "Boot", [&] {
        auto& go = Engine::GameObject::Create("root");
        go.AddComponent<Late>();
        field = &go.AddComponent<Field>();
        field->value = 7;
        go.AddComponent<Early>();
        EXPECT_TRUE(g_calls.empty()) << "nothing awakes while the builder runs";
    });
    // The runner's own LoadScene has built and awakened the scene when it returns; no Step is
    // needed, unlike SceneManager::LoadScene, which waits for the end of a frame.
    runner.LoadScene(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->seenInAwake, 7);
    // Awake and OnEnable come in pairs, one component after another, not as two passes over the
    // scene. Field has no OnEnable entry because it doesn't override that callback.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.Awake", "early.OnEnable", "field.Awake", "late.Awake",
                                                 "late.OnEnable"}));
}

TEST_F(ObjectModel, DeactivatingAParentDisablesEverythingBelowAndReactivationEnablesWithoutSecondStart) {
    auto& parent = Engine::GameObject::Create("parent");
    auto& child = Engine::GameObject::Create("child", &parent);
    child.AddComponent<Recorder>("c");
    // This frame uses up the Start call. After the parent is shown again, a second "c.Start" would
    // therefore appear in the list and fail the comparison.
    runner.Step();
    g_calls.clear();
    parent.SetActive(false);
    // activeSelf is the child's own flag and stays true; activeInHierarchy also takes the
    // ancestors into account and turns false with the parent.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    runner.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    g_calls.clear();
    parent.SetActive(true);
    runner.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(ObjectModel, ComponentOnInactiveObjectAwakesOnlyWhenActivated) {
    auto& go = Engine::GameObject::Create("off");
    go.SetActive(false);
    go.AddComponent<Recorder>("r");
    // Even a full frame leaves the component untouched while its object is inactive. The
    // SetActive(true) below then awakes it at once, without another Step.
    runner.Step();
    EXPECT_TRUE(g_calls.empty());
    go.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(ObjectModel, DestroyIsDeferredToTheEndOfTheFrameAndRefsThenReadAbsent) {
    auto& go = Engine::GameObject::Create("doomed");
    auto& child = Engine::GameObject::Create("child", &go);
    auto& r = child.AddComponent<Recorder>("r");
    // A Ref watches its target without keeping it alive. After the second Step the plain
    // references go, child and r point to freed objects, so the checks from there on use the two
    // Refs alone.
    Engine::Ref<Recorder> ref(r);
    Engine::Ref<Engine::GameObject> objectRef(go);
    runner.Step();
    g_calls.clear();
    Engine::Destroy(&go);
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    runner.Step();
    // The frame in which destruction was asked for still runs Update and LateUpdate. Teardown
    // follows, OnDisable before OnDestroy, and reaches the child although Destroy was given just
    // its parent.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(ObjectModel, DestroyingOneComponentLeavesTheObject) {
    auto& go = Engine::GameObject::Create("keep");
    auto& a = go.AddComponent<Recorder>("a");
    go.AddComponent<Quiet>();
    Engine::Destroy(&a);
    Engine::Destroy(&a);  // twice is harmless
    runner.Step();
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go.GetComponent<Quiet>(), nullptr);
}

class Service : public Engine::Component {
public:
    static Service* Instance() { return s_instance.Get(); }
    void Awake() override {
        // Claim fails when another Service holds the slot. The duplicate then destroys its whole
        // object, not just this component. As destruction is deferred, the duplicate stays valid
        // until the end of the frame, and AddComponent can still return a reference to it.
        if (!s_instance.Claim(this)) Engine::Destroy(&gameObject());
    }
    // Release is given this so that it can ignore a component that doesn't hold the slot. A dying
    // duplicate would otherwise clear the instance of the first Service.
    void OnDestroy() override { s_instance.Release(this); }

private:
    static inline Engine::InstanceSlot<Service> s_instance;
};

TEST_F(ObjectModel, ServiceInstanceIsClearedWhenThatInstanceIsDestroyedAndADuplicateRemovesItself) {
    auto& first = Engine::GameObject::Create("first").AddComponent<Service>();
    auto& second = Engine::GameObject::Create("second").AddComponent<Service>();
    // Taken before the Step, while the duplicate still exists; afterwards second refers to a freed
    // component and must not be used.
    Engine::Ref<Engine::GameObject> secondObject(second.gameObject());
    EXPECT_EQ(Service::Instance(), &first);
    runner.Step();
    EXPECT_FALSE(secondObject) << "the duplicate removed its whole object";
    EXPECT_EQ(Service::Instance(), &first) << "the duplicate's destruction does not clear the instance";
    Engine::Destroy(&first.gameObject());
    runner.Step();
    EXPECT_EQ(Service::Instance(), nullptr);
}

TEST_F(ObjectModel, GetComponentLookupsWalkParentsAndChildrenIncludingInactive) {
    auto& root = Engine::GameObject::Create("root");
    root.AddComponent<Quiet>();
    auto& mid = Engine::GameObject::Create("mid", &root);
    auto& leaf = Engine::GameObject::Create("leaf", &mid);
    leaf.AddComponent<Quiet>();
    // Hides leaf along with mid, which leaves root's Quiet as the one active match. The lookups
    // below thus give 2 with inactive objects included and 1 without; FindObjectsByType leaves
    // them out by default.
    mid.SetActive(false);
    EXPECT_NE(leaf.GetComponentInParent<Quiet>(true), nullptr);
    EXPECT_EQ(root.GetComponentsInChildren<Quiet>(true).size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Quiet>(false).size(), 1u);
    EXPECT_EQ(Engine::FindObjectsByType<Quiet>(Engine::FindObjectsInactive::Include).size(), 2u);
    EXPECT_EQ(Engine::FindObjectsByType<Quiet>().size(), 1u);
    EXPECT_EQ(Engine::FindFirstObjectByType<Quiet>(), root.GetComponent<Quiet>());
}

TEST_F(ObjectModel, FindFirstTakesTheEarliestCreatedMatchNotTheFirstInTheHierarchy) {
    auto& hidden = Engine::GameObject::Create("hidden");
    auto& inHidden = Engine::GameObject::Create("inHidden", &hidden).AddComponent<Quiet>();
    hidden.SetActive(false);
    auto& a = Engine::GameObject::Create("a");
    auto& b = Engine::GameObject::Create("b");
    auto& inB = Engine::GameObject::Create("inB", &b).AddComponent<Quiet>();  // created before the one on a
    auto& onA = a.AddComponent<Quiet>();
    // The components were created in the order inHidden, inB, onA. The first is inactive and
    // skipped by default, so inB wins, even though object a was created before b and stands ahead
    // of it.
    EXPECT_EQ(Engine::FindFirstObjectByType<Quiet>(), &inB);
    EXPECT_EQ(Engine::FindFirstObjectByType<Quiet>(Engine::FindObjectsInactive::Include), &inHidden);
    // No Step follows: a find stops seeing a component as soon as Destroy is called, although the
    // memory is freed later.
    Engine::Destroy(&inB);
    EXPECT_EQ(Engine::FindFirstObjectByType<Quiet>(), &onA) << "one asked to be destroyed is no longer found";
}

struct Tagged {  // an interface beside the component base
    virtual ~Tagged() = default;
};
class Base : public Engine::Component {};
class DerivedOne : public Base {};
class DerivedTwo : public Base, public Tagged {};

TEST_F(ObjectModel, FindByABaseOrAnInterfaceSeesEveryDerivedTypeInCreationOrder) {
    auto& root = Engine::GameObject::Create("root");
    auto& first = Engine::GameObject::Create("first", &root).AddComponent<DerivedTwo>();
    auto& second = root.AddComponent<DerivedOne>();
    auto& third = Engine::GameObject::Create("third").AddComponent<DerivedTwo>();
    auto& plain = root.AddComponent<Base>();
    // Creation order cuts across both type and hierarchy here: first sits on a child of root,
    // second and plain on root itself, with third on another object created between those two.
    EXPECT_EQ(Engine::FindObjectsByType<Base>(), (std::vector<Base*>{&first, &second, &third, &plain}));
    EXPECT_EQ(Engine::FindObjectsByType<DerivedTwo>(), (std::vector<DerivedTwo*>{&first, &third}));
    // Tagged is the second base of DerivedTwo, so its address differs from that of the component.
    // The cast gives the pointer a find by interface has to return.
    EXPECT_EQ(Engine::FindFirstObjectByType<Tagged>(), static_cast<Tagged*>(&first));
    EXPECT_EQ(Engine::FindFirstObjectByType<Quiet>(), nullptr);

    Engine::Destroy(&first.gameObject());
    runner.Step();  // freed at the end of the frame
    EXPECT_EQ(Engine::FindFirstObjectByType<Tagged>(), static_cast<Tagged*>(&third));
    EXPECT_EQ(Engine::FindObjectsByType<Base>(), (std::vector<Base*>{&second, &third, &plain}));
    // Destroys the component alone, while the call above took a whole object. Either way the
    // lookups by type and by interface must drop the entry.
    Engine::Destroy(&third);
    runner.Step();
    EXPECT_EQ(Engine::FindFirstObjectByType<Tagged>(), nullptr);
    EXPECT_EQ(Engine::FindFirstObjectByType<DerivedTwo>(Engine::FindObjectsInactive::Include), nullptr);
}

// Looks for a Quiet from its OnDisable: while its object is being hidden, nothing below it is active.
class Seeker : public Engine::Component {
public:
    void OnDisable() override { seen = Engine::FindFirstObjectByType<Quiet>(); }
    Quiet* seen = nullptr;
};

TEST_F(ObjectModel, FindFromACallbackOfAnObjectBeingHiddenDoesNotSeeItsChildren) {
    auto& parent = Engine::GameObject::Create("parent");
    auto& seeker = parent.AddComponent<Seeker>();
    auto& below = Engine::GameObject::Create("below", &parent).AddComponent<Quiet>();
    ASSERT_EQ(Engine::FindFirstObjectByType<Quiet>(), &below);
    // Set to a non-null value first, so that null afterwards proves both that OnDisable ran and
    // that its find came back empty.
    seeker.seen = &below;
    parent.SetActive(false);
    EXPECT_EQ(seeker.seen, nullptr);
    EXPECT_EQ(Engine::FindFirstObjectByType<Quiet>(Engine::FindObjectsInactive::Include), &below);
}

// While the version stays equal, the result of an earlier find still holds. A change that a find
// could see but that left the version alone would let a caller go on using a stale result.
TEST_F(ObjectModel, TheComponentSetVersionChangesWithEveryChangeAFindCouldSee) {
    auto& object = Engine::GameObject::Create("object");
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    Quiet* quiet = nullptr;
    // The steps build on one another and must keep this order: the first sets quiet, which later
    // ones dereference, and the last gives the component up.
    const Step steps[] = {
        {"attached", [&] { quiet = &object.AddComponent<Quiet>(); }},
        {"disabled", [&] { quiet->SetEnabled(false); }},
        {"enabled", [&] { quiet->SetEnabled(true); }},
        {"object hidden", [&] { object.SetActive(false); }},
        {"object shown", [&] { object.SetActive(true); }},
        {"destroy asked", [&] { Engine::Destroy(quiet); }},
    };
    for (const Step& step : steps) {
        // Read anew for each step, so that a change made by an earlier step cannot hide one that
        // leaves the version as it was.
        const uint64_t before = Engine::ComponentSetVersion();
        step.change();
        EXPECT_NE(Engine::ComponentSetVersion(), before) << step.name;
    }
    const uint64_t settled = Engine::ComponentSetVersion();
    object.SetName("renamed");
    EXPECT_EQ(Engine::ComponentSetVersion(), settled) << "nothing a find sees";
}

TEST_F(ObjectModel, SceneLoadAtEndOfFrameKeepsObjectsMarkedToSurvive) {
    static int s_staticCounter = 0;
    Engine::Ref<Recorder> survivor, scoped;
    Engine::SceneManager::RegisterScene(0, "Boot", [&] {
        auto& keep = Engine::GameObject::Create("keep");
        survivor = &keep.AddComponent<Recorder>("keep");
        Engine::DontDestroyOnLoad(keep);
        scoped = &Engine::GameObject::Create("scoped").AddComponent<Recorder>("scoped");
        ++s_staticCounter;
    });
    Engine::SceneManager::RegisterScene(1, "Game", [&] { Engine::GameObject::Create("game"); });
    runner.LoadScene(0);
    runner.Step();
    // Only records the request. Scene 0 stays active until the end of the next Step, when the swap
    // frees scoped and keeps the object marked in the builder.
    Engine::SceneManager::LoadScene(1);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->buildIndex(), 0) << "load waits for the end of the frame";
    runner.Step();
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->name(), "Game");
    EXPECT_TRUE(survivor);
    EXPECT_FALSE(scoped);
    // Still 1 after the second load: Boot's builder ran for its own load and not again.
    EXPECT_EQ(s_staticCounter, 1);
}

TEST_F(ObjectModel, ExceptionInUpdateIsContainedToThatComponent) {
    struct Thrower : Engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Created before the recorder and of equal order, so the throw comes first in the Update pass.
    // "r.Update" in the list then shows that the pass went on.
    Engine::GameObject::Create("t").AddComponent<Thrower>();
    Engine::GameObject::Create("r").AddComponent<Recorder>("r");
    runner.Step();
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "r.Update"), g_calls.end());
}

TEST_F(ObjectModel, ClocksAdvanceByTheFixedStep) {
    // 64 steps of 1/64 s make 1 s. Each partial sum k/64 is exact in a float, so the checks can
    // use plain equality. The real-time clock follows the simulated step as well, not the wall
    // clock.
    runner.RunFrames(64);
    EXPECT_EQ(Engine::Time::frameCount(), 64);
    EXPECT_EQ(Engine::Time::time(), 1.0f);
    EXPECT_EQ(Engine::Time::realtimeSinceStartup(), 1.0f);
    EXPECT_EQ(Engine::Time::deltaTime(), 1.0f / 64.0f);
}

}  // namespace
