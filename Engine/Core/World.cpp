// World: object lifecycle and the frame.
#include "Engine/Core/World.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/WorldInternal.h"

namespace Engine {

using detail::Guarded;

// The single instance is built on the first call and lives until the program exits, so Shutdown
// empties it for reuse instead of destroying it.
World& World::Get() {
    static World world;
    return world;
}

// --- objects -------------------------------------------------------------------------------

Scene& World::SceneForNewObjects() {
    // The scene being built wins over the active one, so whatever a builder creates lands in its
    // own scene.
    if (_buildingScene) return *_buildingScene;
    if (!_activeScene) {
        // Objects created without any scene (tests, tools) live in an untitled scene.
        _activeSceneOwned = std::make_unique<Scene>(-1, "Untitled");
        _activeScene = _activeSceneOwned.get();
    }
    return *_activeScene;
}

// Persistent scene first, then the active one; a scene that does not exist is left out, so the
// result holds no nulls. The asset scene is never listed, which keeps prefabs out of walks over
// loaded scenes.
std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> scenes;
    if (_persistentScene) scenes.push_back(_persistentScene.get());
    if (_activeScene) scenes.push_back(_activeScene);
    return scenes;
}

void World::OnComponentAttached(Component& component) {
    // Numbered before AddToTypeList, because the type list is kept sorted by this number and
    // RemoveFromTypeList finds the component by binary search on it.
    component._sequence = _nextSequence++;
    AddToTypeList(component);
    ComponentSetChanged();
    GameObject& object = component.gameObject();
    if (IsBuilding(object.scene())) {
        // NOTE: the builder sets fields after AddComponent, so Awake waits until it returns.
        _deferredAwake.push_back(&component);
        return;
    }
    if (IsAsset(object.scene())) return;
    if (_copyDepth > 0) {
        // NOTE: references inside a copy are turned to the copy only once all of it exists.
        _copiedAwake.push_back(&component);
        return;
    }
    // On an inactive object the component stays attached but not awoken; a later AwakeComponent
    // call does the rest.
    if (object.activeInHierarchy()) AwakeComponent(component);
}

void World::AwakeComponent(Component& component) {
    if (component._awoken) return;
    // Set before the callback: a nested call returns at once, and an Awake that throws is not
    // tried again.
    component._awoken = true;
    Guarded(component, "Awake", [&] { component.Awake(); });
    // Tested after Awake, since Awake itself may disable the component, deactivate its object or
    // request its destruction.
    if (component._enabled && component.gameObject().activeInHierarchy() && !component.IsDestroyRequested())
        ActivateComponent(component);
}

void World::ActivateComponent(Component& component) {
    if (component._activeAndEnabled) return;
    component._activeAndEnabled = true;
    ComponentSetChanged();
    // The queued flag keeps one entry per component: enabled, disabled and enabled again before
    // RunStarts, it is still in the queue once and gets one Start.
    if (!component._started && !component._startQueued) {
        component._startQueued = true;
        _startQueue.push_back(&component);
    }
    Guarded(component, "OnEnable", [&] { component.OnEnable(); });
}

void World::DeactivateComponent(Component& component) {
    if (!component._activeAndEnabled) return;
    component._activeAndEnabled = false;
    ComponentSetChanged();
    // Routines end here and ActivateComponent does not restart them; a component that needs one
    // after being enabled again must start it anew.
    StopRoutinesOf(component);
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
}

void World::RequestDestroy(GameObject& object) {
    if (object.IsDestroyRequested()) return;
    object.MarkDestroyRequested();
    ComponentSetChanged();
    // The queue holds the shared life record, not the object: if a parent is freed first, the
    // record remains with a null target and the flush skips it. Until then the object exists but
    // is already marked.
    _destroyQueue.push_back(object.Life());
}

void World::RequestDestroy(Component& component) {
    if (component.IsDestroyRequested()) return;
    component.MarkDestroyRequested();
    ComponentSetChanged();
    _destroyQueue.push_back(component.Life());
}

// Moves the whole tree the object belongs to, since only roots are owned by a scene: called on a
// grandchild, it moves the grandparent with everything below it.
void World::MoveToPersistentScene(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    if (!_persistentScene) _persistentScene = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    Scene* from = root->scene();
    if (from == _persistentScene.get()) return;
    auto& roots = from->_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == root; });
    if (it == roots.end()) return;
    // Ownership is taken out before the erase, which would otherwise destroy the object; its
    // address stays the same, so pointers to it remain valid.
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    owned->SetSceneRecursive(_persistentScene.get());
    _persistentScene->_roots.push_back(std::move(owned));
}

void World::Frame(float gameDelta, float realDelta) {
    assert(!_inFrame && "World::Frame: a frame was started from inside a frame");
    assert(gameDelta > 0.0f && realDelta > 0.0f && "World::Frame: a frame must advance both clocks (dt > 0)");
    _inFrame = true;
    Time::Advance(gameDelta, realDelta);                                       // clocks first: everyone sees one time
    FrameHooks::Run(FramePhase::Poll);                                         // input, HTTP, location fixes
    // Runs while no call list is being iterated, so a component started here goes straight into
    // the lists and gets its Update in this same frame. One activated during Update waits in the
    // start queue for the next RunStarts.
    RunStarts();                                                               // Start before a first Update
    RunCalls(_updates, _pendingUpdates, _iteratingUpdates, false);             // Update by execution order
    ResumeRoutines(false);                                                     // waits on frames and time
    RunCalls(_lateUpdates, _pendingLateUpdates, _iteratingLateUpdates, true);  // LateUpdate by execution order
    FrameHooks::Run(FramePhase::PreRender);                                    // canvas pre-render hooks
    FrameHooks::Run(FramePhase::Render);                                       // drawing
    _inEndOfFrame = true;
    ResumeEndOfFrameRoutines();  // end-of-frame waits
    _inEndOfFrame = false;
    FlushDestroyQueue();      // deferred destroys
    if (_sceneLoadPending) {  // scene load last
        // Cleared before loading: clearing it afterwards would lose a load requested by a callback
        // during this one.
        _sceneLoadPending = false;
        LoadSceneNow(_pendingScene);
        // Carries out destruction requested while the scene was loading, before the lists are
        // compacted.
        FlushDestroyQueue();
    }
    // ForgetComponent only overwrites entries, so the dead ones are removed here in one pass, when
    // neither RunCalls nor RunStarts is walking the lists.
    if (_callListsDirty) {
        auto isDead = [forgotten = &ForgottenEntry()](const CallEntry& e) { return e.component == forgotten; };
        std::erase_if(_updates, isDead);
        std::erase_if(_lateUpdates, isDead);
        std::erase(_startQueue, nullptr);
        _callListsDirty = false;
    }
    _inFrame = false;
}

Scene& World::AssetScene() {
    if (!_assetScene) _assetScene = std::make_unique<Scene>(-1, "Assets");
    return *_assetScene;
}

GameObject& World::CreateAssetRoot(std::string name) {
    Scene& assets = AssetScene();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), &assets));
    GameObject& object = *owned;
    assets._roots.push_back(std::move(owned));
    return object;
}

// Must pair with BeginCopy. Only the outermost call hands over the components: with two nested
// copies the inner call takes the depth from 2 to 1 and returns nothing, the outer takes it to 0
// and returns both copies' components. An entry is null if its component was destroyed meanwhile.
std::vector<Component*> World::EndCopy() {
    std::vector<Component*> copied;
    if (--_copyDepth == 0) copied.swap(_copiedAwake);
    return copied;
}

void World::Shutdown() {
    // Scenes are emptied while the lists and queues still exist, because OnDisable and OnDestroy
    // run here and may call back into the world. The Scene objects themselves are freed further
    // down.
    if (_activeScene) UnloadScene(*_activeScene);
    if (_persistentScene) UnloadScene(*_persistentScene);
    if (_assetScene) UnloadScene(*_assetScene);
    FlushDestroyQueue();
    for (auto& s : _routines) FinishRoutine(*s);
    _routines.clear();
    _freeRoutineStates.clear();
    _activeSceneOwned.reset();
    _persistentScene.reset();
    _assetScene.reset();
    _copyDepth = 0;
    _copiedAwake.clear();
    _activeScene = nullptr;
    _buildingScene = nullptr;
    ComponentSetChanged();
    _deferredAwake.clear();
    _updates.clear();
    _lateUpdates.clear();
    _pendingUpdates.clear();
    _pendingLateUpdates.clear();
    _startQueue.clear();
    // Only the contents go; the slots stay, since queries remember their answers by slot index.
    for (auto& list : _componentsByType) list.clear();
    _destroyQueue.clear();
    _sceneLoadPending = false;
    _callListsDirty = false;
    _inFrame = false;
    Time::Reset();
}

}  // namespace Engine
