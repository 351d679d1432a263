#pragma once
// RunDebugMonitor: a read-out for developers watching a run — every frame it copies the
// player's speed, the pursuit's heat and the run's progress into its own fields. It changes
// nothing in the game, and switches itself off when created, so it costs nothing until a
// developer switches it on (the developer overlay's text panel, or the headless run's
// --monitor, which prints ToJson every simulated 10 s). While off, the fields keep their values.

#include <string>

#include "Engine/Core/Component.h"
#include "Engine/IO/Json.h"

namespace Orvanta::Debugging {

class RunDebugMonitor : public Engine::Component {
public:
    // Player
    float playerSpeedMs = 0.0f;
    float playerSpeedKmh = 0.0f;
    std::string speedZone = "-";
    // Police
    bool policeActive = false;
    float heatLevel = 0.0f;        // 0 = calm, 1 = caught
    float policeDistance = 0.0f;   // 1 = far, 0 = caught
    float heatDeltaPerSec = 0.0f;  // positive: the police closing in
    bool policeSurging = false;
    std::string heatZone = "-";  // "Green", "Orange" or "Red"
    // Run
    std::string gameState = "-";
    std::string runPhase = "-";
    float progressPercent = 0.0f;  // 0 to 100
    float distanceCoveredM = 0.0f;
    float routeLengthM = 0.0f;
    float targetDistanceM = 0.0f;

    void Awake() override { SetEnabled(false); }
    void Update() override;

    // "Green" above 0.6, "Orange" above 0.25, else "Red".
    static const char* HeatZone(float policeDistance);

    // The fields above, in their order, as one JSON object.
    Engine::OrderedJson ToJson() const;

private:
    void ReadPlayer();
    void ReadPolice();
    void ReadRun();

    float _lastHeat = 0.0f;
    bool _hasLastHeat = false;
};

}  // namespace Orvanta::Debugging
