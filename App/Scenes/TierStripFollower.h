#pragma once
// TierStripFollower: keeps the chosen tier's card in sight on the main menu's tier strip; the
// preselection may pick a card beyond the strip's edge. It sits on the strip's scroll view.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Orvanta::UI {
class MissionTierOption;
class MissionTierSelector;
}  // namespace Orvanta::UI

namespace Orvanta::App {

class TierStripFollower : public Engine::Component {
public:
    Engine::Ref<UI::MissionTierSelector> selector;

    void LateUpdate() override;

private:
    Engine::Ref<UI::MissionTierOption> _shown;
};

}  // namespace Orvanta::App
