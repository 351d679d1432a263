#pragma once
// MenuTabsPilot: how the headless driver uses the disclaimer and the main menu's tabs as a player
// would — by tapping the controls on screen through the event system: the disclaimer's confirm
// button, a tab's item in the tab bar, the claim buttons of the job cards (after swiping a card
// into view when the list has it out of sight). Each step is a routine the driver awaits.

#include "Engine/Core/Routine.h"

namespace Engine {
class GameObject;
}

namespace Orvanta::App::MenuTabsPilot {

// Waits for the disclaimer's fade-in; `shown` tells whether it is up.
Engine::Routine ReadDisclaimer(bool& shown);
// Taps the disclaimer's confirm button and waits (at most `seconds`) until it is gone.
Engine::Routine ConfirmDisclaimer(float seconds);

// Taps the tab bar's item of the tab showing `panel` and waits (at most `seconds`) until the
// panel has slid in; `shown` tells whether it did.
Engine::Routine ShowTab(const Engine::GameObject& panel, float seconds, bool& shown);
// The tab the bar shows first (the play tab).
Engine::Routine ShowDefaultTab(float seconds);

// On the missions tab (it must be shown): taps the claim button of every job card that has one,
// waiting for each claim; `gold` receives the gold the claims paid.
Engine::Routine ClaimFinishedJobs(float seconds, int& gold);

// The menu's panels (the scene's ScreenControls), or null.
const Engine::GameObject* PlayPanel();
const Engine::GameObject* MissionsPanel();
const Engine::GameObject* SkillTreePanel();
const Engine::GameObject* StatsPanel();

// The tab bar's item that shows `panel`, or null.
const Engine::GameObject* TabItemOf(const Engine::GameObject& panel);

}  // namespace Orvanta::App::MenuTabsPilot
