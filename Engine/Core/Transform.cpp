/*
 * Works out world placement from local position, rotation and scale by recursing up the parent
 * chain. Nothing is cached, so a change to an ancestor shows in the next call, and each call costs
 * time in proportion to the depth. The world setters go the other way, using the parent's inverse
 * to find the local value to store. The hierarchy calls hold no state here and forward to the
 * owning object.
 */
#include "Engine/Core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "Engine/Core/GameObject.h"

namespace Engine {

Transform* Transform::parent() const {
    GameObject* p = _owner->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    _owner->SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return _owner->childCount(); }

Transform* Transform::GetChild(int index) const { return &_owner->GetChild(index)->transform(); }

// Takes one name per round: "SheetPanel/CloseBtn" looks for SheetPanel among the children, then
// for CloseBtn below it. The first child with a matching name is followed without going back, so a
// later sibling of the same name is not searched. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* node = _owner;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : node->children())
            if (!child->IsDestroyRequested() && child->name() == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node == _owner ? nullptr : &const_cast<GameObject*>(node)->transform();
}

int Transform::GetSiblingIndex() const { return _owner->siblingIndex(); }
void Transform::SetSiblingIndex(int index) { _owner->SetSiblingIndex(index); }
// Relies on SetSiblingIndex clamping to the last valid place.
void Transform::SetAsLastSibling() { _owner->SetSiblingIndex(std::numeric_limits<int>::max()); }

glm::mat4 Transform::localToWorldMatrix() const {
    // Scale applies first, then rotation, then translation. Under an unrotated parent at x = 10
    // with scale 2, a child at local x = 3 ends up at 10 + 2 * 3 = 16.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * _localRotation : _localRotation;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplies axis by axis and ignores rotation, so it is only approximate when a rotated
    // object sits under an unevenly scaled parent.
    return p ? p->lossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    // Goes through the virtual setter so that a derived transform sees the change. The parent's
    // matrix has to be invertible, so no ancestor may have a zero scale.
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    // Solves parent * local = world for local, matching the order in rotation().
    _localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::CopyPlacementTo(Transform& other) const {
    other._localPosition = _localPosition;
    other._localRotation = _localRotation;
    other._localScale = _localScale;
}

std::unique_ptr<Transform> Transform::CloneFor(GameObject& owner) const {
    auto copy = std::make_unique<Transform>(owner);
    CopyPlacementTo(*copy);
    return copy;
}

}  // namespace Engine
