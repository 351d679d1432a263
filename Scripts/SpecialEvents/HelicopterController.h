#pragma once
// HelicopterController: the helicopter search of the escape. Started by the director on a Work
// segment, a police helicopter flies in and marks a circle around the player's place on the
// route; once it has arrived a countdown runs, and the player must leave the circle before it
// ends. Leaving is a success; a countdown that runs out is a failure, which the director turns
// into a police catch. While the search runs, the pursuit holds its timeline.
//
// The circle and the countdown are sized from the police's Work speed and the segment's length:
// the radius is bounded by the distance the police cover in the segment, measured along the
// route ahead, and the countdown by the time they take for it. A perk gives a jammer that
// freezes the countdown for a while, a few times per escape.
//
// Draws nothing itself: the helicopter, the circle and the range test are the search marker's;
// the player's position comes from the player marker. Its late-frame step runs after every other
// component's (execution order 100), so the escape test reads the player marker's display
// position after the marker moved it in the same frame.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Map/MapboxPlayerMarker.h"
#include "Scripts/SpecialEvents/IHelicopterSearch.h"
#include "Scripts/UI/HelicopterMarker.h"

namespace Orvanta::SpecialEvents {

class HelicopterController : public Engine::Component, public IHelicopterSearch {
public:
    static constexpr int ExecutionOrder = 100;
    static constexpr const char* EscapeLabel = "Escape the helicopter in";
    static constexpr const char* JammedLabel = "Signal jammed";
    // Without a pursuit the police's Work speed is taken as this.
    static constexpr float FallbackWorkSpeedMs = 2.5f;
    static constexpr float FallbackJamSeconds = 30.0f;

    enum class Phase { Idle = 0, Entering = 1, Escaping = 2 };

    // Editor-set fields.
    Core::MissionTier minimumTier = Core::MissionTier::StreetSweep;
    Engine::Ref<UI::HelicopterMarker> marker;
    Engine::Ref<Map::MapboxPlayerMarker> playerMarker;  // found by type at creation when unset
    float entryFlightSeconds = 2.5f;
    float minCountdownSeconds = 10.0f;
    float minRadiusMeters = 100.0f;
    float radiusGpsSlackMeters = 5.0f;
    float routeSampleStepMeters = 5.0f;

    // ISpecialEventController
    bool IsAvailableForTier(Core::MissionTier tier) const override;
    void Activate(const Intervals::IntervalSegment& workSegment) override;
    void Tick(float deltaTime) override;
    void Cancel() override;
    const char* CountdownLabel() const override;
    float RemainingSeconds() const override;
    // IHelicopterSearch
    bool IsJammed() const override { return _jammed; }

    Phase CurrentPhase() const { return _phase; }
    bool IsEventActive() const { return _phase != Phase::Idle; }
    bool CanUseJammer() const;
    bool TryJam();
    void ResetJammerForNewEscape();

    // The circle of the current (or last) search, for tests and the screenshots.
    double CenterLatitude() const { return _center.Latitude; }
    double CenterLongitude() const { return _center.Longitude; }
    float RadiusMeters() const { return _radiusMeters; }
    int JamQuota() const { return _jamQuota; }
    int JamsUsed() const { return _jamsUsed; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void PlaceCenter(const std::vector<Core::GpsCoordinate>* route, const std::vector<float>& cumulative);
    void SizeCircle(const std::vector<Core::GpsCoordinate>* route, const std::vector<float>& cumulative);
    std::vector<Core::GpsCoordinate> SampleStretch(const std::vector<Core::GpsCoordinate>& route,
                                                   const std::vector<float>& cumulative) const;
    bool IsPlayerOutside() const;
    void HandleArrived();
    void Resolve(bool success);
    void EndJam();
    void Unsubscribe();

    Phase _phase = Phase::Idle;
    Core::GpsCoordinate _center;
    float _radiusMeters = 0.0f;
    float _radiusCap = 0.0f;
    float _segmentDuration = 0.0f;
    float _countdown = 0.0f;
    float _activationDistance = 0.0f;
    float _stretchLength = 0.0f;
    float _workSpeed = FallbackWorkSpeedMs;
    bool _timeoutPending = false;
    int _jamQuota = 0;
    int _jamsUsed = 0;
    float _jamRemaining = 0.0f;
    bool _jammed = false;
};

}  // namespace Orvanta::SpecialEvents
