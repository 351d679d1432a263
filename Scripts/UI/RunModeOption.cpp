/*
 * Ties one menu button to a run mode: Refresh matches its visibility to the unlock rules, and
 * SetSelected swaps its sprite.
 */
#include "Scripts/UI/RunModeOption.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Scripts/Core/RunModeRules.h"

namespace Orvanta::UI {

void RunModeOption::Awake() {
    _image = GetComponent<Engine::Image>();
    _button = GetComponent<Engine::Button>();
}

void RunModeOption::Refresh() {
    _isAvailable = Core::RunModeRules::IsUnlocked(mode);
    gameObject().SetActive(_isAvailable);
    if (_button) _button->SetInteractable(_isAvailable);
    // A locked option only drops its selection; its object was just deactivated, so the sprite can
    // wait until a Refresh finds it unlocked.
    if (_isAvailable)
        ApplyVisual();
    else
        _isSelected = false;
}

void RunModeOption::SetSelected(bool selected) {
    _isSelected = selected;
    ApplyVisual();
}

void RunModeOption::ApplyVisual() {
    if (!_image) return;
    const std::shared_ptr<Engine::Sprite>& sprite = _isSelected ? activeSprite : inactiveSprite;
    if (sprite) _image->SetSprite(sprite);
}

}  // namespace Orvanta::UI
