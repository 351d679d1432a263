#pragma once
// GpuHandles: GL object names owned by a mesh or a texture, tagged with the context that made them.
//
// Internal to Engine/Render. A name is only valid in the context it was made in; when that
// context has gone (a test made a new one), the names are forgotten, never deleted in the new
// context, and the data is uploaded again on next use.

#include <cstdint>

namespace Engine::detail {

struct GpuHandles {
    uint64_t context = 0;          // generation of the context that made the names; 0: none
    uint64_t uploadedVersion = 0;  // the owner's version at the last upload
    unsigned names[3] = {0, 0, 0};
    int count = 0;  // mesh: indices uploaded
};

// Frees the names if their context is current and alive (GL backend; no-op without GPU).
void ReleaseMeshHandles(GpuHandles& handles);
void ReleaseTextureHandles(GpuHandles& handles);

}  // namespace Engine::detail
