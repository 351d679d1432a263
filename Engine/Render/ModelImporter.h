#pragma once
// ModelImporter: glTF 2.0 models (.gltf with its buffers and images, or .glb) as prefabs.
//
// A model becomes a prefab (Instantiate.h): a root named after the file, then the default
// scene's node hierarchy with the nodes' names and local transforms; nodes with a mesh get a
// mesh filter and a mesh renderer with one material per primitive (sub-mesh); glTF cameras
// become Camera components and punctual lights Light components, as a modelling tool exported
// them. Materials use "Render/Lit": base colour factor and texture, metallic, smoothness
// (1 - roughness), and a transparent surface for alpha-blended ones (glass); each material keeps
// its glTF name. glTF is right-handed (+z the model's front); the import mirrors x so that the
// model keeps its looks in the engine's left-handed frame with clockwise front faces.
// A file that cannot be read or parsed gives null and an error line; nothing is half-made.

#include <filesystem>
#include <string_view>

namespace Engine {

class GameObject;

class ModelImporter {
public:
    // A new prefab of the file each time, or null.
    static GameObject* Import(const std::filesystem::path& file);
    // The shipped model "<assets>/Models/<name>.glb" (or ".gltf"), imported once and kept; null
    // (logged) when missing. Names that would leave the folder are refused.
    static GameObject* LoadAsset(std::string_view name);
};

}  // namespace Engine
