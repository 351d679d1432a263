/*
 * Looks for a scroll view only when none was set in the editor, and resets its position on every
 * enable; without one, both steps do nothing.
 */
#include "Scripts/UI/SkillTreeTabController.h"

#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/UI/ScrollRect.h"

namespace Orvanta::UI {

void SkillTreeTabController::Awake() {
    if (_scrollRect) return;
    const std::vector<Engine::ScrollRect*> found = gameObject().GetComponentsInChildren<Engine::ScrollRect>(true);
    if (!found.empty()) _scrollRect = found.front();
}

void SkillTreeTabController::OnEnable() {
    // Normalized positions run from 0 to 1 and the vertical one counts from the bottom, so 0.5 is
    // the middle and 1 the top.
    if (_scrollRect) _scrollRect->SetNormalizedPosition({0.5f, 1.0f});
}

}  // namespace Orvanta::UI
