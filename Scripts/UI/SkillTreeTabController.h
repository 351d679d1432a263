#pragma once
// SkillTreeTabController: the skill-tree tab of the main menu's card. It hosts the tree in a
// scroll view and, each time the tab is shown, scrolls it to the top, horizontally centred.

#include "Engine/Core/Object.h"
#include "Scripts/UI/TabController.h"

namespace Engine {
class ScrollRect;
}

namespace Orvanta::UI {

class SkillTreeTabController : public TabController {
public:
    // Editor-set fields.
    float _cardHeight = 780.0f;
    Engine::Ref<Engine::ScrollRect> _scrollRect;  // unset: the first one among the panel's children

    float CardHeight() const override { return _cardHeight; }

    void Awake() override;
    void OnEnable() override;
};

}  // namespace Orvanta::UI
