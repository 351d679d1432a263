#pragma once
// SceneLoader: switches between the game's two scenes by their build index.

namespace Orvanta::Core {

class SceneLoader {
public:
    enum class Scene { Boot = 0, Game = 1 };

    // Replaces the current scene at the end of the frame; objects that do not survive scene
    // changes are destroyed with the old one.
    static void Load(Scene scene);
};

constexpr const char* ToString(SceneLoader::Scene scene) {
    switch (scene) {
        case SceneLoader::Scene::Boot:
            return "Boot";
        case SceneLoader::Scene::Game:
            return "Game";
    }
    return "Unknown";
}

}  // namespace Orvanta::Core
