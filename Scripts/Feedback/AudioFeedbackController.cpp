#include "Scripts/Feedback/AudioFeedbackController.h"

#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Feedback/AudioService.h"
#include "Scripts/Feedback/SourceSubscription.h"

namespace Orvanta::Feedback {

using Core::GameManager;
using Core::PolicePresenceService;
using Core::SkillTreeService;

void AudioFeedbackController::Start() { TrySubscribe(); }

void AudioFeedbackController::LateUpdate() { TrySubscribe(); }

void AudioFeedbackController::TrySubscribe() {
    SubscribeIfMissing(_gameSubscribed, GameManager::Instance(), [this](GameManager& game) {
        game.OnStateChanged.Add(this, &AudioFeedbackController::HandleStateChanged);
    });
    SubscribeIfMissing(_policeSubscribed, PolicePresenceService::Instance(), [this](PolicePresenceService& police) {
        police.OnCaught.Add(this, &AudioFeedbackController::HandleCaught);
        police.OnRunForcedEnd.Add(this, &AudioFeedbackController::HandleRunForcedEnd);
    });
    SubscribeIfMissing(_skillSubscribed, SkillTreeService::Instance(), [this](SkillTreeService& skills) {
        skills.OnNodeUnlocked.Add(this, &AudioFeedbackController::HandleNodeUnlocked);
    });
}

void AudioFeedbackController::OnDisable() {
    Unsubscribe(_gameSubscribed, [this](GameManager& game) {
        game.OnStateChanged.Remove(this, &AudioFeedbackController::HandleStateChanged);
    });
    Unsubscribe(_policeSubscribed, [this](PolicePresenceService& police) {
        police.OnCaught.Remove(this, &AudioFeedbackController::HandleCaught);
        police.OnRunForcedEnd.Remove(this, &AudioFeedbackController::HandleRunForcedEnd);
    });
    Unsubscribe(_skillSubscribed, [this](SkillTreeService& skills) {
        skills.OnNodeUnlocked.Remove(this, &AudioFeedbackController::HandleNodeUnlocked);
    });
}

void AudioFeedbackController::HandleStateChanged(Core::GameState state) {
    if (state == Core::GameState::RunFinished) AudioService::Play(SfxId::EndScreen);
}

void AudioFeedbackController::HandleCaught() { AudioService::Play(SfxId::Alert); }

void AudioFeedbackController::HandleRunForcedEnd() { AudioService::Play(SfxId::Alert); }

void AudioFeedbackController::HandleNodeUnlocked(const Core::SkillTreeNodeData&) {
    AudioService::Play(SfxId::SkillTreeUnlock);
}

}  // namespace Orvanta::Feedback
