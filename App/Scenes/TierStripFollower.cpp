/*
 * Works in two steps late in every frame: scroll to a newly chosen card, then ease a strip at rest
 * onto a whole-card offset. A drag or a fast glide suspends only the second step.
 */
#include "App/Scenes/TierStripFollower.h"

#include <algorithm>
#include <cmath>

#include "App/Scenes/MainMenu.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"

namespace Orvanta::App {

void TierStripFollower::LateUpdate() {
    const UI::MissionTierOption* chosen = selector ? selector->SelectedOption() : nullptr;
    // Scrolling only when the selection changes leaves the player free to drag the strip away from
    // the chosen card afterwards.
    if (chosen != _shown.Get()) {
        _shown = const_cast<UI::MissionTierOption*>(chosen);
        if (chosen) MainMenu::ScrollIntoView(chosen->gameObject());
    }
    Settle();
}

void TierStripFollower::Settle() {
    Engine::ScrollRect* scroll = strip.Get();
    Engine::GameObject* content = scroll ? scroll->content.Get() : nullptr;
    Engine::RectTransform* rect = content ? content->rectTransform() : nullptr;
    if (!rect || cardPitch <= 0.0f || scroll->dragging() || std::fabs(scroll->velocity().x) > settleSpeed) return;
    // Offsets that are whole numbers of cards put a card's edge at the viewport's (the selection's
    // scroll keeps to them too); the strip's last one is its end.
    const float offset = -rect->anchoredPosition().x;
    const float viewport = scroll->viewport ? scroll->viewport->rectTransform()->rect().width : 0.0f;
    const float end = std::max(0.0f, rect->rect().width - viewport);
    // With a pitch of 300 and an end of 800, offset 430 rounds to card 1 and goes to 300, while
    // offset 790 rounds to 900 and is clamped to 800.
    const float target = std::clamp(std::round(offset / cardPitch) * cardPitch, 0.0f, end);
    if (std::fabs(target - offset) < 0.01f) return;
    scroll->StopMovement();
    // The share of the gap closed depends on elapsed time, not on the frame count: with 0.12 s, a
    // frame of 1/60 s closes about 13 % of it. The curve never quite arrives, so the last half
    // unit is jumped.
    const float step = 1.0f - std::exp(-Engine::Time::unscaledDeltaTime() / settleSeconds);
    const float next = std::fabs(target - offset) < 0.5f ? target : offset + (target - offset) * step;
    rect->SetAnchoredPosition({-next, rect->anchoredPosition().y});
}

}  // namespace Orvanta::App
