/*
 * Holds the chosen run mode and keeps the option buttons and the label in step with it. Refresh
 * runs at start, on re-enabling, on a return to the main menu and when a skill node is unlocked;
 * it updates the options first, then checks the choice, then redraws. Presses and SetSelectedMode
 * change the choice and repeat only the redraw.
 */
#include "Scripts/UI/RunModeSelector.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/UI/RunModeOption.h"

namespace Orvanta::UI {

void RunModeSelector::Awake() { CacheOptions(); }

void RunModeSelector::Start() {
    _initialized = true;
    if (auto* tree = Core::SkillTreeService::Instance())
        _nodeUnlocked = tree->OnNodeUnlocked.Subscribe(this, &RunModeSelector::OnNodeUnlocked);
    if (auto* hub = Core::GameManager::Instance())
        _stateChanged = hub->OnStateChanged.Subscribe(this, &RunModeSelector::OnStateChanged);
    Refresh();
}

void RunModeSelector::OnEnable() {
    // Until Start has set the flag this does nothing, leaving the first refresh to Start.
    if (_initialized) Refresh();
}

void RunModeSelector::OnStateChanged(Core::GameState state) {
    if (state == Core::GameState::MainMenu) Refresh();
}

void RunModeSelector::CacheOptions() {
    // Options already set are kept; the search fills only the empty ones, taking the first child
    // whose mode matches.
    if (!_ghostOption || !_hotOption) {
        for (RunModeOption* option : GetComponentsInChildren<RunModeOption>(true)) {
            if (!_ghostOption && option->mode == Core::RunMode::GhostProtocol) _ghostOption = option;
            if (!_hotOption && option->mode == Core::RunMode::HotJob) _hotOption = option;
        }
    }
    _options.clear();
    if (_ghostOption) _options.push_back(_ghostOption);
    if (_hotOption) _options.push_back(_hotOption);
}

void RunModeSelector::Refresh() {
    CacheOptions();
    if (_options.empty()) return;
    for (const auto& option : _options) option->Refresh();
    // Must precede the highlight and the label, which both read the selected mode.
    if (!Core::RunModeRules::IsUnlocked(_selectedMode)) _selectedMode = Core::RunMode::Standard;
    HighlightSelection();
    UpdateModeLabel();
}

void RunModeSelector::SetSelectedMode(Core::RunMode mode) {
    _selectedMode =
        mode != Core::RunMode::Standard && Core::RunModeRules::IsUnlocked(mode) ? mode : Core::RunMode::Standard;
    HighlightSelection();
    UpdateModeLabel();
}

void RunModeSelector::HandleModePressed(Core::RunMode mode) {
    // Any mode other than ghost protocol maps to the hot-job option, so callers must pass one of
    // the two special modes.
    const Engine::Ref<RunModeOption>& option = mode == Core::RunMode::GhostProtocol ? _ghostOption : _hotOption;
    if (!option || !option->IsAvailable()) return;
    // With hot job chosen, pressing hot job gives Standard, while pressing ghost protocol replaces
    // it directly.
    _selectedMode = _selectedMode == mode ? Core::RunMode::Standard : mode;
    HighlightSelection();
    UpdateModeLabel();
}

void RunModeSelector::HighlightSelection() {
    // Locked options are skipped because their own Refresh has already cleared their selection.
    for (const auto& option : _options)
        if (option && option->IsAvailable()) option->SetSelected(option->mode == _selectedMode);
}

void RunModeSelector::UpdateModeLabel() {
    if (!_modeLabel) return;
    const bool anyUnlocked = Core::RunModeRules::IsUnlocked(Core::RunMode::GhostProtocol) ||
                             Core::RunModeRules::IsUnlocked(Core::RunMode::HotJob);
    _modeLabel->gameObject().SetActive(anyUnlocked);
    if (!anyUnlocked) return;
    switch (_selectedMode) {
        case Core::RunMode::HotJob:
            _modeLabel->SetText(HotText);
            _modeLabel->SetColor(_hotLabelColor);
            break;
        case Core::RunMode::GhostProtocol:
            _modeLabel->SetText(GhostText);
            _modeLabel->SetColor(_ghostLabelColor);
            break;
        case Core::RunMode::Standard:
            _modeLabel->SetText(StandardText);
            _modeLabel->SetColor(_standardLabelColor);
            break;
    }
}

}  // namespace Orvanta::UI
