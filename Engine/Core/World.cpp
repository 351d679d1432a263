#include "Engine/Core/World.h"

#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

namespace Engine {

namespace {

// Runs one engine callback; an exception is logged with the component's object name and
// stops nothing else, so one faulty component cannot take the frame loop down.
template <class F>
void Guarded(const Component& component, const char* callback, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(e, std::string(callback) + " of a component on '" + component.name() + "'");
    } catch (...) {
        Log::Exception("unknown exception", std::string(callback) + " of a component on '" + component.name() + "'");
    }
}

bool EntryBefore(int orderA, uint64_t seqA, int orderB, uint64_t seqB) {
    return orderA != orderB ? orderA < orderB : seqA < seqB;
}

}  // namespace

World& World::Get() {
    static World world;
    return world;
}

// --- objects -------------------------------------------------------------------------------

Scene& World::SceneForNewObjects() {
    if (_buildingScene) return *_buildingScene;
    if (!_activeScene) {
        // Objects created without any scene (tests, tools) live in an untitled scene.
        _activeSceneOwned = std::make_unique<Scene>(-1, "Untitled");
        _activeScene = _activeSceneOwned.get();
    }
    return *_activeScene;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> scenes;
    if (_persistentScene) scenes.push_back(_persistentScene.get());
    if (_activeScene) scenes.push_back(_activeScene);
    return scenes;
}

void World::OnComponentAttached(Component& component) {
    component._sequence = _nextSequence++;
    GameObject& object = component.gameObject();
    if (IsBuilding(object.scene())) {
        // NOTE: the builder sets fields after AddComponent, so Awake waits until it returns.
        _deferredAwake.push_back(&component);
        return;
    }
    if (object.activeInHierarchy()) AwakeComponent(component);
}

void World::AwakeComponent(Component& component) {
    if (component._awoken) return;
    component._awoken = true;
    Guarded(component, "Awake", [&] { component.Awake(); });
    if (component._enabled && component.gameObject().activeInHierarchy() && !component.IsDestroyRequested())
        ActivateComponent(component);
}

void World::ActivateComponent(Component& component) {
    if (component._activeAndEnabled) return;
    component._activeAndEnabled = true;
    if (!component._started && !component._startQueued) {
        component._startQueued = true;
        _startQueue.push_back(&component);
    }
    Guarded(component, "OnEnable", [&] { component.OnEnable(); });
}

void World::DeactivateComponent(Component& component) {
    if (!component._activeAndEnabled) return;
    component._activeAndEnabled = false;
    StopRoutinesOf(component);
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
}

void World::RequestDestroy(GameObject& object) {
    if (object.IsDestroyRequested()) return;
    object.MarkDestroyRequested();
    _destroyQueue.push_back(object.Life());
}

void World::RequestDestroy(Component& component) {
    if (component.IsDestroyRequested()) return;
    component.MarkDestroyRequested();
    _destroyQueue.push_back(component.Life());
}

void World::MoveToPersistentScene(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    if (!_persistentScene) _persistentScene = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    Scene* from = root->scene();
    if (from == _persistentScene.get()) return;
    auto& roots = from->_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == root; });
    if (it == roots.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    owned->SetSceneRecursive(_persistentScene.get());
    _persistentScene->_roots.push_back(std::move(owned));
}

// --- destruction -----------------------------------------------------------------------------

void World::FlushDestroyQueue() {
    // Destroy callbacks may request more destruction; keep going until the queue is empty.
    while (!_destroyQueue.empty()) {
        std::vector<std::shared_ptr<ObjectLife>> batch;
        batch.swap(_destroyQueue);
        for (const auto& life : batch) {
            Object* target = life->target;
            if (!target) continue;  // already freed with its parent
            if (auto* object = dynamic_cast<GameObject*>(target))
                DestroyObjectNow(*object);
            else if (auto* component = dynamic_cast<Component*>(target))
                DestroyComponentNow(*component);
        }
    }
}

void World::DestroyObjectNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (const auto& child : o._children) collect(*child);
    };
    collect(object);
    for (GameObject* o : subtree) {
        o->MarkDestroyRequested();
        for (size_t i = 0; i < o->_components.size(); ++i) DeactivateComponent(*o->_components[i]);
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            c.MarkDestroyRequested();
            if (c._awoken) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
            StopRoutinesOf(c);
            ForgetComponent(c);
        }
    }
    GameObject* parent = object._parent;
    std::vector<std::unique_ptr<GameObject>>& siblings = object.Siblings();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != siblings.end()) {
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        owned.reset();
        if (parent && !parent->IsDestroyRequested()) parent->NotifyChildrenChanged();
    }
}

void World::DestroyComponentNow(Component& component) {
    DeactivateComponent(component);
    if (component._awoken) Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    StopRoutinesOf(component);
    ForgetComponent(component);
    auto& list = component.gameObject()._components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        owned.reset();
    }
}

void World::ForgetComponent(Component& component) {
    auto clear = [&](std::vector<CallEntry>& list) {
        for (auto& e : list)
            if (e.component == &component) e.component = nullptr;
    };
    clear(_updates);
    clear(_lateUpdates);
    clear(_pendingUpdates);
    clear(_pendingLateUpdates);
    std::replace(_startQueue.begin(), _startQueue.end(), &component, static_cast<Component*>(nullptr));
    std::replace(_deferredAwake.begin(), _deferredAwake.end(), &component, static_cast<Component*>(nullptr));
    _callListsDirty = true;
}

void World::UnloadScene(Scene& scene) {
    while (!scene._roots.empty()) DestroyObjectNow(*scene._roots.back());
}

// --- scenes -------------------------------------------------------------------------------

namespace {
struct RegisteredScene {
    std::string name;
    SceneManager::Builder builder;
};
std::map<int, RegisteredScene>& Registry() {
    static std::map<int, RegisteredScene> registry;
    return registry;
}
}  // namespace

void World::LoadSceneNow(int buildIndex) {
    auto found = Registry().find(buildIndex);
    if (found == Registry().end()) {
        Log::Error("[SceneManager] Scene with build index " + std::to_string(buildIndex) + " is not registered.");
        return;
    }
    if (_activeScene) {
        UnloadScene(*_activeScene);
        FlushDestroyQueue();
    }
    _activeSceneOwned = std::make_unique<Scene>(buildIndex, found->second.name);
    _activeScene = _activeSceneOwned.get();
    _buildingScene = _activeScene;
    try {
        found->second.builder();
    } catch (const std::exception& e) {
        Log::Exception(e, "building scene " + found->second.name);
    }
    _buildingScene = nullptr;
    std::vector<Component*> awake;
    awake.swap(_deferredAwake);
    std::stable_sort(awake.begin(), awake.end(), [](const Component* a, const Component* b) {
        if (!a || !b) return a != nullptr && b == nullptr;
        return EntryBefore(a->_executionOrder, a->_sequence, b->_executionOrder, b->_sequence);
    });
    for (Component* c : awake) {
        if (c && c->gameObject().activeInHierarchy()) AwakeComponent(*c);
    }
}

void SceneManager::RegisterScene(int buildIndex, std::string name, Builder builder) {
    Registry()[buildIndex] = RegisteredScene{std::move(name), std::move(builder)};
}
void SceneManager::ClearRegisteredScenes() { Registry().clear(); }
void SceneManager::LoadScene(int buildIndex) { World::Get().RequestSceneLoad(buildIndex); }
Scene* SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }
bool SceneManager::IsLoadPending() { return World::Get().IsSceneLoadPending(); }

Scene::~Scene() = default;

// --- per-frame calls ------------------------------------------------------------------------

void World::InsertSorted(std::vector<CallEntry>& list, const CallEntry& entry) {
    auto pos = std::upper_bound(list.begin(), list.end(), entry, [](const CallEntry& a, const CallEntry& b) {
        return EntryBefore(a.order, a.sequence, b.order, b.sequence);
    });
    list.insert(pos, entry);
}

void World::RunStarts() {
    if (_startQueue.empty()) return;
    std::vector<Component*> batch;
    batch.swap(_startQueue);
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
        if (!a || !b) return a != nullptr && b == nullptr;
        return EntryBefore(a->_executionOrder, a->_sequence, b->_executionOrder, b->_sequence);
    });
    for (Component* c : batch) {
        if (!c || c->_started) continue;
        if (!c->_activeAndEnabled) {
            c->_startQueued = false;  // queued again when it is next enabled
            continue;
        }
        c->_started = true;
        c->_startQueued = false;
        Guarded(*c, "Start", [&] { c->Start(); });
        CallEntry entry{c, c->_executionOrder, c->_sequence};
        if (c->_hasUpdate) InsertSorted(_iteratingUpdates ? _pendingUpdates : _updates, entry);
        if (c->_hasLateUpdate) InsertSorted(_iteratingLateUpdates ? _pendingLateUpdates : _lateUpdates, entry);
    }
}

void World::RunCalls(std::vector<CallEntry>& list, std::vector<CallEntry>& pending, bool& iterating, bool late) {
    iterating = true;
    // NOTE: nothing is freed during the frame (destruction waits for its end), so the raw
    // pointers in the list stay valid; entries added meanwhile wait in `pending`.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i].component;
        if (!c || !c->_activeAndEnabled) continue;
        try {
            if (late)
                c->LateUpdate();
            else
                c->Update();
        } catch (const std::exception& e) {
            Log::Exception(e, std::string(late ? "LateUpdate" : "Update") + " of a component on '" + c->name() + "'");
        } catch (...) {
            Log::Exception("unknown exception",
                           std::string(late ? "LateUpdate" : "Update") + " of a component on '" + c->name() + "'");
        }
    }
    iterating = false;
    for (const CallEntry& e : pending) InsertSorted(list, e);
    pending.clear();
}

// --- routines -------------------------------------------------------------------------------

World::RoutineState* World::FindRoutine(uint64_t id) const {
    for (const auto& s : _routines)
        if (s->id == id) return s.get();
    return nullptr;
}

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    if (!owner._activeAndEnabled) {
        Log::Warning("[Engine] A routine cannot be started on '" + owner.name() +
                     "' because the component is inactive or disabled.");
        handle.destroy();
        return {};
    }
    std::unique_ptr<RoutineState> state;
    if (_freeRoutineStates.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        state = std::move(_freeRoutineStates.back());
        _freeRoutineStates.pop_back();
        *state = RoutineState{};
    }
    state->id = _nextRoutineId++;
    state->handle = handle;
    state->owner = &owner;
    handle.promise().id = state->id;
    RoutineState& ref = *state;
    _routines.push_back(std::move(state));
    ResumeRoutine(ref);
    return RoutineHandle(ref.id);
}

void World::ResumeRoutine(RoutineState& state) {
    if (state.finished || state.executing) return;
    state.executing = true;
    Component* previousOwner = _currentRoutineOwner;
    _currentRoutineOwner = state.owner;
    ++_routineResumeDepth;
    state.handle.resume();
    --_routineResumeDepth;
    _currentRoutineOwner = previousOwner;
    state.executing = false;
    if (state.handle.done() || state.stopRequested) FinishRoutine(state);
}

void World::FinishRoutine(RoutineState& state) {
    if (state.finished) return;
    state.finished = true;
    Routine::Handle handle = std::exchange(state.handle, {});
    if (handle) handle.destroy();  // releases the frame's locals (pending requests are abandoned)
}

void World::StopRoutine(uint64_t id) {
    RoutineState* state = FindRoutine(id);
    if (!state || state->finished) return;
    if (state->executing)
        state->stopRequested = true;  // it ends at its next co_await
    else
        FinishRoutine(*state);
}

void World::StopRoutinesOf(const Component& owner) {
    for (size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& s = *_routines[i];
        if (s.owner == &owner && !s.finished) StopRoutine(s.id);
    }
}

bool World::IsRoutineRunning(uint64_t id) const {
    const RoutineState* state = FindRoutine(id);
    return state && !state->finished;
}

void World::ResumeRoutines(bool endOfFrame) {
    const int frame = Time::frameCount();
    for (size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& s = *_routines[i];
        if (s.finished || s.executing) continue;
        const RoutineWait& w = s.handle.promise().wait;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == RoutineWait::Kind::EndOfFrame && frame >= w.suspendedFrame;
        } else if (w.kind != RoutineWait::Kind::EndOfFrame && frame > w.suspendedFrame) {
            try {
                switch (w.kind) {
                    case RoutineWait::Kind::None:
                    case RoutineWait::Kind::NextFrame:
                        ready = true;
                        break;
                    case RoutineWait::Kind::GameSeconds:
                        ready = Time::timeAsDouble() >= w.until;
                        break;
                    case RoutineWait::Kind::RealSeconds:
                        ready = Time::realtimeSinceStartupAsDouble() >= w.until;
                        break;
                    case RoutineWait::Kind::Until:
                        ready = !w.predicate || w.predicate();
                        break;
                    case RoutineWait::Kind::Routine:
                        ready = !IsRoutineRunning(w.routineId);
                        break;
                    case RoutineWait::Kind::Pollable:
                        ready = w.pollableDone(w.pollable);
                        break;
                    case RoutineWait::Kind::EndOfFrame:
                        break;
                }
            } catch (const std::exception& e) {
                Log::Exception(e, "a routine's wait condition");
                FinishRoutine(s);
                continue;
            }
        }
        if (ready) ResumeRoutine(s);
    }
    if (_routineResumeDepth == 0) CompactRoutines();
}

void World::CompactRoutines() {
    // In place and in order (the order is the resume order); finished states are kept for reuse,
    // so starting routines in the steady state allocates nothing.
    size_t kept = 0;
    for (size_t i = 0; i < _routines.size(); ++i) {
        if (_routines[i]->finished && !_routines[i]->executing)
            _freeRoutineStates.push_back(std::move(_routines[i]));
        else if (kept++ != i)
            _routines[kept - 1] = std::move(_routines[i]);
    }
    _routines.resize(kept);
}

namespace detail {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP 1
#endif

#ifndef ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP
namespace {
// Free coroutine frames by size class (64-byte steps); a freed frame holds the link to the next.
constexpr std::size_t FrameSizeStep = 64;
constexpr std::size_t PooledFrameClasses = 64;  // frames up to 4 KiB; larger ones use the heap
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* g_freeFrames[PooledFrameClasses] = {};
std::size_t FrameClass(std::size_t size) { return (size + FrameSizeStep - 1) / FrameSizeStep; }
}  // namespace
#endif

void* AllocateRoutineFrame(std::size_t size) {
#ifndef ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP
    const std::size_t c = FrameClass(size);
    if (c < PooledFrameClasses) {
        if (FreeFrame* frame = g_freeFrames[c]) {
            g_freeFrames[c] = frame->next;
            return frame;
        }
        return ::operator new(c* FrameSizeStep);
    }
#endif
    return ::operator new(size);
}

void FreeRoutineFrame(void* frame, [[maybe_unused]] std::size_t size) {
#ifndef ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP
    const std::size_t c = FrameClass(size);
    if (c < PooledFrameClasses) {
        g_freeFrames[c] = new (frame) FreeFrame{g_freeFrames[c]};
        return;
    }
#endif
    ::operator delete(frame);
}

void PrepareWait(RoutineWait& wait, RoutineWait::Kind kind) {
    wait = RoutineWait{};
    wait.kind = kind;
    wait.suspendedFrame = Time::frameCount();
    // An end-of-frame wait entered while end-of-frame routines run belongs to the next frame.
    if (kind == RoutineWait::Kind::EndOfFrame && World::Get().InEndOfFramePhase()) ++wait.suspendedFrame;
}

uint64_t StartChildRoutine(Routine&& child) {
    Component* owner = World::Get().CurrentRoutineOwner();
    if (!owner) return 0;
    return World::Get().StartRoutine(*owner, std::move(child)).id();
}

bool IsRoutineFinished(uint64_t id) { return !World::Get().IsRoutineRunning(id); }

void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) {
    std::vector<Component*> all;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (c->IsDestroyRequested()) continue;
            if (!includeInactive && !c->isActiveAndEnabled()) continue;
            all.push_back(c.get());
        }
        for (const auto& child : o.children()) walk(*child);
    };
    for (Scene* scene : World::Get().LoadedScenes())
        for (const auto& root : scene->rootObjects()) walk(*root);
    std::stable_sort(all.begin(), all.end(), [](const Component* a, const Component* b) {
        return a->creationSequence() < b->creationSequence();
    });
    for (Component* c : all)
        if (!visit(c)) return;
}

}  // namespace detail

bool RoutineHandle::IsRunning() const { return _id != 0 && World::Get().IsRoutineRunning(_id); }

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    detail::PrepareWait(wait, RoutineWait::Kind::GameSeconds);
    wait.until = Time::timeAsDouble() + static_cast<double>(w.seconds);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    detail::PrepareWait(wait, RoutineWait::Kind::RealSeconds);
    wait.until = Time::realtimeSinceStartupAsDouble() + static_cast<double>(w.seconds);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine&& child) {
    uint64_t childId = detail::StartChildRoutine(std::move(child));
    if (childId == 0 || detail::IsRoutineFinished(childId)) return {true};
    detail::PrepareWait(wait, RoutineWait::Kind::Routine);
    wait.routineId = childId;
    return {false};
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e, "a routine");
    } catch (...) {
        Log::Exception("unknown exception", "a routine");
    }
}

// --- the frame ------------------------------------------------------------------------------

void World::Frame(float gameDelta, float realDelta) {
    Time::Advance(gameDelta, realDelta);                                       // clocks first: everyone sees one time
    FrameHooks::Run(FramePhase::Poll);                                         // input, HTTP, location fixes
    RunStarts();                                                               // Start before a first Update
    RunCalls(_updates, _pendingUpdates, _iteratingUpdates, false);             // Update by execution order
    ResumeRoutines(false);                                                     // waits on frames and time
    RunCalls(_lateUpdates, _pendingLateUpdates, _iteratingLateUpdates, true);  // LateUpdate by execution order
    FrameHooks::Run(FramePhase::PreRender);                                    // canvas pre-render hooks
    FrameHooks::Run(FramePhase::Render);                                       // drawing
    _inEndOfFrame = true;
    ResumeRoutines(true);  // end-of-frame waits
    _inEndOfFrame = false;
    FlushDestroyQueue();      // deferred destroys
    if (_sceneLoadPending) {  // scene load last
        _sceneLoadPending = false;
        LoadSceneNow(_pendingScene);
        FlushDestroyQueue();
    }
    if (_callListsDirty) {
        auto isDead = [](const CallEntry& e) { return e.component == nullptr; };
        std::erase_if(_updates, isDead);
        std::erase_if(_lateUpdates, isDead);
        std::erase(_startQueue, nullptr);
        _callListsDirty = false;
    }
}

void World::Shutdown() {
    if (_activeScene) UnloadScene(*_activeScene);
    if (_persistentScene) UnloadScene(*_persistentScene);
    FlushDestroyQueue();
    for (auto& s : _routines) FinishRoutine(*s);
    _routines.clear();
    _freeRoutineStates.clear();
    _activeSceneOwned.reset();
    _persistentScene.reset();
    _activeScene = nullptr;
    _buildingScene = nullptr;
    _deferredAwake.clear();
    _updates.clear();
    _lateUpdates.clear();
    _pendingUpdates.clear();
    _pendingLateUpdates.clear();
    _startQueue.clear();
    _destroyQueue.clear();
    _sceneLoadPending = false;
    _callListsDirty = false;
    Time::Reset();
}

}  // namespace Engine
