#pragma once
// MissionTierSelector: the main menu's tier cards and which one is chosen for the next run.
//
// After every refresh it preselects the highest open tier among the cards on screen; a card
// whose tier the skill tree keeps closed cannot be picked. The demo tier's card is on screen only
// while the developer's demo-run switch is on. Refreshes come when the play tab is shown, when it
// is enabled, on the return to the main menu, after any skill node is bought and when the demo
// switch changes. Nothing is persisted.
//
// NOTE: it starts after the components of default order, so on the return to the main menu the
// menu's layout has been reset (MainMenuController subscribed first) before it looks at which
// cards are on screen.

#include <optional>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/MissionTier.h"

namespace Orvanta::Core {
struct SkillTreeNodeData;
}

namespace Orvanta::UI {

class MissionTierOption;

class MissionTierSelector : public Engine::Component {
public:
    static constexpr int ExecutionOrder = 50;

    std::vector<Engine::Ref<MissionTierOption>> options;  // empty: every option below, in hierarchy order

    int SelectedIndex() const { return _selectedIndex; }  // -1: nothing selected
    MissionTierOption* SelectedOption() const;
    std::optional<Core::MissionTier> SelectedTier() const;

    // Refreshes every option and preselects the highest open tier.
    void Refresh();
    void SelectOption(int index);  // ignored outside 0 .. options-1
    void SelectOption(const MissionTierOption& option);
    // A player's tap: a card whose tier is closed changes nothing.
    void HandleOptionTapped(const MissionTierOption& option);

    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void CollectOptions();
    void ApplyDemoRunVisibility();
    void RefreshAllOptions();
    void SelectHighestUnlockedTier();
    int IndexOf(const MissionTierOption& option) const;
    void OnStateChanged(Core::GameState state);
    void OnNodeUnlocked(const Core::SkillTreeNodeData&) { Refresh(); }

    int _selectedIndex = -1;
    bool _initialized = false;
    Engine::Subscription _nodeUnlocked;
    Engine::Subscription _stateChanged;
    Engine::Subscription _demoRunChanged;
};

}  // namespace Orvanta::UI
