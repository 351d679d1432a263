#pragma once
// AudioFeedbackController: turns game events into sound effects.
//
// The end of a run plays EndScreen, a first catch and the forced end of a pursuit play Alert, a
// skill unlock plays SkillTreeUnlock. The countdown, the vault sequence and the claim and
// unlock buttons play their effects themselves (AudioService::Play).
//
// Sources may appear after this controller (the pursuit is created later in the scene): at
// Start and after every frame's updates it subscribes to each source that exists and is not
// subscribed yet. Disabling unsubscribes everything; the next frame subscribes anew.
// GameManager adds it to its own object.

#include "Engine/Core/Component.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"

namespace Orvanta::Core {
struct SkillTreeNodeData;
}

namespace Orvanta::Feedback {

class AudioFeedbackController : public Engine::Component {
public:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void TrySubscribe();
    void HandleStateChanged(Core::GameState state);
    void HandleCaught();
    void HandleRunForcedEnd();
    void HandleNodeUnlocked(const Core::SkillTreeNodeData& node);

    // Per group, its handlers; a group is subscribed while they are (they read as gone with
    // their source, so a source created again is subscribed anew).
    Engine::Subscription _gameStateChanged;
    Engine::Subscription _policeCaught;
    Engine::Subscription _policeRunForcedEnd;
    Engine::Subscription _skillNodeUnlocked;
};

}  // namespace Orvanta::Feedback
