/*
 * Plays the countdown as one coroutine that awaits its steps in turn: dim, three numbers, undim,
 * then the caller's completion. StartCountdown only wakes the object and launches
 * CountdownRoutine; each alpha change goes through FadeGroup, which finishes before the next step
 * begins. No progress is kept in fields, so a new start plays from the top.
 */
#include "Scripts/UI/CountdownController.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Text.h"
#include "Scripts/Feedback/AudioService.h"
#include "Scripts/Feedback/HapticService.h"

namespace Orvanta::UI {

void CountdownController::StartCountdown(std::function<void()> onComplete) {
    // Activation comes first because a finished sequence leaves this object inactive, and the
    // routine runs on it.
    gameObject().SetActive(true);
    StartRoutine(CountdownRoutine(std::move(onComplete)));
}

Engine::Routine CountdownController::CountdownRoutine(std::function<void()> onComplete) {
    // Clears whatever a sequence cut off midway left on screen.
    if (dimOverlayCG) dimOverlayCG->SetAlpha(0.0f);
    if (countContentCG) countContentCG->SetAlpha(0.0f);
    if (countText) countText->SetText("");

    co_await FadeGroup(dimOverlayCG, 0.0f, dimAlpha, overlayFadeInDuration);
    Feedback::AudioService::Play(Feedback::SfxId::StartCountdown);
    // With the default durations each number takes 0.15 + 0.7 + 0.15 = 1 second, and the whole
    // sequence about 3.5.
    for (int n = 3; n >= 1; --n) {
        if (countText) countText->SetText(Engine::ToString(n));
        Feedback::HapticService::Play(Feedback::HapticPattern::Light);
        co_await FadeGroup(countContentCG, 0.0f, 1.0f, numberFadeDuration);
        co_await Engine::WaitForSecondsRealtime(numberHoldDuration);
        co_await FadeGroup(countContentCG, 1.0f, 0.0f, numberFadeDuration);
    }
    co_await FadeGroup(dimOverlayCG, dimAlpha, 0.0f, overlayFadeOutDuration);

    // NOTE: deactivating the overlay stops this routine at its next wait, not here: the
    // completion still runs (and may start the next countdown on this same object).
    gameObject().SetActive(false);
    if (onComplete) onComplete();
}

Engine::Routine CountdownController::FadeGroup(Engine::Ref<Engine::CanvasGroup> group, float from, float to,
                                               float duration) {
    // Also keeps the division below away from zero.
    if (duration <= 0.0f) {
        if (group) group->SetAlpha(to);
        co_return;
    }
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += Engine::Time::unscaledDeltaTime();
        // For a fade from 0 to 0.55 over 0.25 seconds, 0.1 seconds elapsed gives 0.22. The clamp
        // stops a long frame from overshooting.
        if (group) group->SetAlpha(from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await Engine::NextFrame();
    }
    if (group) group->SetAlpha(to);
}

}  // namespace Orvanta::UI
