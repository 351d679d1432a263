#pragma once
// MissionTierOption: one tier card of the main menu. It shows its locked picture while the skill
// tree keeps its tier closed, glows while selected, and passes a tap on it to the nearest
// MissionTierSelector on its object or above it. Needs an image on its own object.

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/EventInterfaces.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/UI/TierLockState.h"

namespace Engine {
class Image;
class Sprite;
}  // namespace Engine

namespace Orvanta::UI {

class UIGlowBorderFx;

class MissionTierOption : public Engine::Component, public Engine::IPointerClickHandler {
public:
    Core::MissionTier tier = Core::MissionTier::VaultRun;
    std::shared_ptr<Engine::Sprite> normalSprite;
    std::shared_ptr<Engine::Sprite> lockedSprite;

    TierLockState LockState() const { return _lockState; }
    bool IsSelected() const { return _isSelected; }

    void RefreshLockState();
    void SetSelected(bool selected);

    void Awake() override;
    void OnEnable() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

private:
    void ShowGlow();

    TierLockState _lockState = TierLockState::Unlocked;
    bool _isSelected = false;
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<UIGlowBorderFx> _fx;
};

}  // namespace Orvanta::UI
