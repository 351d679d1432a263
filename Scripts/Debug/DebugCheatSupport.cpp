#include "Scripts/Debug/DebugCheatSupport.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Device/Application.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/DailyJobService.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Debug/DemoRunCheats.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/RunModeSelector.h"
#include "Scripts/UI/SkillTreeView.h"

namespace Orvanta::Debugging {

void DebugCheatSupport::RefreshDependentUI() {
    if (!Engine::Application::isPlaying()) return;
    // NOTE: order matters: the perks first, since a perk sets the number of job slots, and
    // both before any screen redraws.
    if (auto* perks = Core::PerkService::Instance()) perks->Recompute();
    if (auto* jobs = Core::DailyJobService::Instance()) jobs->RefreshAfterPerkChange();
    // NOTE: the cheats change the profile without the unlock event, so every tree redraws here.
    for (UI::SkillTreeView* view : Engine::FindObjectsByType<UI::SkillTreeView>(Engine::FindObjectsInactive::Include))
        view->RefreshAll();
    // A selector out of sight refreshes when it is shown again.
    for (auto* tiers : Engine::FindObjectsByType<UI::MissionTierSelector>()) tiers->Refresh();
    for (auto* modes : Engine::FindObjectsByType<UI::RunModeSelector>()) modes->Refresh();
}

void DebugCheatSupport::AddGold(int amount) {
    if (auto* profile = Core::PlayerProfileService::Instance()) profile->Debug_AddGold(amount);
    RefreshDependentUI();
}

void DebugCheatSupport::ResetProfile() {
    if (auto* profile = Core::PlayerProfileService::Instance()) profile->Debug_ResetProfile();
    RefreshDependentUI();
}

void DebugCheatSupport::UnlockAllSkillNodes() {
    if (auto* profile = Core::PlayerProfileService::Instance()) {
        const auto* tree = Core::SkillTreeService::Instance();
        profile->Debug_UnlockAllSkillNodes(tree ? tree->Definition() : nullptr);
    }
    RefreshDependentUI();
}

void DebugCheatSupport::ToggleDemoRun() {
    DemoRunCheats::SetIsVisible(!DemoRunCheats::IsVisible());
    RefreshDependentUI();
}

std::string DebugCheatSupport::BalanceText() {
    const auto* profile = Core::PlayerProfileService::Instance();
    return profile ? Engine::Format("{0:N0} G", profile->Balance()) : "—";
}

std::string DebugCheatSupport::DemoRunToggleText() {
    return DemoRunCheats::IsVisible() ? "Demo Run: ON (tap to hide)" : "Demo Run: OFF (tap to show)";
}

}  // namespace Orvanta::Debugging
