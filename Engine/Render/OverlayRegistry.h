#pragma once
// OverlayRegistry: the overlay passes (Overlay.h), in the order they run (internal to
// Engine/Render).
//
// The passes outlive the GL backend: a pass added before Graphics::Start, or kept over a Stop
// and a new Start, runs in every frame drawn while it is registered.

#include <functional>
#include <vector>

namespace Engine::detail {

struct OverlayPass {
    int key;
    int order;
    std::function<void()> pass;
};

struct OverlayRegistry {
    std::vector<OverlayPass> passes;  // by order; ties in the order they were added
    int nextKey = 1;

    static OverlayRegistry& Get() {
        static OverlayRegistry registry;
        return registry;
    }
};

}  // namespace Engine::detail
