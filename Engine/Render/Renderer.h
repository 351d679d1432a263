#pragma once
// Renderer, MeshFilter, MeshRenderer: what makes a game object visible.
//
// A renderer draws while it is enabled and its object is active. Its shared materials are the
// assets it was given; `materials()`/`material()` give the renderer its own copies the first
// time they are asked for (later changes to them touch this renderer only), as game code that
// animates one marker's colour expects. Material i draws sub-mesh i.
// `bounds()` is the world-space box around what the renderer draws.

#include <memory>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Render/Bounds.h"

namespace Engine {

class Material;
class Mesh;

class Renderer : public Component {
public:
    Renderer() = default;
    // A copy shares the materials; its own copies are made when it first asks for them.
    Renderer(const Renderer& other) : Component(other), _sharedMaterials(other._sharedMaterials) {}

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _sharedMaterials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // The renderer's own copies, made on first use.
    const std::vector<std::shared_ptr<Material>>& materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);  // taken as the own copies
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material) { SetMaterials({std::move(material)}); }

    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<Material>> _sharedMaterials;
    bool _ownsMaterials = false;
};

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other) : Component(other), sharedMesh(other.sharedMesh) {}  // shares the mesh
    std::shared_ptr<Mesh> sharedMesh;
    // The filter's own mesh: a copy of the shared one made on first use (an empty mesh when none).
    const std::shared_ptr<Mesh>& mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh) {
        sharedMesh = std::move(mesh);
        _ownsMesh = true;
    }

private:
    bool _ownsMesh = false;
};

class MeshRenderer final : public Renderer {
public:
    Bounds bounds() const override;
};

}  // namespace Engine
