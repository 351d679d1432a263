/*
 * Hub state changes and GPS fixes drive a run's progress here. State changes decide whether a run
 * is tracked and which route it follows, and each frame only adds time. Each accepted fix passes
 * through the distance count, the vault test and the finish test in that order, so both tests read
 * the session after this fix's distance was added. Listeners then get the new figures, unless the
 * fix finished the run. The route comes from the session held since tracking began, while phase,
 * distance and time belong to the hub's current session.
 */
#include "Scripts/Routing/RouteProgressTracker.h"

#include <algorithm>
#include <limits>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/RoutePolyline.h"

namespace Orvanta::Routing {

using Core::GameManager;
using Core::GameState;
using Core::RunPhase;

float RouteProgressTracker::ComputeRouteLengthMeters(const std::vector<Core::GpsCoordinate>& waypoints) {
    return RoutePolyline::RouteLengthMeters(waypoints);
}

void RouteProgressTracker::Awake() {
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::Component)) return;
}

void RouteProgressTracker::Start() {
    // A tracker that does not hold the slot must not subscribe: a second listener would add every
    // fix to the same session again.
    if (!s_instance.IsLive(this)) return;
    if (GameManager* hub = GameManager::Instance()) {
        _hubStateChanged = hub->OnStateChanged.Subscribe(this, &RouteProgressTracker::OnGameStateChanged);
    }
    if (Location::GpsLocationService* gps = locationService.Get()) {
        _gpsLocationUpdated = gps->OnLocationUpdated.Subscribe(this, &RouteProgressTracker::OnLocationUpdated);
    }
}

void RouteProgressTracker::OnDestroy() {
    s_instance.Release(this);
    _hubStateChanged.Reset();
    _gpsLocationUpdated.Reset();
    _trackedSession.reset();
    _waypoints = nullptr;
}

void RouteProgressTracker::OnGameStateChanged(GameState state) {
    switch (state) {
        case GameState::VaultEvent:
            // _tracking stays true here. This flag makes the fix handler drop fixes, while Update
            // stops the clock by testing the hub's state.
            _pausedForVault = true;
            break;
        case GameState::InRun:
            if (_pausedForVault) {
                _pausedForVault = false;
                _tracking = true;
            } else if (_tracking) {
                // already tracking
            } else if (!_waypoints) {
                BeginTracking();
            } else {
                _tracking = true;
            }
            break;
        case GameState::Paused:
            // Tracking stays on, so the route, the anchor and the once-per-run flags survive a
            // pause. The next InRun then finds _tracking set and changes nothing.
            break;
        default:
            // Stopping clears the route pointer, which is how the next InRun knows that it starts
            // a new run and calls BeginTracking.
            if (_tracking) StopTracking();
            break;
    }
}

void RouteProgressTracker::BeginTracking() {
    GameManager* hub = GameManager::Instance();
    std::shared_ptr<Core::RunSession> session = hub ? hub->CurrentSession() : nullptr;
    // Returning before any field changes leaves _waypoints null, so a later InRun tries again.
    if (!session || session->RouteWaypoints.size() < 2) {
        Engine::Log::Warning("[RouteProgressTracker] Cannot begin tracking — no route in session.");
        return;
    }
    _trackedSession = session;
    _waypoints = &session->RouteWaypoints;
    _runFinished = false;
    _tracking = true;
    _vaultTriggered = false;
    _lastLocationUpdateTime = -1.0f;
    _hasLastFix = false;

    const std::vector<float> cumulative = RoutePolyline::BuildCumulativeDistances(*_waypoints);
    const int index = session->VaultWaypointIndex;
    // Index 0 counts as no vault, as in the fix handler's test: with 5 waypoints, indexes 1 to 4
    // give a distance and anything else gives -1.
    _vaultRouteDistanceMeters =
        index > 0 && index < static_cast<int>(_waypoints->size()) ? cumulative[static_cast<size_t>(index)] : -1.0f;
    session->DistanceCoveredMeters = 0.0f;
}

void RouteProgressTracker::StopTracking() {
    // The once-per-run flags, the anchor and the vault distance keep their values here;
    // BeginTracking sets them anew.
    _waypoints = nullptr;
    _trackedSession.reset();
    _tracking = false;
    _pausedForVault = false;
}

void RouteProgressTracker::Update() {
    if (!_tracking) return;
    GameManager* hub = GameManager::Instance();
    if (!hub) return;
    Core::RunSession* session = hub->CurrentSession().get();
    if (!session) return;
    const GameState state = hub->CurrentState();
    if (state == GameState::VaultEvent || state == GameState::Paused) return;
    session->ElapsedSeconds += Engine::Time::deltaTime();
}

void RouteProgressTracker::OnLocationUpdated(double latitude, double longitude) {
    // Fixes dropped during the vault event leave the anchor and its time untouched, so the first
    // one afterwards gets a window widened by the whole wait: 60 s at 9 m/s allows 540 m.
    if (!_tracking || _pausedForVault || !_waypoints) return;
    GameManager* hub = GameManager::Instance();
    if (!hub) return;
    // NOTE: held for the whole handler, since the hub's listeners may drop the session from it.
    const std::shared_ptr<Core::RunSession> session = hub->CurrentSession();
    if (!session) return;
    const std::vector<Core::GpsCoordinate>& waypoints = *_waypoints;

    // Pedometer.
    if (!_hasLastFix) {
        _lastFixLat = latitude;
        _lastFixLon = longitude;
        _hasLastFix = true;
        _lastLocationUpdateTime = Engine::Time::time();
    } else {
        const float now = Engine::Time::time();
        const float previous = _lastLocationUpdateTime;
        // The time moves on with every fix, even an uncounted one, so the window covers the time
        // since the previous fix and not since the anchor was set.
        _lastLocationUpdateTime = now;
        const float elapsed = previous > 0.0f ? now - previous : 0.0f;
        // With the defaults, 1 s gives 9 m, raised to the 15 m minimum, and 4 s gives 36 m.
        const float window = std::max(minAdvanceWindowMeters, elapsed * maxPlausibleSpeedMs);
        // Most fixes lie closer to the anchor than the jitter floor and the window, which changes
        // nothing; the bound shows that without the distance.
        if (!RoutePolyline::ShownCloserThan(_lastFixLat, _lastFixLon, latitude, longitude,
                                            std::min(minMovementThresholdMeters, window))) {
            const auto d =
                static_cast<float>(RoutePolyline::HaversineMeters(_lastFixLat, _lastFixLon, latitude, longitude));
            // Both limits are inclusive. A 1 m step leaves the anchor alone, so another 1 m in the
            // same direction measures 2 m and counts. A 20 m jump against a 15 m window moves the
            // anchor and adds nothing.
            if (d >= minMovementThresholdMeters && d <= window) {
                session->DistanceCoveredMeters += d;
                _lastFixLat = latitude;
                _lastFixLon = longitude;
            } else if (d > window) {
                _lastFixLat = latitude;
                _lastFixLon = longitude;
            }
        }
    }

    // Vault.
    const int vaultIndex = session->VaultWaypointIndex;
    if (!_vaultTriggered && session->CurrentPhase == RunPhase::Approach && vaultIndex > 0 &&
        vaultIndex < static_cast<int>(waypoints.size())) {
        const Core::GpsCoordinate& vault = waypoints[static_cast<size_t>(vaultIndex)];
        if (RoutePolyline::WithinMeters(latitude, longitude, vault.Latitude, vault.Longitude, vaultProximityMeters)) {
            const auto d = static_cast<float>(
                RoutePolyline::HaversineMeters(latitude, longitude, vault.Latitude, vault.Longitude));
            // Set before the hub is called, because its listeners run inside that call and the
            // vault must open only once. The handler then goes on to the finish test and the
            // progress event.
            _vaultTriggered = true;
            Engine::Log::Info(Engine::Format(
                "[RouteProgressTracker] Vault proximity reached ({0:F0} m). Triggering vault event.", d));
            hub->TriggerVaultEvent();
        }
    }

    // Finish.
    if (!_runFinished && session->CurrentPhase == RunPhase::Escape && !waypoints.empty() &&
        session->ProgressPercent() >= minProgressForFinish) {
        const Core::GpsCoordinate& first = waypoints.front();
        const Core::GpsCoordinate& last = waypoints.back();
        const bool loop = RoutePolyline::WithinMeters(first.Latitude, first.Longitude, last.Latitude, last.Longitude,
                                                      loopThresholdMeters);
        const Core::GpsCoordinate& finish = loop ? first : last;
        // A fix shown farther from the finish than both radii cannot close the loop: no distance needed.
        const float radius = std::max(finishProximityMeters, finishFallbackProximityMeters);
        // Infinity fails both radius tests below, so a distant fix needs no further case.
        const auto d = RoutePolyline::ShownFartherThan(latitude, longitude, finish.Latitude, finish.Longitude, radius)
                           ? std::numeric_limits<float>::infinity()
                           : static_cast<float>(RoutePolyline::HaversineMeters(latitude, longitude, finish.Latitude,
                                                                               finish.Longitude));
        const float progress = session->ProgressPercent();
        const bool primary = d <= finishProximityMeters;
        // With the defaults, 12 m at 93% finishes by the first radius; 25 m needs the fallback,
        // which refuses 97% and accepts 98%.
        if (primary || (d <= finishFallbackProximityMeters && progress >= finishFallbackProgress)) {
            _runFinished = true;
            Engine::Log::Info(Engine::Format(
                primary
                    ? "[RouteProgressTracker] Loop closed ({0:F0} m from finish, {1:P0} progress)."
                    : "[RouteProgressTracker] Loop closed via GPS fallback ({0:F0} m from finish, {1:P0} progress).",
                d, progress));
            hub->FinishRun();
            return;
        }
    }

    // The target distance stands in when the session has no positive route length. The event also
    // fires for fixes that added no distance.
    const float routeLength =
        session->RouteLengthMeters > 0.0f ? session->RouteLengthMeters : session->TargetDistanceMeters;
    OnProgressUpdated.Invoke(session->DistanceCoveredMeters, routeLength, session->ProgressPercent(),
                             session->ElapsedSeconds);
}

}  // namespace Orvanta::Routing
