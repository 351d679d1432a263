/*
 * Plays a sound effect when the game state, the pursuit or the skill tree raises an event.
 * TrySubscribe runs from Start and again from each LateUpdate, hooking handlers to a source once
 * its instance exists and leaving held subscriptions alone. OnDisable drops the handles, and their
 * empty state is what lets a later TrySubscribe take them again. The handlers keep no state; they
 * forward an effect id to AudioService.
 */
#include "Scripts/Feedback/AudioFeedbackController.h"

#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Feedback/AudioService.h"

namespace Orvanta::Feedback {

using Core::GameManager;
using Core::PolicePresenceService;
using Core::SkillTreeService;

void AudioFeedbackController::Start() { TrySubscribe(); }

void AudioFeedbackController::LateUpdate() { TrySubscribe(); }

void AudioFeedbackController::TrySubscribe() {
    using Self = AudioFeedbackController;
    if (GameManager* game = GameManager::Instance(); game && !_gameStateChanged)
        _gameStateChanged = game->OnStateChanged.Subscribe(this, &Self::HandleStateChanged);
    // Both pursuit handles are taken and reset together, so testing the first also covers the
    // second.
    if (PolicePresenceService* police = PolicePresenceService::Instance(); police && !_policeCaught) {
        _policeCaught = police->OnCaught.Subscribe(this, &Self::HandleCaught);
        _policeRunForcedEnd = police->OnRunForcedEnd.Subscribe(this, &Self::HandleRunForcedEnd);
    }
    if (SkillTreeService* skills = SkillTreeService::Instance(); skills && !_skillNodeUnlocked)
        _skillNodeUnlocked = skills->OnNodeUnlocked.Subscribe(this, &Self::HandleNodeUnlocked);
}

void AudioFeedbackController::OnDisable() {
    _gameStateChanged.Reset();
    _policeCaught.Reset();
    _policeRunForcedEnd.Reset();
    _skillNodeUnlocked.Reset();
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
