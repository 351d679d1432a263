#pragma once
// TierStripFollower: keeps the chosen tier's card in sight on the main menu's tier strip (the
// preselection may pick a card beyond the strip's edge), and lets a strip that a drag left
// between two cards settle at the nearer card's edge, so that no card stands cut at the edge.
// It sits on the strip's scroll view.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/ScrollRect.h"

namespace Orvanta::UI {
class MissionTierOption;
class MissionTierSelector;
}  // namespace Orvanta::UI

namespace Orvanta::App {

class TierStripFollower : public Engine::Component {
public:
    Engine::Ref<UI::MissionTierSelector> selector;
    Engine::Ref<Engine::ScrollRect> strip;
    float cardPitch = 0.0f;       // a card's width and the gap after it; 0: no settling
    float settleSpeed = 60.0f;    // canvas units per second below which a glide counts as over
    float settleSeconds = 0.12f;  // time constant of the settling glide

    void LateUpdate() override;

private:
    void Settle();

    Engine::Ref<UI::MissionTierOption> _shown;
};

}  // namespace Orvanta::App
