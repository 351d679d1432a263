/*
 * Takes one search at a time from Idle through Entering to Escaping and back. Activate fixes the
 * circle's centre, radius and countdown, and the marker's arrival event then starts the escape.
 * Tick only moves the timers and flags a time-out; LateUpdate weighs that flag against the
 * player's position and ends the search. Resolve and Cancel both return to Idle, but of the two
 * only Resolve raises OnResolved. The jam quota and count outlive a search and change only in
 * TryJam and ResetJammerForNewEscape.
 */
#include "Scripts/SpecialEvents/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Scripts/Core/DemoRouteDefinition.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Routing/RoutePolyline.h"

namespace Orvanta::SpecialEvents {

using Core::GpsCoordinate;
using Core::MissionTier;
using Routing::RoutePolyline;

namespace {

Core::RunSession* CurrentRun() {
    Core::GameManager* hub = Core::GameManager::Instance();
    return hub ? hub->CurrentSession().get() : nullptr;
}

bool IsDemoRun() {
    const Core::RunSession* session = CurrentRun();
    return session && session->Tier == MissionTier::DemoRun;
}

}  // namespace

void HelicopterController::Awake() {
    if (!playerMarker) playerMarker = Engine::FindFirstObjectByType<Map::MapboxPlayerMarker>();
}

void HelicopterController::OnDestroy() { Unsubscribe(); }

// A demo run is admitted whatever minimumTier says; the other tiers compare by their enum order.
bool HelicopterController::IsAvailableForTier(MissionTier tier) const {
    return tier == MissionTier::DemoRun || static_cast<int>(tier) >= static_cast<int>(minimumTier);
}

// --- activation --------------------------------------------------------------------

void HelicopterController::Activate(const Intervals::IntervalSegment& workSegment) {
    UI::HelicopterMarker* searchMarker = marker.Get();
    if (searchMarker == nullptr) {
        Engine::Log::Error("[HelicopterController] No HelicopterMarker assigned — skipping activation.");
        // True keeps the director from forcing a catch for a search that never ran, yet the
        // director still counts it as one of the escape's events.
        OnResolved.Invoke(true);
        return;
    }
    const Location::GpsLocationService* gps = Location::GpsLocationService::Instance();
    if (gps == nullptr || !gps->IsReady()) {
        Engine::Log::Warning("[HelicopterController] No GPS fix — skipping this activation.");
        OnResolved.Invoke(true);
        return;
    }
    if (!playerMarker) Engine::Log::Warning("[HelicopterController] No MapboxPlayerMarker found.");

    _timeoutPending = false;
    _segmentDuration = workSegment.DurationSeconds;
    Core::PolicePresenceService* police = Core::PolicePresenceService::Instance();
    _workSpeed = police ? police->WorkSpeedMs() : FallbackWorkSpeedMs;
    const Core::PerkService* perks = Core::PerkService::Instance();
    const float reduction = perks ? std::clamp(perks->HelicopterRadiusReduction(), 0.0f, 1.0f) : 0.0f;
    // Distance the police cover in the segment, less the perk's share: 2.5 m/s for 60 s with a
    // reduction of 0.2 gives 2.5 * 60 * 0.8 = 120 m. The clamp above keeps the perk from turning
    // the cap negative.
    _radiusCap = _workSpeed * _segmentDuration * (1.0f - reduction);
    _stretchLength = _radiusCap;

    const Core::RunSession* session = CurrentRun();
    const std::vector<GpsCoordinate>* route = session ? &session->RouteWaypoints : nullptr;
    const std::vector<float> cumulative =
        route && route->size() >= 2 ? RoutePolyline::BuildCumulativeDistances(*route) : std::vector<float>{};
    _activationDistance = session ? session->DistanceCoveredMeters : 0.0f;
    // A demo route dictates place and radius, so SizeCircle is not used for it. The activation
    // distance has to be replaced before PlaceCenter reads it.
    if (session && session->Tier == MissionTier::DemoRun && session->DemoRoute) {
        _activationDistance = session->DemoRoute->HelicopterAtMeters();
        PlaceCenter(route, cumulative);
        _radiusMeters = session->DemoRoute->HelicopterRadiusMeters();
        _countdown = std::max(_segmentDuration, minCountdownSeconds);
    } else {
        // SizeCircle measures from _center, so the centre must be placed first.
        PlaceCenter(route, cumulative);
        SizeCircle(route, cumulative);
    }

    if (police) police->EnterSpecialEventMode();
    // The phase and the arrival handler are set before Show, because HandleArrived ignores an
    // arrival in any phase but Entering.
    _phase = Phase::Entering;
    searchMarker->OnArrived.Add(this, &HelicopterController::HandleArrived);
    searchMarker->Show(_center.Latitude, _center.Longitude, _radiusMeters, entryFlightSeconds);
}

// Tries the route point at _activationDistance, then the player marker's map position, then the
// GPS position. A route needs two waypoints to be measured along.
void HelicopterController::PlaceCenter(const std::vector<GpsCoordinate>* route, const std::vector<float>& cumulative) {
    if (route && route->size() >= 2) {
        _center = RoutePolyline::GpsAtDistance(*route, cumulative, _activationDistance);
        return;
    }
    double latitude = 0.0, longitude = 0.0;
    if (const Map::MapboxPlayerMarker* player = playerMarker.Get();
        player && player->TryGetMapTargetPosition(latitude, longitude)) {
        _center = {latitude, longitude};
        return;
    }
    if (const Location::GpsLocationService* gps = Location::GpsLocationService::Instance(); gps && gps->IsReady())
        _center = {gps->Latitude(), gps->Longitude()};
    // Otherwise the centre keeps its previous value.
}

void HelicopterController::SizeCircle(const std::vector<GpsCoordinate>* route, const std::vector<float>& cumulative) {
    const float slack = std::max(0.0f, radiusGpsSlackMeters);
    const float minimum = minRadiusMeters;
    // These values stand when the route gives nothing to measure. The minimum wins over the cap: a
    // cap of 80 m less 5 m of slack is 75 m, which a minimum of 100 m raises to 100.
    _radiusMeters = _radiusCap - slack < minimum ? minimum : _radiusCap - slack;
    _countdown = _segmentDuration;
    if (!route || route->size() < 2) return;
    const std::vector<GpsCoordinate> samples = SampleStretch(*route, cumulative);
    if (samples.size() <= 1) return;
    float reach = 0.0f;
    for (const GpsCoordinate& p : samples) {
        // Straight-line distance to the farthest sample, so a route that bends back on itself gets
        // a smaller circle than its length suggests.
        reach = std::max(reach, static_cast<float>(RoutePolyline::HaversineMeters(_center.Latitude, _center.Longitude,
                                                                                  p.Latitude, p.Longitude)));
    }
    const float bounded = std::min(_radiusCap, reach);
    _radiusMeters = bounded - slack < minimum ? minimum : bounded - slack;
    // Time the police need for the stretch: 120 m at 2.5 m/s is 48 s, so the radius perk shortens
    // the countdown too. The floor is tested first and may exceed the segment: 6 s becomes 10 s
    // with a minimum of 10.
    const float t = _workSpeed > 0.0f ? _stretchLength / _workSpeed : _segmentDuration;
    _countdown = t < minCountdownSeconds ? minCountdownSeconds : std::min(t, _segmentDuration);
}

std::vector<GpsCoordinate> HelicopterController::SampleStretch(const std::vector<GpsCoordinate>& route,
                                                               const std::vector<float>& cumulative) const {
    // The floor of one metre keeps the sampling loop advancing when the step field is zero or
    // negative.
    const float step = std::max(1.0f, routeSampleStepMeters);
    const float total = cumulative.empty() ? 0.0f : cumulative.back();
    const auto at = [&](float d) {
        return RoutePolyline::GpsAtDistance(route, cumulative, std::clamp(_activationDistance + d, 0.0f, total));
    };
    std::vector<GpsCoordinate> samples;
    for (float d = 0.0f; d <= _stretchLength; d += step) samples.push_back(at(d));
    // The loop can stop short of the end: a step of 5 over 12 m samples 0, 5 and 10, and this adds
    // 12. Over 10 m the end repeats the last sample and is dropped; 1e-8 degrees is about a
    // millimetre.
    const GpsCoordinate end = at(_stretchLength);
    const bool sameAsLast = !samples.empty() && std::abs(end.Latitude - samples.back().Latitude) <= 1e-8 &&
                            std::abs(end.Longitude - samples.back().Longitude) <= 1e-8;
    if (!sameAsLast) samples.push_back(end);
    return samples;
}

// --- every frame -------------------------------------------------------------------

void HelicopterController::Tick(float deltaTime) {
    // The early return is what freezes the countdown. The jam's own time runs in either active
    // phase, so a jam started during the entry flight is partly spent before the escape begins.
    if (_jammed) {
        _jamRemaining -= deltaTime;
        if (_jamRemaining <= 0.0f) EndJam();
        return;
    }
    if (_phase == Phase::Escaping) {
        _countdown -= deltaTime;
        if (_countdown <= 0.0f) {
            _countdown = 0.0f;
            // Only flagged here, so that LateUpdate can still grant an escape made in this frame.
            _timeoutPending = true;
        }
    }
}

void HelicopterController::LateUpdate() {
    if (_phase == Phase::Idle) return;
    // An escape and a time-out in the same frame count as an escape.
    if (_phase == Phase::Escaping && !_jammed && IsPlayerOutside()) {
        Resolve(true);
    } else if (_timeoutPending) {
        _timeoutPending = false;
        Resolve(false);
    }
}

bool HelicopterController::IsPlayerOutside() const {
    // Anything missing, or a disc not yet visible, reads as still inside, so no escape is granted
    // before the circle is shown.
    const UI::HelicopterMarker* searchMarker = marker.Get();
    const Map::MapboxPlayerMarker* player = playerMarker.Get();
    return searchMarker && searchMarker->IsDiscVisible() && player &&
           searchMarker->IsWorldPositionOutside(player->DisplayLatitude(), player->DisplayLongitude());
}

void HelicopterController::HandleArrived() {
    Unsubscribe();
    if (_phase != Phase::Entering) return;
    _phase = Phase::Escaping;
    if (auto* police = Core::PolicePresenceService::Instance()) police->SetSpecialEventCatchUpPaused(false);
}

// --- the end of a search -----------------------------------------------------------

void HelicopterController::Resolve(bool success) {
    // Reached only after the arrival, when HandleArrived has already removed its handler; Cancel
    // can come earlier and must remove it itself.
    _phase = Phase::Idle;
    _countdown = 0.0f;
    _timeoutPending = false;
    _jammed = false;
    _jamRemaining = 0.0f;
    if (UI::HelicopterMarker* searchMarker = marker.Get()) {
        searchMarker->SetJamPaused(false);
        searchMarker->Hide();
    }
    if (auto* police = Core::PolicePresenceService::Instance()) police->ExitSpecialEventMode();
    // The jammer's listeners hear the search idle before the director hears how it ended.
    OnJammerStateChanged.Invoke();
    OnResolved.Invoke(success);
}

void HelicopterController::Cancel() {
    if (_phase == Phase::Idle) return;
    Unsubscribe();
    _phase = Phase::Idle;
    _jammed = false;
    _jamRemaining = 0.0f;
    _timeoutPending = false;
    if (UI::HelicopterMarker* searchMarker = marker.Get()) {
        searchMarker->SetJamPaused(false);
        searchMarker->Hide();
    }
    if (auto* police = Core::PolicePresenceService::Instance()) police->ExitSpecialEventMode();
    OnJammerStateChanged.Invoke();
}

void HelicopterController::Unsubscribe() {
    if (UI::HelicopterMarker* searchMarker = marker.Get())
        searchMarker->OnArrived.Remove(this, &HelicopterController::HandleArrived);
}

const char* HelicopterController::CountdownLabel() const {
    if (_phase != Phase::Escaping) return nullptr;
    return _jammed ? JammedLabel : EscapeLabel;
}

float HelicopterController::RemainingSeconds() const { return _phase == Phase::Escaping ? _countdown : -1.0f; }

// --- the jammer --------------------------------------------------------------------

void HelicopterController::ResetJammerForNewEscape() {
    _jamsUsed = 0;
    const Core::PerkService* perks = Core::PerkService::Instance();
    // Owning the perk grants at least one jam, even with zero charges; a demo run gets none.
    _jamQuota = !IsDemoRun() && perks && perks->HasHelicopterJammer() ? std::max(1, perks->JammerCharges()) : 0;
    OnJammerStateChanged.Invoke();
}

bool HelicopterController::CanUseJammer() const {
    return _phase != Phase::Idle && !_jammed && _jamsUsed < _jamQuota && _jamQuota > 0 && !IsDemoRun();
}

bool HelicopterController::TryJam() {
    if (!CanUseJammer()) return false;
    const Core::PerkService* perks = Core::PerkService::Instance();
    _jamRemaining =
        perks && perks->JammerDurationSeconds() > 0.0f ? perks->JammerDurationSeconds() : FallbackJamSeconds;
    _jammed = true;
    ++_jamsUsed;
    // Withdraws a time-out flagged earlier in this frame. The countdown then stays at zero, but
    // LateUpdate tests for an escape in the frame the jam ends, before Tick can flag it again.
    _timeoutPending = false;
    if (UI::HelicopterMarker* searchMarker = marker.Get()) searchMarker->SetJamPaused(true);
    if (auto* police = Core::PolicePresenceService::Instance()) police->SetSpecialEventCatchUpPaused(true);
    OnJammerStateChanged.Invoke();
    return true;
}

void HelicopterController::EndJam() {
    _jammed = false;
    _jamRemaining = 0.0f;
    if (UI::HelicopterMarker* searchMarker = marker.Get()) searchMarker->SetJamPaused(false);
    // A jam that ends during the entry flight leaves the catch-up paused until the arrival.
    if (_phase == Phase::Escaping) {
        if (auto* police = Core::PolicePresenceService::Instance()) police->SetSpecialEventCatchUpPaused(false);
    }
    OnJammerStateChanged.Invoke();
}

}  // namespace Orvanta::SpecialEvents
