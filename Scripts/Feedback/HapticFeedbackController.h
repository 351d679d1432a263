#pragma once
// HapticFeedbackController: turns game events into vibration patterns.
//
// Reaching the vault and finishing a run buzz Success; catches, the pursuit's forced end and
// its encounter threshold buzz Heavy, Bust and Alert; each Work or Recovery segment a Light
// tick; the helicopter search's success and the start of a jam, off-route warnings and
// confirmations, the special-event countdown (an Alert when it comes up, a Warning on each of
// its last three seconds), skill unlocks and daily jobs have their own. Every pattern passes
// through the vibration service's global cooldown.
//
// Sources may appear after this controller: at Start and after every frame's updates it
// subscribes to each source that exists and is not subscribed yet, and binds a helicopter
// search and an off-route monitor found in the scene (neither has a static instance) while it
// has none. Disabling unsubscribes and unbinds everything; the next frame starts over.
// GameManager adds it to its own object.

#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Intervals/IntervalSegment.h"

namespace Orvanta::Core {
class DailyJobService;
class GameManager;
class PolicePresenceService;
class SkillTreeService;
struct SkillTreeNodeData;
}  // namespace Orvanta::Core
namespace Orvanta::Routing {
class OffRouteMonitor;
}
namespace Orvanta::SpecialEvents {
class IHelicopterSearch;
class SpecialEventDirector;
}  // namespace Orvanta::SpecialEvents

namespace Orvanta::Feedback {

class HapticFeedbackController : public Engine::Component {
public:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    // What is bound now (tests and the developer tools read it).
    SpecialEvents::IHelicopterSearch* BoundHelicopter() const;
    Routing::OffRouteMonitor* BoundOffRouteMonitor() const;

private:
    void TrySubscribe();
    void BindSceneSources();
    void UnbindHelicopter();

    void HandleStateChanged(Core::GameState state);
    void HandleCaught();
    void HandleRunForcedEnd();
    void HandleEncounterThresholdCrossed();
    void HandleSegmentChanged(const Intervals::IntervalSegment& segment);
    void HandleHelicopterResolved(bool success);
    void HandleJammerStateChanged();
    void HandleOffRouteWarning(float graceSeconds);
    void HandleOffRouteConfirmed(int goldDeducted);
    void HandleCountdownVisibilityChanged(const char* label);
    void HandleCountdownTick(float remainingSeconds);
    void HandleNodeUnlocked(const Core::SkillTreeNodeData& node);
    void HandleJobBecameClaimable(const std::string& templateId);
    void HandleJobClaimed(const std::string& templateId, int gold);

    // The bound helicopter search: the component (which reads as absent once destroyed) and its
    // search interface.
    Engine::Ref<Engine::Component> _helicopter;
    SpecialEvents::IHelicopterSearch* _helicopterSearch = nullptr;
    Engine::Ref<Routing::OffRouteMonitor> _offRoute;
    bool _countdownVisible = false;
    int _lastCountdownHapticSecond = -1;
    bool _heliJamActive = false;

    // The source each group is subscribed to; empty: not subscribed.
    Engine::Ref<Core::GameManager> _gameSubscribed;
    Engine::Ref<Core::PolicePresenceService> _policeSubscribed;
    Engine::Ref<SpecialEvents::SpecialEventDirector> _directorSubscribed;
    Engine::Ref<Core::SkillTreeService> _skillSubscribed;
    Engine::Ref<Core::DailyJobService> _dailySubscribed;
};

}  // namespace Orvanta::Feedback
