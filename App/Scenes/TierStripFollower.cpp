#include "App/Scenes/TierStripFollower.h"

#include "App/Scenes/MainMenu.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"

namespace Orvanta::App {

void TierStripFollower::LateUpdate() {
    const UI::MissionTierOption* chosen = selector ? selector->SelectedOption() : nullptr;
    if (chosen == _shown.Get()) return;
    _shown = const_cast<UI::MissionTierOption*>(chosen);
    if (chosen) MainMenu::ScrollIntoView(chosen->gameObject());
}

}  // namespace Orvanta::App
