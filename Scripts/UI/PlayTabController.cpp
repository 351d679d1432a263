/*
 * On enable it looks up any selector that is not assigned, keeps it for later, and refreshes the
 * tiers before the run modes; a selector that cannot be found is skipped.
 */
#include "Scripts/UI/PlayTabController.h"

#include "Engine/Core/GameObject.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/RunModeSelector.h"

namespace Orvanta::UI {

void PlayTabController::OnEnable() {
    if (!_tierSelector) _tierSelector = Engine::FindFirstObjectByType<MissionTierSelector>();
    if (!_runModeSelector) _runModeSelector = Engine::FindFirstObjectByType<RunModeSelector>();
    if (_tierSelector) _tierSelector->Refresh();
    if (_runModeSelector) _runModeSelector->Refresh();
}

}  // namespace Orvanta::UI
