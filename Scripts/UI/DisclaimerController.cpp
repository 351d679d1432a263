/*
 * Whether the notice appears hangs on one process-wide flag, which Dismiss sets and Awake and
 * Start read. Awake shows or hides the overlay, Start runs the fade-in, and a confirm press runs
 * the fade-out, which ends in Dismiss. An overlay that is not wired also sets the flag, so Start
 * then does nothing.
 */
#include "Scripts/UI/DisclaimerController.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

namespace Orvanta::UI {

void DisclaimerController::Awake() {
    if (!disclaimerOverlay) {
        Engine::Log::Warning("[DisclaimerController] disclaimerOverlay not wired — skipping.");
        s_shownThisSession = true;
        return;
    }
    if (s_shownThisSession) {
        disclaimerOverlay->SetActive(false);
        return;
    }
    disclaimerOverlay->SetActive(true);
    if (overlayGroup) overlayGroup->SetAlpha(1.0f);
}

// Awake leaves the group opaque; alpha drops to 0 here just before the fade begins. Without a
// group the overlay simply stays visible.
void DisclaimerController::Start() {
    if (s_shownThisSession || !overlayGroup) return;
    overlayGroup->SetAlpha(0.0f);
    StartRoutine(FadeIn());
}

void DisclaimerController::OnUnderstoodPressed() {
    // NOTE: a press during the fade-in runs the fade-out beside it; the dismissal at the end
    // of the fade-out settles the overlay whatever the fade-in last wrote.
    if (!overlayGroup) {
        Dismiss();
        return;
    }
    StartRoutine(FadeOutAndDismiss());
}

Engine::Routine DisclaimerController::FadeIn() {
    float elapsed = 0.0f;
    while (elapsed < fadeInDuration) {
        if (overlayGroup) overlayGroup->SetAlpha(std::clamp(elapsed / fadeInDuration, 0.0f, 1.0f));
        co_await Engine::NextFrame{};
        elapsed += Engine::Time::unscaledDeltaTime();
    }
    if (overlayGroup) overlayGroup->SetAlpha(1.0f);
}

// With a duration of 0.3 s, 0.1 s elapsed gives alpha 0.67. A duration of zero skips the loop, and
// with it the division, and dismisses at once.
Engine::Routine DisclaimerController::FadeOutAndDismiss() {
    float elapsed = 0.0f;
    while (elapsed < fadeOutDuration) {
        if (overlayGroup) overlayGroup->SetAlpha(std::clamp(1.0f - elapsed / fadeOutDuration, 0.0f, 1.0f));
        co_await Engine::NextFrame{};
        elapsed += Engine::Time::unscaledDeltaTime();
    }
    Dismiss();
}

void DisclaimerController::Dismiss() {
    s_shownThisSession = true;
    if (disclaimerOverlay) disclaimerOverlay->SetActive(false);
}

}  // namespace Orvanta::UI
