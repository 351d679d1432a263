#pragma once
// Camera: a perspective view of the scene, drawn into the screen in the render phase.
//
// The camera looks along its transform's forward (+z), up is its transform's up; the world is
// left-handed (x east, y up, z north). Cameras draw in order of `depth` (lower first), then
// creation. `main()` is the first active and enabled camera marked `isMainCamera`.
// A camera that allows HDR renders into a half-float target, so colours above 1 survive; with
// post-processing on as well, the global volumes' bloom and the tone mapping apply.
// Screen points are in pixels from the bottom-left corner; viewport points go 0..1 the same way;
// the z of a screen or viewport point is the distance along the camera's forward axis.

#include <glm/glm.hpp>

#include "Engine/Core/Component.h"
#include "Engine/Render/Color.h"

namespace Engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0.0f;
    bool isMainCamera = false;
    bool allowHDR = false;
    bool renderPostProcessing = false;

    static Camera* main();

    // The size it draws at: the screen's.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;  // right-handed view space for GL (z towards the viewer)
    glm::mat4 projectionMatrix() const;     // GL clip space
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    Ray ViewportPointToRay(const glm::vec3& viewportPoint) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewportPoint) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
