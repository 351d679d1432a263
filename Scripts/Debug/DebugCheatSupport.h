#pragma once
// DebugCheatSupport: the developer cheats — gold, a profile reset, every skill node, the
// demo-run switch — done through the services' public operations, each followed by bringing
// everything that depends on the profile up to date. Every service is reached through its
// Instance and skipped when absent. The cheat panel and the headless run's --unlock-all use it.

#include <string>

namespace Orvanta::Debugging {

class DebugCheatSupport {
public:
    // Recomputes the perks, then re-synchronises the daily-job slots (a perk sets their number),
    // then redraws every skill-tree view.
    static void RefreshDependentUI();

    static void AddGold(int amount);
    static void ResetProfile();
    static void UnlockAllSkillNodes();  // without the skill tree nothing is unlocked
    static void ToggleDemoRun();

    // The cheat panel's texts: "12,500 G" (current culture), "—" without a profile.
    static std::string BalanceText();
    static std::string DemoRunToggleText();
};

}  // namespace Orvanta::Debugging
