#pragma once
// PlayTabController: the play tab's panel. Whenever it is shown it refreshes the tier selector
// (which preselects the highest open tier) and the run-mode selector, so that skill nodes bought
// in another tab show at once.

#include "Engine/Core/Object.h"
#include "Scripts/UI/TabController.h"

namespace Orvanta::UI {

class MissionTierSelector;
class RunModeSelector;

class PlayTabController : public TabController {
public:
    float _cardHeight = 405.0f;
    Engine::Ref<MissionTierSelector> _tierSelector;  // empty: the first one in the scene
    Engine::Ref<RunModeSelector> _runModeSelector;   // empty: the first one in the scene

    float CardHeight() const override { return _cardHeight; }
    void OnEnable() override;
};

}  // namespace Orvanta::UI
