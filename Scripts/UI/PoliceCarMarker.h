#pragma once
// PoliceCarMarker: the police on the map during the escape — a car model standing on the route at
// the police's route distance, moved smoothly and turned along the route, with pulsing blue rings
// on the ground beneath it and a red and a blue roof beacon that flash in turn. Shown only while
// the pursuit is active; placed in LateUpdate so it shows the pursuit state of the same frame.
// The ground rings' pulse is set right before a frame is drawn.

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Color.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Map/MapPlacement.h"

namespace Engine {
class Material;
class Renderer;
class Transform;
}  // namespace Engine

namespace Orvanta::Core {
class RunSession;
}

namespace Orvanta::UI {

class PoliceCarMarker : public Engine::Component {
public:
    using GlowRing = Map::GlowRing;

    Engine::Ref<Engine::TileMap> map;
    Engine::Ref<Engine::GameObject> carTransform;  // authored with a footprint of one world unit
    float carSizeMeters = 12.0f;
    float yOffset = 0.0f;
    float markerLiftMeters = 2.0f;
    float markerLiftConstant = 0.5f;
    float positionLerpSpeed = 5.0f;
    float rotationLerpSpeed = 6.0f;
    float headingLookaheadMeters = 8.0f;
    int glowRingCount = 2;  // 0 … 4
    float glowPeriod = 1.2f;
    float glowStartScale = 1.0f;
    float glowMaxScale = 1.8f;
    float glowAlpha = 0.45f;
    float glowInnerFraction = 0.6f;
    Engine::Color glowColor{0.1f, 0.5f, 2.2f, 1.0f};
    float glowLiftMeters = 0.05f;
    Engine::Ref<Engine::GameObject> redLightPoint;
    Engine::Ref<Engine::GameObject> blueLightPoint;
    float lightBeaconSizeMeters = 0.5f;
    float lightFlashHz = 4.0f;
    Engine::Color redLightColor{4.0f, 0.0f, 0.0f, 1.0f};
    Engine::Color blueLightColor{0.0f, 0.8f, 4.0f, 1.0f};

    void SetGlowVisible(bool visible);
    void SetLightsVisible(bool visible);  // true does nothing: the light bar shows them

    const std::vector<GlowRing>& GlowRings() const { return _glowRings; }
    Engine::Renderer* RedLightRenderer() const { return _redLightRenderer; }
    Engine::Renderer* BlueLightRenderer() const { return _blueLightRenderer; }
    double DisplayLatitude() const { return _displayLat; }
    double DisplayLongitude() const { return _displayLon; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void CreateGroundGlowRings();
    Core::GpsCoordinate GpsAtRouteDist(float distance) const;
    void UpdateGroundGlow();  // before a frame is drawn
    void UpdateLightBar();
    void EnsureLightsSpawned();
    Engine::Renderer* SpawnBeacon(Engine::GameObject& point, const char* name, const Engine::Color& color);
    float MapScale() const;

    std::weak_ptr<const Core::RunSession> _session;  // with the list below, the cached route's identity
    const std::vector<Core::GpsCoordinate>* _routeWaypoints = nullptr;
    std::vector<float> _cumDist;
    double _displayLat = 0.0, _displayLon = 0.0;
    bool _carWorldInit = false;
    glm::quat _carWorldRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool _carRotInit = false;
    std::vector<GlowRing> _glowRings;
    float _glowBaseSize = 0.0f;
    glm::vec3 _glowCentre{0.0f};
    bool _glowPlaced = false;  // the car was placed this frame: its rings follow it
    Engine::Subscription _beforeDraw;
    Engine::Renderer* _redLightRenderer = nullptr;
    Engine::Renderer* _blueLightRenderer = nullptr;
    bool _lightsSpawned = false;
};

}  // namespace Orvanta::UI
