#pragma once
// RunModeSelector: lets the player play the next run in a special mode instead of Standard.
//
// Two toggle buttons (ghost protocol, hot job), each shown only once its mode is unlocked, and a
// label naming the chosen mode. Pressing a button chooses its mode, pressing it again returns to
// Standard; the two exclude each other. The choice lasts across runs and tabs and falls back to
// Standard only when its mode stops being unlocked. Nothing is persisted.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Render/Color.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/RunMode.h"

namespace Engine {
class Text;
}
namespace Orvanta::Core {
struct SkillTreeNodeData;
}

namespace Orvanta::UI {

class RunModeOption;

class RunModeSelector : public Engine::Component {
public:
    static constexpr const char* StandardText = "Standard Mode";
    static constexpr const char* GhostText = "Ghost Protocol Active";
    static constexpr const char* HotText = "Hot Job Active";

    Engine::Ref<RunModeOption> _ghostOption;  // empty: the first ghost-protocol option below
    Engine::Ref<RunModeOption> _hotOption;    // empty: the first hot-job option below
    Engine::Ref<Engine::Text> _modeLabel;
    Engine::Color _standardLabelColor{0.55f, 0.55f, 0.55f, 1.0f};
    Engine::Color _ghostLabelColor{0.35f, 0.85f, 0.45f, 1.0f};
    Engine::Color _hotLabelColor{0.95f, 0.35f, 0.3f, 1.0f};

    Core::RunMode SelectedMode() const { return _selectedMode; }

    void OnGhostProtocolPressed() { HandleModePressed(Core::RunMode::GhostProtocol); }
    void OnHotJobPressed() { HandleModePressed(Core::RunMode::HotJob); }
    // Re-reads which modes are unlocked; a chosen mode that no longer is falls back to Standard.
    void Refresh();
    // The given mode when it is special and unlocked, else Standard.
    void SetSelectedMode(Core::RunMode mode);

    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void CacheOptions();
    void HandleModePressed(Core::RunMode mode);
    void HighlightSelection();
    void UpdateModeLabel();
    void OnStateChanged(Core::GameState state);
    void OnNodeUnlocked(const Core::SkillTreeNodeData&) { Refresh(); }

    Core::RunMode _selectedMode = Core::RunMode::Standard;
    std::vector<Engine::Ref<RunModeOption>> _options;  // the options that are set, ghost first
    bool _initialized = false;
    Engine::Subscription _nodeUnlocked;
    Engine::Subscription _stateChanged;
};

}  // namespace Orvanta::UI
