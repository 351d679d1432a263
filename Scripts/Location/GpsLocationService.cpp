/*
 * Supplies a smoothed player position, speed and speed zone from the phone's location service.
 * Start obtains the permission, starts the service and seeds the filters with the first fix; after
 * that Update hands the last fix to ProcessFix on each running frame, which smooths it and raises
 * the events. A start-up that fails switches to fixed coordinates repeated once a second, so
 * listeners are told the service is ready either way. Game state changes restart the service with
 * other accuracy and distance settings, while the filters keep their estimate.
 */
#include "Scripts/Location/GpsLocationService.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/Application.h"
#include "Engine/Device/Permission.h"
#include "Scripts/Core/GameManager.h"

namespace Orvanta::Location {

using Engine::LocationService;
using Engine::LocationServiceStatus;

void GpsLocationService::Awake() {
    // Only the instance that wins the claim sets itself up; Start, Update and OnDestroy test
    // IsLive so that a refused one does nothing there either.
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
    // Converts metres per second to degrees per second and squares it, because the filters work in
    // degrees and let their variance grow by this amount per second.
    _kalmanProcessNoise = std::pow(static_cast<double>(kalmanProcessNoiseMps) / MetersPerDegree, 2.0);
    try {
        // The bridge is the location manager's stand-in: reaching it is the "getSystemService" call.
        (void)Engine::AndroidBridge::Current().ApiLevel();
        _androidLocationManager = true;
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("[GpsLocationService] Could not init Android LocationManager: ") + e.what());
        // Not fatal: with the flag off GetDopplerSpeed reports no reading, and ProcessFix falls
        // back to the distance between fixes.
        _androidLocationManager = false;
    }
}

void GpsLocationService::Start() {
    if (!s_instance.IsLive(this)) return;
    if (auto* gm = Core::GameManager::Instance())
        _hubStateChanged = gm->OnStateChanged.Subscribe(this, &GpsLocationService::OnGameStateChanged);
    StartRoutine(RequestAndroidPermissionThenStart());
}

void GpsLocationService::OnDestroy() {
    // A refused second instance never started anything and must not stop the live one's GPS.
    if (!s_instance.IsLive(this)) return;
    _hubStateChanged.Reset();
    if (!Engine::Application::isEditor()) {
        auto& location = LocationService::Current();
        if (location.Status() == LocationServiceStatus::Running) location.Stop();
    }
    _androidLocationManager = false;
    s_instance.Release(this);
}

Engine::Routine GpsLocationService::RequestAndroidPermissionThenStart() {
    if (!Engine::Permission::HasUserAuthorizedPermission(FineLocationPermission)) {
        Engine::Permission::RequestUserPermission(FineLocationPermission);
        co_await Engine::NextFrame();
        // A fixed wait of its own, independent of startTimeoutSeconds: the user may be reading the dialog.
        float waited = 0.0f;
        while (!Engine::Permission::HasUserAuthorizedPermission(FineLocationPermission) && waited < 15.0f) {
            waited += Engine::Time::deltaTime();
            co_await Engine::NextFrame();
        }
        if (!Engine::Permission::HasUserAuthorizedPermission(FineLocationPermission)) {
            FailWithReason("Location permission denied by user.");
            co_return;
        }
    }
    co_await StartLocationService();
}

Engine::Routine GpsLocationService::StartLocationService() {
    auto& location = LocationService::Current();
    if (!location.IsEnabledByUser()) {
        FailWithReason("GPS is disabled on this device.");
        co_return;
    }
    location.Start(desiredAccuracyMeters, updateDistanceMeters);
    float waited = 0.0f;
    while (LocationService::Current().Status() == LocationServiceStatus::Initializing && waited < startTimeoutSeconds) {
        waited += Engine::Time::deltaTime();
        co_await Engine::NextFrame();
    }
    const LocationServiceStatus status = LocationService::Current().Status();
    // A timeout leaves the status at Initializing, so this one test catches it as well as a start
    // that failed outright.
    if (status != LocationServiceStatus::Running) {
        FailWithReason(std::string("Location service failed to start (status: ") + Engine::ToString(status) + ").");
        co_return;
    }

    const Engine::LocationInfo fix = LocationService::Current().LastData();
    _accuracy = fix.horizontalAccuracy;
    // Three copies start at the same fix: the raw one is the reference for derived speed, the
    // filtered one is what listeners receive, and the emitted one is what ProcessFix compares
    // against before it raises an update.
    _rawLatitude = _latitude = lastEmittedLat = fix.latitude;
    _rawLongitude = _longitude = lastEmittedLon = fix.longitude;
    lastFixTime = _lastKalmanUpdateTime = Engine::Time::time();
    const double variance = std::pow(static_cast<double>(fix.horizontalAccuracy) / MetersPerDegree, 2.0);
    _kalmanLat.Reset(_latitude, variance);
    _kalmanLon.Reset(_longitude, variance);
    firstFix = false;
    _isReady = true;
    // Filters, position and flags are all set before the events run, so a listener can read the
    // service at once. Ready comes before the first position.
    OnLocationReady.Invoke();
    OnLocationUpdated.Invoke(_latitude, _longitude);
}

void GpsLocationService::FailWithReason(const std::string& reason) {
    // Set before the fallback raises its events, so listeners already see the failure although the
    // service also becomes ready.
    _hasFailed = true;
    Engine::Log::Warning("[GpsLocationService] " + reason + " Falling back to editor coordinates.");
    UseEditorFallback();
}

// Leaves firstFix and the filters alone, so that ProcessFix can still begin afresh if the location
// service runs later.
void GpsLocationService::UseEditorFallback() {
    _accuracy = 1.0f;
    _latitude = _rawLatitude = lastEmittedLat = editorLatitude;
    _longitude = _rawLongitude = lastEmittedLon = editorLongitude;
    _isReady = true;
    OnLocationReady.Invoke();
    OnLocationUpdated.Invoke(_latitude, _longitude);
    StartRoutine(EditorLocationTick());
}

Engine::Routine GpsLocationService::EditorLocationTick() {
    for (;;) {
        co_await Engine::WaitForSeconds(1.0f);
        OnLocationUpdated.Invoke(_latitude, _longitude);
    }
}

void GpsLocationService::OnGameStateChanged(Core::GameState state) {
    if (Engine::Application::isEditor()) return;
    const bool active = state == Core::GameState::GeneratingRoute || state == Core::GameState::InRun ||
                        state == Core::GameState::VaultEvent || state == Core::GameState::Paused;
    // A move within the same group, such as InRun to Paused, needs no restart and causes no gap in
    // the fixes.
    if (active == _isActiveMode) return;
    _isActiveMode = active;
    StartRoutine(RestartWithRate(active));
}

// Update takes no fix until the status is Running again. The first step after the gap gets the
// whole pause as its dt, so the estimate's variance has grown and the new fix weighs more.
Engine::Routine GpsLocationService::RestartWithRate(bool active) {
    if (LocationService::Current().Status() == LocationServiceStatus::Running) LocationService::Current().Stop();
    co_await Engine::WaitForSeconds(0.5f);
    if (active) {
        LocationService::Current().Start(desiredAccuracyMeters, updateDistanceMeters);
    } else {
        LocationService::Current().Start(idleAccuracyMeters, idleUpdateDistanceMeters);
    }
}

// A negative result means no reading. Bridge errors become the same value, because an exception
// here would leave ProcessFix half done, with the accuracy updated but not the position.
float GpsLocationService::GetDopplerSpeed() const {
    if (!_androidLocationManager) return -1.0f;
    try {
        const Engine::AndroidBridge& bridge = Engine::AndroidBridge::Current();
        if (!bridge.HasSpeed()) return -1.0f;
        return bridge.Speed();
    } catch (...) {
        return -1.0f;
    }
}

void GpsLocationService::InjectPosition(double latitude, double longitude, float speed) {
    (void)latitude;
    (void)longitude;
    (void)speed;
}

void GpsLocationService::Update() {
    if (!s_instance.IsLive(this) || !_isReady || Engine::Application::isEditor()) return;
    const LocationService& location = LocationService::Current();
    if (location.Status() != LocationServiceStatus::Running) return;
    // NOTE: the last fix is taken on every running frame, new or not; an unchanged fix keeps
    // pulling the filter towards it and yields a derived speed of 0 across a long frame.
    ProcessFix(location.LastData());
}

void GpsLocationService::ProcessFix(const Engine::LocationInfo& fix) {
    const float accuracy = fix.horizontalAccuracy;
    // A fix worse than rejectThresholdMeters is dropped whole. One that passes but exceeds
    // dampThresholdMeters still feeds the filters, yet neither gives a derived speed nor becomes
    // the reference for the next one.
    if (accuracy > rejectThresholdMeters) return;
    const double lat = fix.latitude;
    const double lon = fix.longitude;
    const float now = Engine::Time::time();
    _accuracy = accuracy;

    float sample = GetDopplerSpeed();
    if (sample < 0.0f) {
        // Using the current speed as the sample makes the smoothing below change nothing, so the
        // speed holds when no usable reading exists.
        sample = _speedMetersPerSecond;
        // The time since the last good fix must exceed 0.05 s, as a tiny divisor would magnify
        // position noise. A move of 0.5 m in 0.1 s passes and gives 5 m/s.
        if (!firstFix && accuracy <= dampThresholdMeters && lastFixTime > 0.0f && now - lastFixTime > 0.05f) {
            const float derived = static_cast<float>(HaversineMeters(_rawLatitude, _rawLongitude, lat, lon) /
                                                     static_cast<double>(now - lastFixTime));
            if (derived <= teleportGuardMs) sample = derived;
        }
    }
    const float alpha = std::clamp(speedSmoothAlpha, 0.0f, 1.0f);
    // Moves a fraction alpha of the way to the capped sample: from 2 m/s, a sample of 4 with alpha
    // 0.25 gives 2.5. The clamp on alpha prevents overshooting.
    _speedMetersPerSecond += (std::min(sample, speedHardCapMs) - _speedMetersPerSecond) * alpha;

    // Must follow the derived speed, which measures from the previous raw position and time.
    if (accuracy <= dampThresholdMeters) {
        _rawLatitude = lat;
        _rawLongitude = lon;
        lastFixTime = now;
    }

    // The reported accuracy serves as the standard deviation, so a 20 m fix has 16 times the
    // variance of a 5 m fix and pulls the estimate less.
    const double variance = std::pow(static_cast<double>(accuracy) / MetersPerDegree, 2.0);
    const float previousStep = _lastKalmanUpdateTime;
    _lastKalmanUpdateTime = now;
    if (firstFix) {
        // Only after a failed start-up whose location service came up later: start afresh at this fix.
        firstFix = false;
        _kalmanLat.Reset(lat, variance);
        _kalmanLon.Reset(lon, variance);
        _latitude = lat;
        _longitude = lon;
    } else {
        const double dt = previousStep > 0.0f ? static_cast<double>(now - previousStep) : 0.0;
        _latitude = _kalmanLat.Update(lat, variance, _kalmanProcessNoise, dt);
        _longitude = _kalmanLon.Update(lon, variance, _kalmanProcessNoise, dt);
    }

    UpdateSpeedZone();

    // Compares with the last emitted position, not the last frame's, so slow drift adds up until
    // it is reported. The limit is about 0.1 m of latitude.
    if (std::abs(_latitude - lastEmittedLat) > 1e-6 || std::abs(_longitude - lastEmittedLon) > 1e-6) {
        lastEmittedLat = _latitude;
        lastEmittedLon = _longitude;
        OnLocationUpdated.Invoke(_latitude, _longitude);
    }
}

SpeedZone GpsLocationService::ClassifySpeed(float speed) const {
    // The first limit above the speed wins, so the limits must ascend; a speed equal to a limit
    // falls in the faster zone.
    if (speed < zoneStandMaxMs) return SpeedZone::Stand;
    if (speed < zoneWalkMaxMs) return SpeedZone::Walk;
    if (speed < zoneJogMaxMs) return SpeedZone::Jog;
    if (speed < zoneRunMaxMs) return SpeedZone::Run;
    return SpeedZone::Sprint;
}

void GpsLocationService::UpdateSpeedZone() {
    const SpeedZone zone = ClassifySpeed(_speedMetersPerSecond);
    // Returning to the current zone cancels the candidate, and a different candidate restarts the
    // wait.
    if (zone == _currentZone || zone != _pendingZone) {
        // The frame a new zone first shows only makes it the candidate; its time counts from the next.
        _pendingZone = zone;
        _pendingZoneTimer = 0.0f;
        return;
    }
    // Runs only for accepted fixes, so frames without one add no time. With a hysteresis of 1 s
    // and frames of 0.25 s, the zone changes on the fifth frame in the new zone.
    _pendingZoneTimer += Engine::Time::deltaTime();
    if (_pendingZoneTimer >= zoneHysteresisSeconds) {
        _pendingZoneTimer = 0.0f;
        _currentZone = _pendingZone;
        OnZoneChanged.Invoke(_currentZone);
    }
}

double GpsLocationService::HaversineMeters(double lat1, double lon1, double lat2, double lon2) {
    // The same formula, and the same operation order, as the route geometry's, so distances agree.
    const auto toRadians = [](double degrees) { return degrees * 3.14159265358979323846 / 180.0; };
    const double sinDLat = std::sin(toRadians(lat2 - lat1) / 2.0);
    const double sinDLon = std::sin(toRadians(lon2 - lon1) / 2.0);
    const double a = sinDLat * sinDLat + std::cos(toRadians(lat1)) * std::cos(toRadians(lat2)) * sinDLon * sinDLon;
    // The atan2 term is half the angle between the two points seen from the earth's centre, hence
    // the factor 2.
    return 2.0 * EarthRadiusMeters * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
}

}  // namespace Orvanta::Location
