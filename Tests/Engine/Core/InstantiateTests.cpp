// Copies of hierarchies and prefabs: what is copied, how references inside are remapped, when
// the copy wakes, and that prefabs never run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"

namespace {

// Shared by all Linked components, in call order. Tests clear it again after their setup when the
// originals' own calls would get in the way.
std::vector<std::string> g_calls;

// Its fields cover the kinds of state a copy treats differently: single references, references
// inside a vector, a shared asset and plain values.
class Linked : public Engine::Component {
public:
    std::string tag;
    Engine::Ref<Linked> partner;  // set to a component of the same hierarchy or outside it
    Engine::Ref<Engine::GameObject> node;
    std::vector<Engine::Ref<Linked>> more;
    std::shared_ptr<int> sharedAsset;
    float setting = 0.0f;

    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
};

// The unique_ptr member deletes the implicit copy constructor, so Instantiate has no way to
// duplicate this component.
class WithOwnedState : public Engine::Component {
public:
    std::unique_ptr<int> state;  // not copyable, and the type writes no copy of its own
};

class Publisher : public Engine::Component {
public:
    // A member by value, so a copied Publisher has an event of its own rather than a share in the
    // original's.
    Engine::Event<int> changed;
    Engine::Ref<Linked> listener;
};

class Counter : public Engine::Component {
public:
    std::vector<int> heard;
    void Hear(int value) { heard.push_back(value); }
};

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // Clears out the objects and prefabs of this test so that the next one starts empty. TearDown
    // runs before the fixture's members are destroyed, so the runner still exists here.
    void TearDown() override { Engine::ShutdownWorld(); }
    Engine::HeadlessRunner runner{1.0f / 64.0f};
};

TEST_F(InstantiateTest, TheCopyHasEveryObjectComponentSettingAndPlacementAndTheCloneSuffix) {
    auto& root = Engine::GameObject::Create("Vault");
    root.transform().SetLocalPosition({1, 2, 3});
    auto& door = Engine::GameObject::Create("Door", &root);
    door.transform().SetLocalScale({2, 2, 2});
    auto& hidden = Engine::GameObject::Create("Light", &root);
    hidden.SetActive(false);
    auto& a = door.AddComponent<Linked>();
    a.tag = "door";
    a.setting = 4.5f;
    a.sharedAsset = std::make_shared<int>(7);
    a.SetEnabled(false);

    auto& parent = Engine::GameObject::Create("Holder");
    // The offset tells the two ways of parenting apart: keeping the world position would give the
    // copy a local x of 1 - 100 = -99, while keeping the local one gives 1.
    parent.transform().SetLocalPosition({100, 0, 0});
    auto& copy = Engine::Instantiate(root, &parent);
    EXPECT_EQ(copy.name(), "Vault(Clone)");
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(1, 2, 3)) << "the local placement is kept";
    // Has to stop the test on failure, since the GetChild results below are dereferenced without a
    // check.
    ASSERT_EQ(copy.childCount(), 2);
    EXPECT_EQ(copy.GetChild(0)->name(), "Door");
    EXPECT_EQ(copy.GetChild(0)->transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(copy.GetChild(1)->name(), "Light");
    EXPECT_FALSE(copy.GetChild(1)->activeSelf());
    auto* copied = copy.GetChild(0)->GetComponent<Linked>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &a);
    EXPECT_EQ(copied->setting, 4.5f);
    EXPECT_FALSE(copied->enabled());
    EXPECT_EQ(copied->sharedAsset, a.sharedAsset) << "assets are shared, not copied";
}

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointAtTheCopyAndOnesOutsideStay) {
    auto& outsider = Engine::GameObject::Create("Outsider").AddComponent<Linked>();
    auto& root = Engine::GameObject::Create("Root");
    auto& first = root.AddComponent<Linked>();
    auto& child = Engine::GameObject::Create("Child", &root);
    auto& second = child.AddComponent<Linked>();
    first.partner = &second;
    first.node = &child;
    // One entry of each kind: inside the hierarchy, outside it and null. The copy must keep the
    // size and order and change only the first.
    first.more = {&second, &outsider, nullptr};
    second.partner = &outsider;
    // The root refers down to its child and the child back up to the root, so both links can be
    // right only once both copies exist.
    second.node = &root;

    auto& copy = Engine::Instantiate(root);
    auto* firstCopy = copy.GetComponent<Linked>();
    auto* childCopy = copy.GetChild(0);
    auto* secondCopy = childCopy->GetComponent<Linked>();
    EXPECT_EQ(firstCopy->partner.Get(), secondCopy);
    EXPECT_EQ(firstCopy->node.Get(), childCopy);
    ASSERT_EQ(firstCopy->more.size(), 3u);
    EXPECT_EQ(firstCopy->more[0].Get(), secondCopy);
    EXPECT_EQ(firstCopy->more[1].Get(), &outsider);
    EXPECT_FALSE(firstCopy->more[2]);
    EXPECT_EQ(secondCopy->partner.Get(), &outsider);
    EXPECT_EQ(secondCopy->node.Get(), &copy);
    // The original is untouched.
    EXPECT_EQ(first.partner.Get(), &second);
    EXPECT_EQ(second.node.Get(), &root);
}

TEST_F(InstantiateTest, TheCopyWakesAsANewObjectOnceItIsCompleteAndInactivePartsWhenActivated) {
    auto& root = Engine::GameObject::Create("Root");
    root.AddComponent<Linked>().tag = "root";
    auto& sleeper = Engine::GameObject::Create("Sleeper", &root);
    // Switched off before the component is added, so the original sleeper never wakes and its copy
    // has yet to do so.
    sleeper.SetActive(false);
    sleeper.AddComponent<Linked>().tag = "sleeper";
    // AddComponent woke the original root component before its tag was set; those entries are
    // dropped here.
    g_calls.clear();

    auto& copy = Engine::Instantiate(root);
    // The tag in these entries shows that fields are copied before Awake runs. Nothing from the
    // sleeper appears, as its copy is inactive too.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "root.OnEnable"}));
    g_calls.clear();
    copy.GetChild(0)->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"sleeper.Awake", "sleeper.OnEnable"}));
}

TEST_F(InstantiateTest, PrefabsNeverRunAreNeverFoundAndTheirCopiesLiveInTheScene) {
    auto& prefab = Engine::CreatePrefabRoot("Helicopter");
    // Being created under a prefab root is enough to make the rotor part of the prefab, as
    // IsPrefab confirms below.
    auto& rotor = Engine::GameObject::Create("Main rotor", &prefab);
    rotor.AddComponent<Linked>().tag = "rotor";
    runner.RunFrames(2);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(Engine::IsPrefab(prefab));
    EXPECT_TRUE(Engine::IsPrefab(rotor));
    // Even a search that includes inactive objects must not find it: a prefab is outside the
    // scene, not merely switched off.
    EXPECT_EQ(Engine::FindFirstObjectByType<Linked>(Engine::FindObjectsInactive::Include), nullptr);

    auto& copy = Engine::Instantiate(prefab);
    EXPECT_FALSE(Engine::IsPrefab(copy));
    EXPECT_EQ(copy.name(), "Helicopter(Clone)");
    runner.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"rotor.Awake", "rotor.OnEnable", "rotor.Update"}));
    // The single result is the copy; the prefab's own Linked is still left out.
    EXPECT_EQ(Engine::FindObjectsByType<Linked>().size(), 1u);
}

TEST_F(InstantiateTest, CanvasObjectsOfAPrefabArePlacedByTheirAnchorsInTheCopysParent) {
    // A card stretched across its parent, with a badge pinned to its right edge; the prefab's
    // root has no rectangle, so inside the prefab the card is 0 wide.
    auto& prefab = Engine::CreatePrefabRoot("CardTemplate");
    auto& card = Engine::GameObject::Create("Card", &prefab, Engine::TransformKind::Rect);
    // The x anchors 0 and 1 stretch the card across its parent, while both y anchors at 1 tie it
    // to the top edge.
    card.rectTransform()->SetAnchors({0, 1}, {1, 1});
    // Along x this is added to the stretched width, so 0 means exactly as wide as the parent;
    // along y the anchors coincide and 100 is the full height.
    card.rectTransform()->SetSizeDelta({0, 100});
    auto& badge = Engine::GameObject::Create("Badge", &card, Engine::TransformKind::Rect);
    badge.rectTransform()->SetAnchors({1, 1}, {1, 1});
    // With the pivot in the top right corner, the badge's position is that corner and not its
    // middle.
    badge.rectTransform()->SetPivot({1, 1});
    badge.rectTransform()->SetSizeDelta({50, 20});
    badge.rectTransform()->SetAnchoredPosition({-10, -5});

    auto& list = Engine::GameObject::Create("List", nullptr, Engine::TransformKind::Rect);
    list.rectTransform()->SetSizeDelta({400, 300});
    auto& copy = Engine::Instantiate(card, &list);
    EXPECT_FLOAT_EQ(copy.rectTransform()->rect().width, 400.0f);
    // The list is 300 high and measured from its middle, so its top edge is at 300 / 2 = 150; the
    // stretched card stays centred at x 0.
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(0, 150, 0)) << "the top edge of the list";
    // The card is now 400 by 100, so its top right corner is at (200, 50), and the offset (-10,
    // -5) gives (190, 45). Keeping the placement from the 0 wide card in the prefab would leave x
    // at -10.
    EXPECT_EQ(copy.GetChild(0)->transform().localPosition(), glm::vec3(190, 45, 0)) << "the card's right edge";
}

TEST_F(InstantiateTest, ACopyOfAComponentCopiesItsObjectAndReturnsItsCounterpart) {
    auto& root = Engine::GameObject::Create("Root");
    auto& child = Engine::GameObject::Create("Child", &root);
    Engine::GameObject::Create("Grandchild", &child);
    auto& wanted = child.AddComponent<Linked>();
    // Given a component, Instantiate copies the whole object that holds it, with its children, and
    // returns the matching component of the copy.
    Linked& copy = Engine::Instantiate(wanted);
    EXPECT_NE(&copy, &wanted);
    EXPECT_EQ(copy.gameObject().name(), "Child(Clone)");
    EXPECT_EQ(copy.gameObject().parent(), nullptr) << "the object is copied, not its parents";
    EXPECT_EQ(copy.gameObject().childCount(), 1);
}

TEST_F(InstantiateTest, AComponentThatCannotBeCopiedIsLeftOutWithAnError) {
    Engine::LogCapture log;
    auto& root = Engine::GameObject::Create("Root");
    root.AddComponent<WithOwnedState>();
    // Added after the one that cannot be copied, to show that the copying goes on past it.
    root.AddComponent<Linked>();
    auto& copy = Engine::Instantiate(root);
    EXPECT_EQ(copy.GetComponent<WithOwnedState>(), nullptr);
    EXPECT_NE(copy.GetComponent<Linked>(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
    EXPECT_TRUE(log.Contains("WithOwnedState")) << log.Joined();
}

TEST_F(InstantiateTest, PersistentListenersFollowTheCopyToItsOwnTargetsAndRunTimeOnesStay) {
    auto& outside = Engine::GameObject::Create("Outside").AddComponent<Counter>();
    auto& root = Engine::GameObject::Create("Root");
    auto& publisher = root.AddComponent<Publisher>();
    auto& inside = Engine::GameObject::Create("Child", &root).AddComponent<Counter>();
    publisher.changed.AddPersistent(&inside, &Counter::Hear);
    publisher.changed.AddPersistent(&outside, &Counter::Hear);
    std::vector<int> runTime;
    publisher.changed.Add(&publisher, [&runTime](int v) { runTime.push_back(v); });
    // The same target and method as the first persistent listener, but added at run time. It is
    // kept in a local because Reset is later called on it to end the subscription.
    Engine::Subscription subscription = publisher.changed.Subscribe(&inside, &Counter::Hear);

    auto& copy = Engine::Instantiate(root);
    auto& copiedPublisher = *copy.GetComponent<Publisher>();
    auto& copiedInside = *copy.GetChild(0)->GetComponent<Counter>();
    EXPECT_EQ(copiedPublisher.changed.Count(), 2) << "only the persistent listeners are copied";
    // Only the copied event is raised, so inside and runTime staying empty proves that no listener
    // still leads back to the original.
    copiedPublisher.changed.Invoke(1);
    EXPECT_EQ(copiedInside.heard, (std::vector<int>{1}));
    EXPECT_EQ(outside.heard, (std::vector<int>{1})) << "a target outside the copy stays";
    EXPECT_TRUE(inside.heard.empty());
    EXPECT_TRUE(runTime.empty());

    publisher.changed.Invoke(2);  // the original keeps every listener it had
    // Heard twice: once through the persistent listener and once through the subscription.
    EXPECT_EQ(inside.heard, (std::vector<int>{2, 2}));
    EXPECT_EQ(runTime, (std::vector<int>{2}));
    EXPECT_EQ(copiedInside.heard, (std::vector<int>{1}));

    // The copy's persistent listener is removed through its own target; a subscription to the
    // original leaves the copy alone.
    subscription.Reset();
    EXPECT_EQ(copiedPublisher.changed.Count(), 2);
    // Remove finds persistent listeners too, but the key is the remapped target: inside is no
    // longer in this event.
    copiedPublisher.changed.Remove(&copiedInside, &Counter::Hear);
    EXPECT_EQ(copiedPublisher.changed.Count(), 1);
    Engine::Destroy(&outside.gameObject());
    // Destruction waits for the end of the frame, so without this step the target would still be
    // alive at the next Invoke.
    runner.Step();
    copiedPublisher.changed.Invoke(3);  // a destroyed target is skipped
    EXPECT_EQ(copiedInside.heard, (std::vector<int>{1}));
}

}  // namespace
