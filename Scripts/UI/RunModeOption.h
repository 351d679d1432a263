#pragma once
// RunModeOption: the main menu's button for one special run mode. Shown, and pressable, only
// while its mode is unlocked; its picture tells whether the mode is chosen. Needs an image on
// its own object.

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Scripts/Core/RunMode.h"

namespace Engine {
class Button;
class Image;
class Sprite;
}  // namespace Engine

namespace Orvanta::UI {

class RunModeOption : public Engine::Component {
public:
    Core::RunMode mode = Core::RunMode::GhostProtocol;
    std::shared_ptr<Engine::Sprite> inactiveSprite;
    std::shared_ptr<Engine::Sprite> activeSprite;

    bool IsAvailable() const { return _isAvailable; }
    bool IsSelected() const { return _isSelected; }

    // Re-reads whether the mode is unlocked: shown and interactable exactly then.
    void Refresh();
    void SetSelected(bool selected);

    void Awake() override;

private:
    void ApplyVisual();

    bool _isAvailable = false;
    bool _isSelected = false;
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<Engine::Button> _button;
};

}  // namespace Orvanta::UI
