/*
 * Manages the materials and meshes that renderers draw with, copying them only when a component
 * asks for its own. One list holds either the shared assets or the private copies, and a flag
 * tells which. Enabling and disabling enter and remove the renderer in RenderRegistry.
 */
#include "Engine/Render/Renderer.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/RenderRegistry.h"

namespace Engine {

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _sharedMaterials = std::move(materials);
    _ownsMaterials = false;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return _sharedMaterials.empty() ? nullptr : _sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_sharedMaterials.empty())
        _sharedMaterials.push_back(std::move(material));
    else
        _sharedMaterials.front() = std::move(material);
    // Other slots may still hold private copies; clearing the flag makes the next materials() call
    // copy the whole list again.
    _ownsMaterials = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!_ownsMaterials) {
        // Replaces the entries in place, so sharedMaterials() returns the copies from here on.
        // Null slots stay null to keep material i with sub-mesh i.
        for (auto& m : _sharedMaterials)
            if (m) m = std::make_shared<Material>(*m);
        _ownsMaterials = true;
    }
    return _sharedMaterials;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _sharedMaterials = std::move(materials);
    _ownsMaterials = true;
}

std::shared_ptr<Material> Renderer::material() {
    const auto& own = materials();
    return own.empty() ? nullptr : own.front();
}

// The registry holds raw pointers, so a renderer must leave it before it is destroyed.
void Renderer::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().renderers, this); }
void Renderer::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().renderers, this); }

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!_ownsMesh) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        _ownsMesh = true;
    }
    return sharedMesh;
}

Bounds MeshRenderer::bounds() const {
    // Without a filter or mesh, a default Bounds goes through the transform instead.
    const auto* filter = GetComponent<MeshFilter>();
    const Bounds local = filter && filter->sharedMesh ? filter->sharedMesh->bounds() : Bounds{};
    return local.Transformed(transform().localToWorldMatrix());
}

}  // namespace Engine
