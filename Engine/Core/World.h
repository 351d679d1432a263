#pragma once
// World: the engine's bookkeeping behind the object model (internal to Engine/).
//
// It holds the loaded scenes, the per-frame call lists, the start queue, the routine
// scheduler and the destroy queue, and runs one frame in the fixed order of its phases.
// Game code never includes this header.

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Engine {

class Component;
class GameObject;
class Scene;
namespace detail {
struct TypeQuery;
}

class World {
public:
    static World& Get();

    // --- objects -----------------------------------------------------------
    Scene& SceneForNewObjects();
    void OnComponentAttached(Component& component);
    void AwakeComponent(Component& component);       // Awake, then OnEnable when enabled
    void ActivateComponent(Component& component);    // becomes active and enabled
    void DeactivateComponent(Component& component);  // stops being active and enabled
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void MoveToPersistentScene(GameObject& root);
    uint64_t ComponentSetVersion() const { return _componentSetVersion; }
    void ComponentSetChanged() { ++_componentSetVersion; }
    std::vector<Scene*> LoadedScenes() const;
    bool IsBuilding(const Scene* scene) const { return scene && scene == _buildingScene; }
    // The scene of prefabs: never loaded, never searched, never awake; copies are made of it.
    Scene& AssetScene();
    GameObject& CreateAssetRoot(std::string name);
    bool IsAsset(const Scene* scene) const { return scene && scene == _assetScene.get(); }
    // While a copy is being made, its components wait for Awake until the copy is complete.
    void BeginCopy() { ++_copyDepth; }
    std::vector<Component*> EndCopy();
    bool InEndOfFramePhase() const { return _inEndOfFrame; }
    // Find-by-type (GameObject.h): the loaded scenes' components of the query's types.
    Component* FindFirstOfType(bool includeInactive, detail::TypeQuery& query);
    std::vector<Component*> FindAllOfType(bool includeInactive, detail::TypeQuery& query);

    // --- scenes ------------------------------------------------------------
    void RequestSceneLoad(int buildIndex) {
        _pendingScene = buildIndex;
        _sceneLoadPending = true;
    }
    bool IsSceneLoadPending() const { return _sceneLoadPending; }
    void LoadSceneNow(int buildIndex);
    Scene* ActiveScene() const { return _activeScene; }

    // --- routines ----------------------------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(const Component& owner);
    bool IsRoutineRunning(uint64_t id) const;
    Component* CurrentRoutineOwner() const { return _currentRoutineOwner; }
    void NoteEndOfFrameWait() { _endOfFrameWaits = true; }

    // --- frame -------------------------------------------------------------
    void Frame(float gameDelta, float realDelta);
    void Shutdown();

private:
    struct CallEntry {
        Component* component;
        int order;
        uint64_t sequence;
    };
    struct RoutineState {
        uint64_t id = 0;
        Routine::Handle handle;
        Component* owner = nullptr;
        bool executing = false;
        bool stopRequested = false;
        bool finished = false;
    };

    void RunStarts();
    void RunCalls(std::vector<CallEntry>& list, std::vector<CallEntry>& pending, bool& iterating, bool late);
    template <bool Late>
    static void CallEach(const CallEntry* entry, const CallEntry* end);
    // What a destroyed component's entry in the call lists points to until the lists are compacted
    // at the end of the frame: it is never active, so the loops need no test of their own for it.
    static Component& ForgottenEntry();
    static void InsertSorted(std::vector<CallEntry>& list, const CallEntry& entry);
    void ResumeRoutines(bool endOfFrame);
    // Most frames have no routine waiting for their end: they skip the pass.
    void ResumeEndOfFrameRoutines() {
        if (_endOfFrameWaits)
            ResumeRoutines(true);
        else
            CompactRoutinesIfDue();
    }
    void ResumeRoutine(RoutineState& state);
    void FinishRoutine(RoutineState& state);
    void CompactRoutines();
    // Outside any routine's resumption, and only after one finished (most frames finish none).
    void CompactRoutinesIfDue() {
        if (_routineResumeDepth == 0 && _routinesToCompact) CompactRoutines();
    }
    void FlushDestroyQueue();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ForgetComponent(Component& component);
    void UnloadScene(Scene& scene);
    RoutineState* FindRoutine(uint64_t id) const;
    void AddToTypeList(Component& component);
    void RemoveFromTypeList(Component& component);
    const std::vector<Component*>* TypeListFor(detail::TypeQuery& query, size_t slot);
    bool IsFindable(const Component& component, bool includeInactive) const;

    std::unique_ptr<Scene> _persistentScene;  // objects marked DontDestroyOnLoad
    std::unique_ptr<Scene> _activeSceneOwned;
    Scene* _activeScene = nullptr;
    Scene* _buildingScene = nullptr;  // while a builder runs, Awake is deferred
    std::unique_ptr<Scene> _assetScene;
    int _copyDepth = 0;
    std::vector<Component*> _copiedAwake;
    std::vector<Component*> _deferredAwake;
    int _pendingScene = -1;
    bool _sceneLoadPending = false;

    uint64_t _nextSequence = 1;
    uint64_t _componentSetVersion = 1;  // see ComponentSetVersion in GameObject.h
    std::vector<CallEntry> _updates, _lateUpdates, _pendingUpdates, _pendingLateUpdates;
    bool _iteratingUpdates = false, _iteratingLateUpdates = false;
    bool _callListsDirty = false;  // entries nulled by destruction wait for compaction
    std::vector<Component*> _startQueue;

    // Every attached component by its own type, each list in creation order: a find-by-type visits
    // the lists of the types it asks for, not the scenes. Slots are never given back (the queries
    // keep what they learnt of each), so the table outlives Shutdown.
    std::unordered_map<std::type_index, int> _typeSlots;
    std::vector<std::vector<Component*>> _componentsByType;

    std::vector<std::unique_ptr<RoutineState>> _routines;
    std::vector<std::unique_ptr<RoutineState>> _freeRoutineStates;  // ended, kept for the next start
    uint64_t _nextRoutineId = 1;
    Component* _currentRoutineOwner = nullptr;
    int _routineResumeDepth = 0;
    bool _routinesToCompact = false;  // a routine finished since the last compaction
    bool _endOfFrameWaits = false;    // a routine may be waiting for the end of a frame

    std::vector<std::shared_ptr<ObjectLife>> _destroyQueue;
    bool _inEndOfFrame = false;
    bool _inFrame = false;  // a frame must never start from inside one (a callback calling the loop)
};

}  // namespace Engine
