#pragma once
// Scene and SceneManager: the game's two scenes are built by functions in App/ and loaded by index.
//
// LoadScene takes effect at the end of the frame: the active scene's objects are destroyed
// (except those marked DontDestroyOnLoad, which live in their own scene), then the builder of
// the new scene runs, then Awake and OnEnable run for its components in execution order.
// Static state is untouched by a load.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"

namespace Engine {

class Scene {
public:
    Scene(int buildIndex, std::string name) : _buildIndex(buildIndex), _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return _buildIndex; }
    const std::string& name() const { return _name; }
    const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return _roots; }

private:
    friend class World;
    friend class GameObject;
    int _buildIndex;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

class SceneManager {
public:
    using Builder = std::function<void()>;

    // Registers the function that creates a scene's objects (App/ does this once at start-up).
    static void RegisterScene(int buildIndex, std::string name, Builder builder);
    static void ClearRegisteredScenes();
    // Replaces the active scene at the end of the current frame.
    static void LoadScene(int buildIndex);
    static Scene* GetActiveScene();
    static bool IsLoadPending();
};

}  // namespace Engine
