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
// Sources may appear after this controller: at Start, and after the updates of every frame in
// which the scene's components or a service's instance changed, it subscribes to each source that
// exists and is not subscribed yet, and binds a helicopter search and an off-route monitor found
// in the scene (neither has a static instance) while it has none. Disabling unsubscribes and
// unbinds everything; the next frame starts over.
// GameManager adds it to its own object.

#include <cstdint>
#include <optional>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Intervals/IntervalSegment.h"

namespace Orvanta::Core {
struct SkillTreeNodeData;
}
namespace Orvanta::Routing {
class OffRouteMonitor;
}
namespace Orvanta::SpecialEvents {
class IHelicopterSearch;
}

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
    // What decides whether a frame may find a new source: the scene's set of components, each
    // service's instance, and whether a helicopter search and an off-route monitor are bound.
    struct SourcesSeen {
        uint64_t componentSetVersion = 0;
        const void* hub = nullptr;
        const void* police = nullptr;
        const void* director = nullptr;
        const void* skills = nullptr;
        const void* dailyJobs = nullptr;
        bool helicopterBound = false;
        bool offRouteBound = false;
        bool operator==(const SourcesSeen&) const = default;
    };
    SourcesSeen SeeSources() const;
    void TrySubscribe();
    void BindSceneSources();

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

    // The bound helicopter search: the component (which reads as absent once destroyed), its
    // search interface and the two handlers on it.
    Engine::Ref<Engine::Component> _helicopter;
    SpecialEvents::IHelicopterSearch* _helicopterSearch = nullptr;
    uint64_t _searchedVersion = 0;  // the scene's component set at the last search
    Engine::Subscription _helicopterResolved;
    Engine::Subscription _helicopterJammerStateChanged;
    // The bound off-route monitor and its handlers.
    Engine::Ref<Routing::OffRouteMonitor> _offRoute;
    Engine::Subscription _offRouteWarning;
    Engine::Subscription _offRouteConfirmed;
    std::optional<SourcesSeen> _sourcesSeen;  // after the last subscribing and binding
    bool _countdownVisible = false;
    int _lastCountdownHapticSecond = -1;
    bool _heliJamActive = false;

    // Per group, its handlers; a group is subscribed while they are (they read as gone with
    // their source, so a source created again is subscribed anew).
    Engine::Subscription _gameStateChanged;
    Engine::Subscription _policeCaught;
    Engine::Subscription _policeRunForcedEnd;
    Engine::Subscription _policeEncounterThresholdCrossed;
    Engine::Subscription _policeSegmentChanged;
    Engine::Subscription _directorCountdownVisibilityChanged;
    Engine::Subscription _directorCountdownTick;
    Engine::Subscription _skillNodeUnlocked;
    Engine::Subscription _dailyJobBecameClaimable;
    Engine::Subscription _dailyJobClaimed;
};

}  // namespace Orvanta::Feedback
