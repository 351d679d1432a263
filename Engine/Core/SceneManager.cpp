// World: the scene registry and scene loads; SceneManager.
#include <algorithm>
#include <exception>
#include <map>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Engine/Core/WorldInternal.h"

namespace Engine {

using detail::EntryBefore;

// --- scenes -------------------------------------------------------------------------------

namespace {
struct RegisteredScene {
    std::string name;
    SceneManager::Builder builder;
};
// A local static is built on first use, so registering works whatever the order in which other
// globals are initialised.
std::map<int, RegisteredScene>& Registry() {
    static std::map<int, RegisteredScene> registry;
    return registry;
}
}  // namespace

// Runs at the end of World::Frame. An unregistered index returns before anything is unloaded, so
// the current scene stays.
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
    // While this is set, new objects go into this scene and attached components are queued in
    // `_deferredAwake` instead of waking.
    _buildingScene = _activeScene;
    ComponentSetChanged();
    try {
        found->second.builder();
    } catch (const std::exception& e) {
        // A builder that throws leaves a partly built scene in place, and what it did create is
        // still woken below.
        Log::Exception(e, "building scene " + found->second.name);
    }
    // Cleared before the Awake calls, so a component added from inside an Awake wakes at once
    // instead of joining a queue that has already been taken.
    _buildingScene = nullptr;
    std::vector<Component*> awake;
    awake.swap(_deferredAwake);
    std::stable_sort(awake.begin(), awake.end(), [](const Component* a, const Component* b) {
        // Null entries sort to the end, and two nulls compare as equal, which keeps the ordering
        // valid for the sort.
        if (!a || !b) return a != nullptr && b == nullptr;
        return EntryBefore(a->_executionOrder, a->_sequence, b->_executionOrder, b->_sequence);
    });
    for (Component* c : awake) {
        if (c && c->gameObject().activeInHierarchy()) AwakeComponent(*c);
    }
}

void SceneManager::RegisterScene(int buildIndex, std::string name, Builder builder) {
    // Registering an index again replaces its name and builder.
    Registry()[buildIndex] = RegisteredScene{std::move(name), std::move(builder)};
}
void SceneManager::ClearRegisteredScenes() { Registry().clear(); }
void SceneManager::LoadScene(int buildIndex) { World::Get().RequestSceneLoad(buildIndex); }
Scene* SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }
bool SceneManager::IsLoadPending() { return World::Get().IsSceneLoadPending(); }

Scene::~Scene() = default;

}  // namespace Engine
