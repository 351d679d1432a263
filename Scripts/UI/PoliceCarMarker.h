#pragma once
// PoliceCarMarker: the police on the map during the escape — a car model standing on the route at
// the police's route distance, moved smoothly and turned along the route, with pulsing blue rings
// on the ground beneath it and a red and a blue roof beacon that flash in turn. Shown only while
// the pursuit is active; placed in LateUpdate so it shows the pursuit state of the same frame.
//
// What game code and the next frame read is worked out every frame: whether the car and its
// rings are shown, the glide of its shown position (`DisplayLatitude`) and the turn of its
// heading, which both carry over from frame to frame. What only the picture reads — the car's
// transform, the beacons' size and which of them is lit, the ground rings' pulse — is written
// right before a frame is drawn, from the last frame that placed the car.

#include <glm/gtc/quaternion.hpp>
#include <limits>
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
    // The Web-Mercator y of the last latitude converted: the car and the point ahead of it keep
    // their latitude over many frames (an east-west stretch, a settled glide), and the y is a
    // tangent and a logarithm. The same value as converting again, bit for bit.
    struct MercatorYMemo {
        double latitude = std::numeric_limits<double>::quiet_NaN();
        double y = 0.0;
        double Of(double latitude);
    };

    void CreateGroundGlowRings();
    Core::GpsCoordinate GpsAtRouteDist(float distance, size_t& segmentHint) const;
    void BeforeDraw();
    void ApplyPlacement();    // before a frame is drawn
    void UpdateGroundGlow();  // before a frame is drawn
    void SizeBeacons(float mapScale);
    void FlashBeacons(float now);  // the red one lit in the first half of each period
    void EnsureLightsSpawned();
    Engine::Renderer* SpawnBeacon(Engine::GameObject& point, const char* name, const Engine::Color& color);
    float MapScale() const;

    std::weak_ptr<const Core::RunSession> _session;  // with the list below, the cached route's identity
    const std::vector<Core::GpsCoordinate>* _routeWaypoints = nullptr;
    std::vector<float> _cumDist;
    size_t _targetSegment = 0, _aheadSegment = 0;  // where the last look-ups along the route ended
    double _displayLat = 0.0, _displayLon = 0.0;
    bool _carWorldInit = false;
    Map::GlideShare _glide;
    MercatorYMemo _carY, _aheadY;
    glm::quat _carWorldRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool _carRotInit = false;
    // The last placement, for the next drawn frame: position, size, and the map scale and time it
    // was made at; pending until a frame is drawn (the heading and the beacons' flash apart: a
    // hidden car's beacons are not lit).
    glm::vec3 _carPosition{0.0f};
    float _carWorldSize = 0.0f;
    float _placedMapScale = 1.0f;
    float _placedTime = 0.0f;
    bool _placementPending = false;
    bool _rotationPending = false;
    bool _flashPending = false;
    std::vector<GlowRing> _glowRings;
    bool _glowPlaced = false;  // the car was placed this frame: its rings follow it (its position and size)
    Engine::Subscription _beforeDraw;
    Engine::Renderer* _redLightRenderer = nullptr;
    Engine::Renderer* _blueLightRenderer = nullptr;
    bool _lightsSpawned = false;
};

}  // namespace Orvanta::UI
