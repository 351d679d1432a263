#pragma once
// GoldCheatPanelController: the developer overlay's cheat panel — gold, a profile reset, every
// skill node, the demo-run switch — each through the cheats' public operations, which bring
// every dependent service and screen up to date. While shown, the balance label follows every
// change of the balance.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"

namespace Engine {
class Button;
class GameObject;
class Text;
}  // namespace Engine

namespace Orvanta::UI {

class GoldCheatPanelController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> _goldCheatPanelRoot;
    Engine::Ref<Engine::Text> _balanceLabel;
    Engine::Ref<Engine::Button> _add1kButton;
    Engine::Ref<Engine::Button> _add10kButton;
    Engine::Ref<Engine::Button> _add50kButton;
    Engine::Ref<Engine::Button> _resetButton;
    Engine::Ref<Engine::Button> _unlockAllButton;
    Engine::Ref<Engine::Button> _demoRunToggleButton;
    Engine::Ref<Engine::Text> _demoRunToggleLabel;
    Engine::Ref<Engine::Button> _backButton;
    Engine::Ref<Engine::Button> _closeButton;

    void Awake() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    bool IsShown() const { return _shown; }

private:
    void Add1k();
    void Add10k();
    void Add50k();
    void ResetProfile();
    void UnlockAll();
    void ToggleDemoRun();
    void Back();
    void CloseOverlay();
    void RedrawBalance();
    void RedrawToggle();
    void Wire(bool add);

    bool _shown = false;
    Engine::Subscription _balanceChanged;
};

}  // namespace Orvanta::UI
