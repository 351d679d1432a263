#pragma once
// ScreenControls: the touchable controls of the Game scene's screens, as their builders return
// them, on one object of the scene. A player's finger — the pilots, the headless driver, the
// picture moments — finds a control here (`ScreenControls::Find()`), never by a name, a path or
// a scan of the scene. The job cards come and go with the day's jobs: they are reached through
// the missions tab's cards (`ActiveCards()`, each with its `ClaimButton()`).

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Engine {
class Button;
class GameObject;
class ScrollRect;
}  // namespace Engine

namespace Orvanta::UI {
class DisclaimerController;
class MissionTierOption;
class MissionTierSelector;
class MissionsTabController;
class RunModeOption;
class RunModeSelector;
class SkillTreeBottomSheet;
class SkillTreeView;
class TabBarController;
}  // namespace Orvanta::UI

namespace Orvanta::App {

class ScreenControls : public Engine::Component {
public:
    // The disclaimer.
    Engine::Ref<UI::DisclaimerController> disclaimer;
    Engine::Ref<Engine::Button> disclaimerConfirm;

    // The main menu: its tab bar (its items show the panels below, in that order) and the play tab.
    Engine::Ref<UI::TabBarController> tabBar;
    Engine::Ref<Engine::GameObject> playPanel;
    Engine::Ref<Engine::GameObject> missionsPanel;
    Engine::Ref<Engine::GameObject> skillTreePanel;
    Engine::Ref<Engine::GameObject> statsPanel;
    std::vector<Engine::Ref<UI::MissionTierOption>> tierCards;  // in the strip's order
    Engine::Ref<UI::RunModeOption> ghostToggle;
    Engine::Ref<UI::RunModeOption> hotToggle;
    Engine::Ref<Engine::Button> startMission;
    Engine::Ref<Engine::Button> generateRoute;
    Engine::Ref<Engine::Button> back;
    // What the tier cards and mode toggles set.
    Engine::Ref<UI::MissionTierSelector> tierSelector;
    Engine::Ref<UI::RunModeSelector> modeSelector;

    // The missions tab, whose cards hold the claim buttons.
    Engine::Ref<UI::MissionsTabController> missionsTab;

    // The skill tree: its node views (tapped to open the sheet), its scroll view, the sheet's buttons.
    Engine::Ref<UI::SkillTreeView> skillTree;
    Engine::Ref<Engine::ScrollRect> skillTreeScroll;
    Engine::Ref<UI::SkillTreeBottomSheet> nodeSheet;
    Engine::Ref<Engine::Button> unlockNode;
    Engine::Ref<Engine::Button> closeSheet;

    // The run screens and the result screen.
    Engine::Ref<Engine::Button> pause;
    Engine::Ref<Engine::Button> overview;
    Engine::Ref<Engine::Button> continueRun;
    Engine::Ref<Engine::Button> quitRun;
    Engine::Ref<Engine::Button> playAgain;
    Engine::Ref<Engine::Button> backToHome;

    // The active scene's controls; null before the Game scene is built.
    static ScreenControls* Find();
};

}  // namespace Orvanta::App
