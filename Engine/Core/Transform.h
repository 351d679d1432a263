#pragma once
// Transform: position, rotation and scale of a game object relative to its parent.
//
// Every game object has exactly one: a plain Transform, or a RectTransform for objects that
// live on a canvas (chosen when the object is created). Parent and children are the object's
// own hierarchy; the transform does the arithmetic and offers the hierarchy calls that
// concern placement (re-parenting with or without keeping the world placement, sibling order,
// which is also the draw order of a canvas).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>

namespace Engine {

class GameObject;
class RectTransform;

enum class TransformKind { Plain, Rect };

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_owner; }
    Transform* parent() const;
    // Moves the object under `newParent` (null: scene root). With `worldPositionStays` the world
    // placement is kept (the local values change); without it the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    int childCount() const;
    Transform* GetChild(int index) const;
    // A descendant by a path of child names separated by "/" ("SheetPanel/CloseBtn"); null if none.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    glm::vec3 localPosition() const { return _localPosition; }
    glm::quat localRotation() const { return _localRotation; }
    glm::vec3 localScale() const { return _localScale; }
    virtual void SetLocalPosition(const glm::vec3& value) { _localPosition = value; }
    void SetLocalRotation(const glm::quat& value) { _localRotation = value; }
    void SetLocalScale(const glm::vec3& value) { _localScale = value; }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Null for a plain transform; saves a dynamic_cast at every UI call site.
    virtual RectTransform* AsRect() { return nullptr; }
    virtual const RectTransform* AsRect() const { return nullptr; }

    // A copy of the local placement for `owner` (used when an object is instantiated).
    virtual std::unique_ptr<Transform> CloneFor(GameObject& owner) const;

protected:
    friend class GameObject;
    // The object moved to another parent (its local values are already set as wanted).
    virtual void OnParentChanged() {}
    void CopyPlacementTo(Transform& other) const;

    GameObject* _owner;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace Engine
