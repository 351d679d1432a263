/*
 * Copies the state of the player, the police and the run into plain fields on each update, which
 * ToJson then writes out. Update calls three readers that do not depend on one another; each asks
 * one service and falls back to zeros and "-" when it is absent. ReadPolice alone needs a value
 * from the previous frame, the last heat level, to derive a rate of change. ToJson queries no
 * service, so it reports what the last Update stored.
 */
#include "Scripts/Debug/RunDebugMonitor.h"

#include "Engine/Core/Time.h"
#include "Engine/Device/Application.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Location/GpsLocationService.h"

namespace Orvanta::Debugging {

void RunDebugMonitor::Update() {
    if (!Engine::Application::isPlaying()) return;
    ReadPlayer();
    ReadPolice();
    ReadRun();
}

void RunDebugMonitor::ReadPlayer() {
    const auto* gps = Location::GpsLocationService::Instance();
    if (!gps) {
        playerSpeedMs = playerSpeedKmh = 0.0f;
        speedZone = "-";
        return;
    }
    playerSpeedMs = gps->SpeedMetersPerSecond();
    playerSpeedKmh = gps->SpeedKmh();
    speedZone = Location::ToString(gps->CurrentZone());
}

void RunDebugMonitor::ReadPolice() {
    const auto* police = Core::PolicePresenceService::Instance();
    if (!police) {
        policeActive = policeSurging = false;
        heatLevel = policeDistance = heatDeltaPerSec = 0.0f;
        heatZone = "-";
        // Forgets the previous heat, so that a service appearing later starts with a rate of 0
        // instead of a jump measured across the gap.
        _hasLastHeat = false;
        return;
    }
    policeActive = police->IsActive();
    policeDistance = police->Distance();
    // Heat is the complement of the distance: a distance of 0.25 gives a heat of 0.75.
    heatLevel = 1.0f - policeDistance;
    policeSurging = police->CurrentIntensity() == Intervals::IntervalIntensity::Work;
    const float dt = Engine::Time::deltaTime();
    // A rate needs two active frames in a row and a positive frame time, which also rules out a
    // division by zero. A rise from 0.50 to 0.52 within 0.02 s gives about 1 per second.
    heatDeltaPerSec = policeActive && _hasLastHeat && dt > 0.0f ? (heatLevel - _lastHeat) / dt : 0.0f;
    if (policeActive) _lastHeat = heatLevel;
    // Set after the rate is computed, because that line must still see the previous frame's flag.
    // An inactive frame clears it, so the next active one reports 0 again.
    _hasLastHeat = policeActive;
    heatZone = HeatZone(policeDistance);
}

const char* RunDebugMonitor::HeatZone(float policeDistance) {
    // Both limits are strict, so exactly 0.6f is Orange and exactly 0.25f is Red.
    return policeDistance > 0.6f ? "Green" : policeDistance > 0.25f ? "Orange" : "Red";
}

void RunDebugMonitor::ReadRun() {
    const auto* hub = Core::GameManager::Instance();
    if (!hub) {
        gameState = runPhase = "-";
        progressPercent = distanceCoveredM = 0.0f;
        return;
    }
    gameState = Core::ToString(hub->CurrentState());
    const auto session = hub->CurrentSession();
    if (!session) {
        runPhase = "-";
        progressPercent = distanceCoveredM = 0.0f;  // the last route length and target stay shown
        return;
    }
    runPhase = Core::ToString(session->CurrentPhase);
    // Scaled for display: a returned 0.5 is stored as 50.
    progressPercent = session->ProgressPercent() * 100.0f;
    distanceCoveredM = session->DistanceCoveredMeters;
    routeLengthM = session->RouteLengthMeters;
    targetDistanceM = session->TargetDistanceMeters;
}

Engine::OrderedJson RunDebugMonitor::ToJson() const {
    return Engine::Json::Object({{"playerSpeedMs", playerSpeedMs},
                                 {"playerSpeedKmh", playerSpeedKmh},
                                 {"speedZone", speedZone},
                                 {"policeActive", policeActive},
                                 {"heatLevel", heatLevel},
                                 {"policeDistance", policeDistance},
                                 {"heatDeltaPerSec", heatDeltaPerSec},
                                 {"policeSurging", policeSurging},
                                 {"heatZone", heatZone},
                                 {"gameState", gameState},
                                 {"runPhase", runPhase},
                                 {"progressPercent", progressPercent},
                                 {"distanceCoveredM", distanceCoveredM},
                                 {"routeLengthM", routeLengthM},
                                 {"targetDistanceM", targetDistanceM}});
}

}  // namespace Orvanta::Debugging
