/*
 * Shows one line of text at a time through a label and a canvas group whose alpha hides or reveals
 * it. Event handlers and Post all end in Show, which restarts a single routine that waits, fades
 * and clears the text. Awake must claim the shared instance slot first, because Start and Show do
 * nothing on a component that does not hold it.
 */
#include "Scripts/UI/OutcomeNotice.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"

namespace Orvanta::UI {

void OutcomeNotice::Post(const std::string& text) {
    if (OutcomeNotice* notice = Instance()) notice->Show(text);
}

void OutcomeNotice::Awake() {
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::Component)) return;
    SetVisible(0.0f);
}

void OutcomeNotice::Start() {
    if (!s_instance.IsLive(this)) return;
    if (auto* hub = Core::GameManager::Instance())
        _routeFailed = hub->OnRouteFailed.Subscribe(this, &OutcomeNotice::OnRouteFailed);
    if (auto* police = Core::PolicePresenceService::Instance())
        _runForcedEnd = police->OnRunForcedEnd.Subscribe(this, &OutcomeNotice::OnRunForcedEnd);
}

void OutcomeNotice::OnDestroy() { s_instance.Release(this); }

void OutcomeNotice::OnRouteFailed(const std::string& reason) { Show(reason); }

void OutcomeNotice::OnRunForcedEnd() { Show(CaughtText); }

void OutcomeNotice::Show(const std::string& text) {
    if (!s_instance.IsLive(this)) return;
    _shown = text;
    if (Engine::Text* line = label.Get()) line->SetText(text);
    // Two routines running together would both write the alpha, and the older one would clear the
    // newer text when it ended.
    if (_showing.IsValid()) StopRoutine(_showing);
    SetVisible(1.0f);
    _showing = StartRoutine(ShowThenFade());
}

void OutcomeNotice::SetVisible(float alpha) {
    if (Engine::CanvasGroup* g = group.Get()) {
        g->SetAlpha(alpha);
        g->SetBlocksRaycasts(false);
        g->SetInteractable(false);
    }
}

Engine::Routine OutcomeNotice::ShowThenFade() {
    co_await Engine::WaitForSecondsRealtime(visibleSeconds);
    // With a 0.4 s fade, 0.1 s elapsed gives an alpha of 0.75. A fade of zero skips the loop, so
    // the division never sees a zero.
    for (float elapsed = 0.0f; elapsed < fadeSeconds; elapsed += Engine::Time::unscaledDeltaTime()) {
        SetVisible(1.0f - std::clamp(elapsed / fadeSeconds, 0.0f, 1.0f));
        co_await Engine::NextFrame();
    }
    SetVisible(0.0f);
    _shown.clear();
    _showing = {};
}

}  // namespace Orvanta::UI
