#pragma once
// DeveloperOverlay: the Boot scene's developer overlay object, which lives for the whole run of
// the application — its own canvas above every screen with the main panel (with the run
// monitor's read-out), the feedback form's two stages and the cheat panel, and the components
// that drive them. It also carries the event system, so that its buttons work in every scene.
//
// A keyboard has no three fingers: F10 puts the overlay's gesture on the screen instead — three
// touches, lifted, and again — through the same input the touch screen feeds.

#include "App/Scenes/OverlayKeyShortcut.h"  // the overlay's key (F10) and gesture

namespace Orvanta::Feedback {
class FeedbackPanelController;
}
namespace Orvanta::UI {
class DebugMenuController;
class GoldCheatPanelController;
}  // namespace Orvanta::UI

namespace Orvanta::App {

// The overlay's controllers; each holds its own panel's buttons.
struct DeveloperOverlay {
    UI::DebugMenuController* controller = nullptr;
    Feedback::FeedbackPanelController* feedback = nullptr;
    UI::GoldCheatPanelController* cheats = nullptr;
};

// On the canvas layer `DeveloperOverlay`, above every screen.
DeveloperOverlay BuildDeveloperOverlay();

}  // namespace Orvanta::App
