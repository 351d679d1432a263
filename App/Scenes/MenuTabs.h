#pragma once
// MenuTabs: the main menu's missions and statistics panels, and the disclaimer over the menu.
//
// The menu builder makes the panels' objects (one per tab, filling the card's content area) and
// hands each to its builder here, which puts the tab's controller on the panel itself (where the
// content slider looks for it) and lays its content out inside. The disclaimer has its own
// canvas, drawn above every other.

namespace Engine {
class GameObject;
}

namespace Orvanta::UI {
class DisclaimerController;
class TabBarController;
class MissionsTabController;
class StatsTabController;
}  // namespace Orvanta::UI

namespace Orvanta::App {

// The dot goes on the tab bar's item of this panel's tab (none when no bar shows the panel).
UI::MissionsTabController& BuildMissionsTab(Engine::GameObject& panel);
UI::StatsTabController& BuildStatsTab(Engine::GameObject& panel);
UI::DisclaimerController& BuildDisclaimer();

// The tab bar showing `panel` and the index of its tab there; the bars and sliders of a scene pair
// their items and panels by index. {null, -1} when no bar shows the panel.
struct TabOfPanel {
    UI::TabBarController* bar = nullptr;
    int index = -1;
};
TabOfPanel FindTabOf(const Engine::GameObject& panel);

// The names the headless driver and the tests find things by.
inline constexpr const char* DisclaimerConfirmName = "UnderstoodButton";
inline constexpr const char* ClaimButtonName = "ClaimButton";

}  // namespace Orvanta::App
