#pragma once
// Primitives: the engine's built-in meshes and objects made from them.
//
// Sphere (diameter 1), cube (side 1), cylinder (diameter 1, height 2, along y) and quad (1 x 1 in
// the x-y plane, facing -z, towards a camera that looks along +z). CreatePrimitive makes an
// object named after the shape ("Sphere", "Cube", "Cylinder", "Quad") with a mesh filter, a mesh
// renderer in the lit default material and a Collider; the collider has no physics, and game
// code that only wants the looks removes it.

#include <memory>

#include "Engine/Core/Component.h"

namespace Engine {

class GameObject;
class Mesh;
class Material;

enum class PrimitiveType { Sphere, Cube, Cylinder, Quad };

// Marks an object as solid for picking and physics; the engine has neither, so it is inert.
class Collider : public Component {
public:
    bool isTrigger = false;
};

// The shared built-in mesh of a shape (made once per process).
const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type);
// The material new primitives and imported models fall back to: lit, white.
const std::shared_ptr<Material>& DefaultMaterial();
GameObject& CreatePrimitive(PrimitiveType type, GameObject* parent = nullptr);

}  // namespace Engine
