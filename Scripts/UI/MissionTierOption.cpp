/*
 * Lock state and selection are kept apart: RefreshLockState derives the first from the skill tree
 * and chooses the sprite, SetSelected stores the second, and both end in ShowGlow, which hands the
 * stored selection to the glow effect. A tap alters nothing in the card itself; the selector
 * decides on it and answers through SetSelected.
 */
#include "Scripts/UI/MissionTierOption.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Image.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::UI {

void MissionTierOption::Awake() {
    _image = GetComponent<Engine::Image>();
    _fx = GetComponent<UIGlowBorderFx>();
    if (!_fx) {
        Engine::Log::Warning(Engine::FormatInvariant(
            "[MissionTierOption] '{0}' ({1}): no UIGlowBorderFx found — selection glow disabled.", name(),
            Core::ToString(tier)));
    }
    if (!normalSprite)
        Engine::Log::Warning(Engine::FormatInvariant(
            "[MissionTierOption] '{0}' ({1}): normalSprite not set in Inspector.", name(), Core::ToString(tier)));
}

// The selection may change while the card is inactive, so the glow is set again from the stored
// flag.
void MissionTierOption::OnEnable() { ShowGlow(); }

void MissionTierOption::RefreshLockState() {
    const Core::SkillTreeService* tree = Core::SkillTreeService::Instance();
    _lockState = tree && !tree->IsMissionTierUnlocked(tier) ? TierLockState::Locked : TierLockState::Unlocked;
    // The selector also refreshes inactive cards, so this can run before Awake has found the
    // image.
    if (!_image) _image = GetComponent<Engine::Image>();
    // A locked card without a lockedSprite keeps normalSprite.
    if (_image) _image->SetSprite(_lockState == TierLockState::Locked && lockedSprite ? lockedSprite : normalSprite);
    ShowGlow();
}

void MissionTierOption::SetSelected(bool selected) {
    _isSelected = selected;
    ShowGlow();
}

void MissionTierOption::ShowGlow() {
    if (_fx) _fx->SetVisible(_isSelected);
}

void MissionTierOption::OnPointerClick(Engine::PointerEventData&) {
    if (auto* selector = GetComponentInParent<MissionTierSelector>()) selector->HandleOptionTapped(*this);
}

}  // namespace Orvanta::UI
