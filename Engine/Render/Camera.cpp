/*
 * Maps points between world, viewport and screen, and builds the matrices for drawing. Viewport
 * coordinates run from 0 to 1 from the bottom-left, and the screen versions only scale them by
 * Screen's size. Nothing is cached: each call reads the transform, lens fields and Screen afresh.
 * A camera joins the shared registry when enabled and leaves it when disabled, and main searches
 * that list.
 */
#include "Engine/Render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/RenderRegistry.h"

namespace Engine {

Camera* Camera::main() {
    // The first flagged camera in registry order wins; disabled ones are not in the list.
    for (Camera* c : RenderRegistry::Get().cameras)
        if (c->isMainCamera) return c;
    return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
// Screen keeps both sides at 1 or more, so this cannot divide by zero.
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Camera space with +z forward (left-handed, like the world), then z flipped so that GL's
    // right-handed clip conventions apply: the camera looks down -z.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    // Only position and rotation go in, so the object's scale does not affect the view.
    return flip * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    // Keeps near above zero and far beyond near, as the projection divides by their difference.
    const float nearPlane = std::max(nearClipPlane, 1e-5f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.0001f);
    return glm::perspectiveRH_NO(glm::radians(fieldOfView), aspect(), nearPlane, farPlane);
}

// The returned z is the distance along the forward axis, not a depth value: a point 5 units
// straight ahead gives (0.5, 0.5, 5). Behind the camera z is negative and x and y come out
// mirrored, so check z before using them.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewportPoint) const {
    // The point at distance z along the forward axis, on the line through the viewport point.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With a 90 degree field of view and aspect 1, viewport (1, 0.5, 10) gives x = 10 and y = 0.
    // At z = 0 every point falls on the camera itself.
    const float x = (viewportPoint.x * 2.0f - 1.0f) * tanHalf * aspect() * viewportPoint.z;
    const float y = (viewportPoint.y * 2.0f - 1.0f) * tanHalf * viewportPoint.z;
    const Transform& t = transform();
    return t.position() + t.rotation() * glm::vec3(x, y, viewportPoint.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    return ViewportToWorldPoint({screenPoint.x / static_cast<float>(pixelWidth()),
                                 screenPoint.y / static_cast<float>(pixelHeight()), screenPoint.z});
}

// The viewport point's z is ignored.
Ray Camera::ViewportPointToRay(const glm::vec3& viewportPoint) const {
    // Built in the camera's frame, so the direction does not suffer from the near plane's
    // closeness to the camera.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 local((viewportPoint.x * 2.0f - 1.0f) * tanHalf * aspect(),
                          (viewportPoint.y * 2.0f - 1.0f) * tanHalf, 1.0f);
    const Transform& t = transform();
    const glm::quat rotation = t.rotation();
    // The local vector has z = 1, so scaling it by the near distance puts the origin on the near
    // plane, with the same lower limit as projectionMatrix.
    return {t.position() + rotation * (local * std::max(nearClipPlane, 1e-5f)), glm::normalize(rotation * local)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    return ViewportPointToRay(
        {screenPoint.x / static_cast<float>(pixelWidth()), screenPoint.y / static_cast<float>(pixelHeight()), 0.0f});
}

// The registry holds a plain pointer, so OnDisable must run before the camera is destroyed.
void Camera::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().cameras, this); }
void Camera::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().cameras, this); }

}  // namespace Engine
