#pragma once
// GpsLocationService: the game's only source of the player's position and ground speed.
//
// A service component of the Game scene with a static `Instance` (cleared when it is
// destroyed). At start it waits for the fine-location permission, starts the engine's location
// service and takes its first fix; from then on every frame's fix goes through the fix pipeline:
// accuracy gates, speed from the last known GPS speed or from the positions (smoothed, capped,
// guarded against jumps), one Kalman filter per axis, the speed zone with hysteresis, and an
// `OnLocationUpdated` when the filtered position has really moved. Outside runs it restarts the
// location service with coarser hints to save battery. When the permission, the device setting
// or the location service fails it announces a fallback coordinate instead, once a second, so a
// route can still be requested. Readers test `Instance()` for absence and skip their GPS work.

#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Device/LocationService.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Location/GpsKalmanFilter.h"
#include "Scripts/Location/SpeedZone.h"

namespace Orvanta::Location {

class GpsLocationService : public Engine::Component {
public:
    static constexpr double EarthRadiusMeters = 6371000.0;
    static constexpr double MetersPerDegree = 111111.0;  // turns metres into degrees for the filter's variances
    static constexpr const char* FineLocationPermission = "android.permission.ACCESS_FINE_LOCATION";

    static GpsLocationService* Instance() { return s_instance.Get(); }

    // Settings, set by the scene builder.
    float desiredAccuracyMeters = 10.0f;     // accuracy hint in active states and at the first start
    float updateDistanceMeters = 3.0f;       // update-distance hint in active states and at the first start
    float startTimeoutSeconds = 20.0f;       // how long the start-up waits for the service to leave Initializing
    float idleAccuracyMeters = 25.0f;        // accuracy hint in idle states (menus, result screen)
    float idleUpdateDistanceMeters = 15.0f;  // update-distance hint in idle states
    float dampThresholdMeters = 25.0f;       // worse fixes neither move the raw position nor yield a speed
    float rejectThresholdMeters = 50.0f;     // worse fixes are dropped
    float kalmanProcessNoiseMps = 3.0f;      // how fast the filter lets the position drift, m/s
    float speedSmoothAlpha = 0.3f;           // 0..1, share of a new speed sample per frame
    float speedHardCapMs = 8.5f;
    float teleportGuardMs = 12.0f;  // a position-derived speed above this is a GPS jump and ignored
    float zoneStandMaxMs = 0.3f;
    float zoneWalkMaxMs = 1.5f;
    float zoneJogMaxMs = 3.0f;
    float zoneRunMaxMs = 5.0f;
    float zoneHysteresisSeconds = 1.5f;  // how long a new zone must hold before it is taken
    double editorLatitude = 52.520008;   // the fallback coordinate, used when GPS is unavailable
    double editorLongitude = 13.404954;

    bool IsReady() const { return _isReady; }      // a first fix or the fallback coordinate is in place
    bool HasFailed() const { return _hasFailed; }  // the start-up failed; the fallback is in use
    double Latitude() const { return _latitude; }  // filtered, degrees
    double Longitude() const { return _longitude; }
    double RawLatitude() const { return _rawLatitude; }  // the last fix within the damp threshold
    double RawLongitude() const { return _rawLongitude; }
    float Accuracy() const { return _accuracy; }  // metres, of the last fix that passed the reject gate
    float SpeedMetersPerSecond() const { return _speedMetersPerSecond; }
    float SpeedKmh() const { return _speedMetersPerSecond * 3.6f; }
    SpeedZone CurrentZone() const { return _currentZone; }

    Engine::Event<> OnLocationReady;                  // once, right before the first OnLocationUpdated
    Engine::Event<double, double> OnLocationUpdated;  // latitude, longitude in degrees
    Engine::Event<SpeedZone> OnZoneChanged;           // the new zone

    // The zone of a speed by the four strict upper bounds.
    SpeedZone ClassifySpeed(float speed) const;
    // The development editor's position injection. This build never runs inside the editor,
    // so, as on a device, it does nothing.
    void InjectPosition(double latitude, double longitude, float speed);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine RequestAndroidPermissionThenStart();
    Engine::Routine StartLocationService();
    void FailWithReason(const std::string& reason);
    void UseEditorFallback();
    Engine::Routine EditorLocationTick();
    void OnGameStateChanged(Core::GameState state);
    Engine::Routine RestartWithRate(bool active);
    float GetDopplerSpeed() const;  // m/s, or -1 when there is none
    void ProcessFix(const Engine::LocationInfo& fix);
    void UpdateSpeedZone();
    static double HaversineMeters(double lat1, double lon1, double lat2, double lon2);

    static inline Engine::InstanceSlot<GpsLocationService> s_instance;

    bool _isReady = false;
    bool _hasFailed = false;
    double _latitude = 0.0;
    double _longitude = 0.0;
    double _rawLatitude = 0.0;
    double _rawLongitude = 0.0;
    float _accuracy = 0.0f;
    float _speedMetersPerSecond = 0.0f;
    SpeedZone _currentZone = SpeedZone::Stand;

    bool firstFix = true;
    double lastEmittedLat = 0.0;
    double lastEmittedLon = 0.0;
    float lastFixTime = -1.0f;  // game time of the last raw-position update
    SpeedZone _pendingZone = SpeedZone::Stand;
    float _pendingZoneTimer = 0.0f;
    bool _isActiveMode = false;
    Engine::Subscription _hubStateChanged;
    bool _androidLocationManager = false;  // the bridge answered; the Doppler speed can be read
    GpsKalmanFilter _kalmanLat;
    GpsKalmanFilter _kalmanLon;
    double _kalmanProcessNoise = 0.0;     // degrees squared per second
    float _lastKalmanUpdateTime = -1.0f;  // game time of the last filter step
};

}  // namespace Orvanta::Location
