/*
 * Keeps the shared registry's passes sorted as they are added, and lets triangles through to the
 * current backend only while that backend is in its overlay phase.
 */
#include "Engine/Render/Overlay.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Render/OverlayRegistry.h"
#include "Engine/Render/RenderBackend.h"

namespace Engine {

namespace {
// Clears only the passes; nextKey keeps counting, so a key held from before the reset does not
// match a later pass.
const ResetStep reset(ResetOrder::Render, [] { detail::OverlayRegistry::Get().passes.clear(); });
}  // namespace

int Overlay::AddPass(int order, std::function<void()> pass) {
    auto& registry = detail::OverlayRegistry::Get();
    const int key = registry.nextKey++;
    const detail::OverlayPass entry{key, order, std::move(pass)};
    // Finds the first pass with a greater order, so equals keep their insertion order: adding 10
    // to 0, 10, 20 inserts at index 2.
    auto at = std::upper_bound(registry.passes.begin(), registry.passes.end(), order,
                               [](int o, const detail::OverlayPass& p) { return o < p.order; });
    registry.passes.insert(at, entry);
    return key;
}

void Overlay::RemovePass(int key) {
    // An unknown or already removed key erases nothing.
    std::erase_if(detail::OverlayRegistry::Get().passes, [key](const detail::OverlayPass& p) { return p.key == key; });
}

void Overlay::DrawTriangles(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                            const Texture2D* texture, const Material* material, const ClipRect* clip) {
    RenderBackend* backend = RenderBackend::s_current;
    if (!backend || !backend->inOverlay) {
        Log::Error("[Overlay] DrawTriangles is only valid inside an overlay pass.");
        return;
    }
    // Checks the whole batch before drawing, so a bad index leaves nothing half drawn; with 4
    // vertices, index 4 is refused.
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            Log::Error("[Overlay] An index is out of range of the vertices; the batch is not drawn.");
            return;
        }
    backend->DrawOverlay(vertices, indices, texture, material, clip);
}

}  // namespace Engine
