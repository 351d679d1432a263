#pragma once
// SkillTreeScreen: builds the skill-tree tab of the main menu into its panel — the tree in a
// vertical scroll view, one node view per node copied from the node template (a prefab), the
// connector lines between them, and the node sheet over the tab — and wires them to
// SkillTreeView, SkillTreeBottomSheet and SkillTreeTabController.
//
// Layout: one row per mission tier from QuickJob at the top down to ShadowHunt, the main column
// in the middle and the branches beside it (Fixer, DailyMeta and Vault to the left; Hacker,
// Special and Police to the right). A line joins each node to each node it needs; a node that
// needs only its row's main node is joined to that one. Sizes are in the menu canvas's units
// (two pixels at the reference 1080 x 2400).

#include "Engine/Core/GameObject.h"

namespace Orvanta::Core {
class SkillTreeDefinition;
}
namespace Orvanta::UI {
class SkillTreeView;
}

namespace Orvanta::App::SkillTreeScreen {

// Names the headless driver finds the sheet's buttons by.
inline constexpr const char* UnlockButtonName = "UnlockBtn";
inline constexpr const char* CloseButtonName = "CloseBtn";
inline constexpr const char* ScrollViewName = "TreeScroll";

// Fills `panel` (a canvas object the tab framework sizes) and puts the tab's controller on it.
UI::SkillTreeView& Build(Engine::GameObject& panel, const Core::SkillTreeDefinition* definition);

}  // namespace Orvanta::App::SkillTreeScreen
