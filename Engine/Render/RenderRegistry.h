#pragma once
// RenderRegistry: the active and enabled cameras, renderers, lights and volumes (internal).
//
// Components add themselves in OnEnable and leave in OnDisable, so the render phase visits
// exactly what is drawn and nothing else; a scene with nothing to draw costs nothing.

#include <algorithm>
#include <vector>

namespace Engine {

class Camera;
class Renderer;
class Light;
class Volume;

struct RenderRegistry {
    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    std::vector<Volume*> volumes;

    static RenderRegistry& Get() {
        static RenderRegistry registry;
        return registry;
    }
    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }
};

}  // namespace Engine
