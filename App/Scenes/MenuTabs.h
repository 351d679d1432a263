#pragma once
// MenuTabs: the main menu's missions and statistics panels, and the disclaimer over the menu.
//
// The menu builder makes the panels' objects (one per tab, filling the card's content area) and
// hands each to its builder here, which puts the tab's controller on the panel itself (where the
// content slider looks for it) and lays its content out inside. The disclaimer has its own
// canvas, drawn above every other.

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine

namespace Orvanta::UI {
class DisclaimerController;
class TabBarController;
class MissionsTabController;
class StatsTabController;
}  // namespace Orvanta::UI

namespace Orvanta::App {

// The job cards come and go with the day's jobs: a finger reaches a card's claim button through
// the controller's cards (`ActiveCards`, `ClaimButton`).
struct MissionsTab {
    UI::MissionsTabController* controller = nullptr;
};
struct StatsTab {
    UI::StatsTabController* controller = nullptr;
};
struct DisclaimerScreen {
    UI::DisclaimerController* controller = nullptr;
    Engine::Button* confirm = nullptr;
};

// The dot goes on the tab bar's item of this panel's tab (none when no bar shows the panel).
MissionsTab BuildMissionsTab(Engine::GameObject& panel);
StatsTab BuildStatsTab(Engine::GameObject& panel);
DisclaimerScreen BuildDisclaimer();

// The tab bar showing `panel` and the index of its tab there; the bars and sliders of a scene pair
// their items and panels by index. {null, -1} when no bar shows the panel.
struct TabOfPanel {
    UI::TabBarController* bar = nullptr;
    int index = -1;
};
TabOfPanel FindTabOf(const Engine::GameObject& panel);

}  // namespace Orvanta::App
