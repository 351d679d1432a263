/*
 * Several triggers lead into Refresh, which first updates the demo card's visibility and the lock
 * states and then chooses a card afresh, so a player's earlier pick lasts only until the next
 * refresh. The choice is stored as an index into options and pushed out to the cards through
 * SetSelected. Because an index depends on the order of the list, Start sorts before it subscribes
 * and makes its own first refresh.
 */
#include "Scripts/UI/MissionTierSelector.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Debug/DemoRunCheats.h"
#include "Scripts/UI/MissionTierOption.h"

namespace Orvanta::UI {

namespace {

// Without a skill tree every tier counts as open.
bool IsOpen(Core::MissionTier tier) {
    const Core::SkillTreeService* tree = Core::SkillTreeService::Instance();
    return !tree || tree->IsMissionTierUnlocked(tier);
}

// Whether the object and every parent are active. NOTE: read from the flags themselves, because
// while a parent is being activated its children's hierarchy state is updated only after the
// parent's own callbacks, and the play tab refreshes from its OnEnable.
bool IsShownInHierarchy(const Engine::GameObject& object) {
    for (const Engine::GameObject* o = &object; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

}  // namespace

// Null both when nothing is selected and when the chosen entry's card no longer exists, so callers
// must check the result.
MissionTierOption* MissionTierSelector::SelectedOption() const {
    if (_selectedIndex < 0 || _selectedIndex >= static_cast<int>(options.size())) return nullptr;
    return options[static_cast<size_t>(_selectedIndex)].Get();
}

std::optional<Core::MissionTier> MissionTierSelector::SelectedTier() const {
    if (const MissionTierOption* option = SelectedOption()) return option->tier;
    return std::nullopt;
}

void MissionTierSelector::Awake() {
    if (options.empty()) CollectOptions();
    ApplyDemoRunVisibility();
}

void MissionTierSelector::Start() {
    if (options.empty()) CollectOptions();
    if (options.empty()) {
        Engine::Log::Error("[MissionTierSelector] No MissionTierOption components found on '" + name() + "'.");
        return;
    }
    // Ascending by tier, with empty entries last. The sort is stable, so cards of equal tier keep
    // their earlier order, which decides the tie in SelectHighestUnlockedTier.
    std::ranges::stable_sort(options, {}, [](const Engine::Ref<MissionTierOption>& o) {
        return o ? static_cast<int>(o->tier) : std::numeric_limits<int>::max();
    });
    // The first OnEnable comes before Start; this flag keeps it from refreshing a list that is not
    // yet sorted.
    _initialized = true;
    // Both services are optional: without one, its trigger is left out and the others still work.
    if (auto* tree = Core::SkillTreeService::Instance())
        _nodeUnlocked = tree->OnNodeUnlocked.Subscribe(this, &MissionTierSelector::OnNodeUnlocked);
    if (auto* hub = Core::GameManager::Instance())
        _stateChanged = hub->OnStateChanged.Subscribe(this, &MissionTierSelector::OnStateChanged);
    _demoRunChanged = Debugging::DemoRunCheats::OnChanged.Subscribe(this, &MissionTierSelector::Refresh);
    Refresh();
}

void MissionTierSelector::OnEnable() {
    if (_initialized) Refresh();
}

void MissionTierSelector::OnStateChanged(Core::GameState state) {
    if (state == Core::GameState::MainMenu) Refresh();
}

void MissionTierSelector::CollectOptions() {
    for (MissionTierOption* option : GetComponentsInChildren<MissionTierOption>(true)) options.emplace_back(option);
}

// Touches only cards of the demo tier; the active state of the others is left alone.
void MissionTierSelector::ApplyDemoRunVisibility() {
    const bool visible = Debugging::DemoRunCheats::IsVisible();
    for (const auto& option : options)
        if (option && option->tier == Core::MissionTier::DemoRun) option->gameObject().SetActive(visible);
}

void MissionTierSelector::RefreshAllOptions() {
    ApplyDemoRunVisibility();
    for (const auto& option : options)
        if (option) option->RefreshLockState();
}

// The order matters: the selection skips hidden cards, so the demo card must be switched on or off
// first.
void MissionTierSelector::Refresh() {
    RefreshAllOptions();
    SelectHighestUnlockedTier();
}

// Takes the highest tier among cards that are present, shown and open. With tiers 0, 1 and 2 where
// 2 is closed, best moves from -1 to 0, then to 1, and stays there.
void MissionTierSelector::SelectHighestUnlockedTier() {
    int best = -1;
    for (size_t i = 0; i < options.size(); ++i) {
        const MissionTierOption* option = options[i].Get();
        if (!option || !IsShownInHierarchy(option->gameObject()) || !IsOpen(option->tier)) continue;
        // Strictly higher only: of two cards of one tier the earlier stays.
        if (best < 0 || option->tier > options[static_cast<size_t>(best)]->tier) best = static_cast<int>(i);
    }
    // If no card qualifies, the first entry is selected even though it may be locked or hidden, so
    // a non-empty list ends with a selection.
    if (best < 0 && !options.empty()) best = 0;
    if (best >= 0) SelectOption(best);
}

// Does not look at the lock; only HandleOptionTapped refuses closed tiers. Each card is told its
// state, so the previous one loses its glow in the same pass.
void MissionTierSelector::SelectOption(int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    _selectedIndex = index;
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i]) options[i]->SetSelected(static_cast<int>(i) == index);
}

void MissionTierSelector::SelectOption(const MissionTierOption& option) {
    if (const int index = IndexOf(option); index >= 0) SelectOption(index);
}

void MissionTierSelector::HandleOptionTapped(const MissionTierOption& option) {
    const int index = IndexOf(option);
    // Asks the skill tree directly instead of the card's stored lock state, which is only as
    // recent as its last refresh.
    if (index < 0 || !IsOpen(option.tier)) return;
    SelectOption(index);
}

int MissionTierSelector::IndexOf(const MissionTierOption& option) const {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].Get() == &option) return static_cast<int>(i);
    return -1;
}

}  // namespace Orvanta::UI
