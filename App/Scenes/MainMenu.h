#pragma once
// MainMenu: builds the Game scene's main menu: its canvas, the bottom card with the tab bar and
// the four tab panels, the play tab's tier cards, mode toggles and start button, the route
// setup with its generate button, the back button and the gold-balance card, and wires them to
// MainMenuController, MainMenuTransition, the tab framework and the two selectors.
//
// The menu canvas works in units of two pixels at the reference 1080 x 2400 (its scaler's
// reference is 540 x 1200), so the card heights the tabs ask for (405, 505, 780) are a third,
// two fifths and two thirds of the screen. Sprites keep their pixel size (200 sprite pixels per
// unit); font sizes are half of the look's pixel sizes.
//
// The missions, skill tree and statistics panels are returned empty: each tab's own builder fills
// its panel and puts its TabController on the panel's object. A panel spans the card's width
// above the tab bar and is as tall as the card minus the tab bar; its content hangs from its top.

#include <vector>

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine
namespace Orvanta::UI {
class CountdownController;
class MainMenuController;
class MissionTierOption;
class MissionTierSelector;
class RunModeOption;
class RunModeSelector;
class TabBarController;
}  // namespace Orvanta::UI

namespace Orvanta::App {

struct MainMenuScreen {
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* root = nullptr;  // the whole screen; what the menu's transitions fade
    Engine::GameObject* playPanel = nullptr;
    Engine::GameObject* missionsPanel = nullptr;
    Engine::GameObject* skillTreePanel = nullptr;
    Engine::GameObject* statsPanel = nullptr;
    UI::MainMenuController* controller = nullptr;
    UI::TabBarController* tabBar = nullptr;  // its items show the panels above, in that order
    UI::MissionTierSelector* tierSelector = nullptr;
    UI::RunModeSelector* modeSelector = nullptr;
    // The controls a finger touches.
    std::vector<UI::MissionTierOption*> tierCards;  // in the strip's order
    UI::RunModeOption* ghostToggle = nullptr;
    UI::RunModeOption* hotToggle = nullptr;
    Engine::Button* startMission = nullptr;
    Engine::Button* generateRoute = nullptr;  // the route setup's
    Engine::Button* back = nullptr;
};

// `countdown` runs between the menu's close and the run's start; null: the run starts at once.
MainMenuScreen BuildMainMenu(UI::CountdownController* countdown);

namespace MainMenu {

// The tab bar's height inside the card, in menu units.
inline constexpr float TabBarHeight = 64.0f;

// Moves the scroll view that holds `item` so that the item stands wholly inside its viewport.
void ScrollIntoView(const Engine::GameObject& item);

}  // namespace MainMenu
}  // namespace Orvanta::App
