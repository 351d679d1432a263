#pragma once
// MenuPilot: how the headless driver plays the main menu as a player would: by tapping its
// controls through the event system (a finger down over the control's centre, lifted there a
// frame later), after swiping a tier card into view when the strip has it out of sight.
// Each step is a routine the driver awaits; each reports whether the menu did what was asked.

#include <string>

#include "Engine/Core/Routine.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/RunMode.h"

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine

namespace Orvanta::App::MenuPilot {

// The menu at rest and taking touches: no screen transition, no card-height change.
bool MenuIdle();

// Waits (at most `seconds`) until no menu transition runs and the menu takes touches.
Engine::Routine WaitUntilMenuIdle(float seconds);

// Taps the tier's card; `chosen` tells whether the selector then holds that tier.
Engine::Routine ChooseTier(Core::MissionTier tier, bool& chosen);

// Taps the mode toggles until the selector holds `mode` (Standard: the chosen toggle again).
Engine::Routine ChooseMode(Core::RunMode mode, bool& chosen);

// Taps the button (one of the scene's ScreenControls); false when it is not on screen.
Engine::Routine PressButton(const Engine::Button* button, bool& pressed);

}  // namespace Orvanta::App::MenuPilot
