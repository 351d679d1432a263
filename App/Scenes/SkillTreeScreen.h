#pragma once
// SkillTreeScreen: builds the skill-tree tab of the main menu into its panel — the tree in a
// vertical scroll view, one node view per node copied from the node template (a prefab), the
// connector lines between them, and the node sheet over the screen — and wires them to
// SkillTreeView, SkillTreeBottomSheet and SkillTreeTabController.
//
// Layout: one row per mission tier from QuickJob at the top down to ShadowHunt, the main column
// in the middle and the branches beside it (Fixer, DailyMeta and Vault to the left; Hacker,
// Special and Police to the right). A line joins each node to each node it needs; a node that
// needs only its row's main node is joined to that one. Sizes are in the menu canvas's units
// (two pixels at the reference 1080 x 2400).

namespace Engine {
class Button;
class GameObject;
class ScrollRect;
}  // namespace Engine
namespace Orvanta::Core {
class SkillTreeDefinition;
}
namespace Orvanta::UI {
class SkillTreeBottomSheet;
class SkillTreeTabController;
class SkillTreeView;
}  // namespace Orvanta::UI

namespace Orvanta::App {

struct SkillTreeScreen {
    UI::SkillTreeView* view = nullptr;  // its node views are the nodes a finger taps
    UI::SkillTreeTabController* tab = nullptr;
    Engine::ScrollRect* scroll = nullptr;  // the tree's vertical scroll view
    UI::SkillTreeBottomSheet* sheet = nullptr;
    Engine::Button* unlock = nullptr;  // the node sheet's
    Engine::Button* close = nullptr;   // the node sheet's
};

// Fills `panel` (a canvas object the tab framework sizes) and puts the tab's controller on it.
// The node sheet's dim covers `sheetLayer` (the whole screen in the menu, so that nothing but the
// sheet takes a touch while it is up) and its panel rises from that layer's lower edge; without
// a layer the sheet covers the tab's panel only.
SkillTreeScreen BuildSkillTreeScreen(Engine::GameObject& panel, const Core::SkillTreeDefinition* definition,
                                     Engine::GameObject* sheetLayer = nullptr);

}  // namespace Orvanta::App
