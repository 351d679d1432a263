#include "Engine/Render/Volume.h"

#include <algorithm>
#include <vector>

#include "Engine/Render/RenderRegistry.h"

namespace Engine {

void Volume::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().volumes, this); }
void Volume::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().volumes, this); }

Bloom ResolveBloom() {
    // Reused each frame: resolving allocates nothing once it has seen as many volumes.
    static std::vector<Volume*> volumes;
    volumes.clear();
    for (Volume* v : RenderRegistry::Get().volumes)
        if (v->isGlobal && v->weight > 0.0f && v->profile && v->profile->bloom()) volumes.push_back(v);
    // Creation sequences are unique: the order is total, as a stable sort's would be.
    std::sort(volumes.begin(), volumes.end(), [](const Volume* a, const Volume* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->creationSequence() < b->creationSequence();
    });
    Bloom result;
    result.active = false;
    auto apply = [](auto& into, const auto& from) {
        if (from.overrideState) into = from;
    };
    for (const Volume* v : volumes) {
        const Bloom& b = *v->profile->bloom();
        if (!b.active) continue;
        result.active = true;
        apply(result.threshold, b.threshold);
        apply(result.intensity, b.intensity);
        apply(result.scatter, b.scatter);
        apply(result.tint, b.tint);
        apply(result.highQualityFiltering, b.highQualityFiltering);
    }
    return result;
}

}  // namespace Engine
