#pragma once
// BackButtonController: the phone's back button (Escape on the desktop) as the game's screens
// answer it. One press takes one back action, the topmost screen's, in this order:
//   1. the developer overlay: the feedback form's back on its second stage; the gold panel's
//      back; else the overlay closes (as the form's first stage's close button does);
//   2. the skill tree's node sheet closes;
//   3. the route overview closes;
//   4. the pause dialog continues (as its Continue button does: the run resumes);
//   5. in a run, the pause dialog opens (as the HUD's pause button does);
//   6. in the route setup, the setup's back button.
// Anywhere else the press does nothing. Each action is the on-screen control's own, so a back
// press and a tap on that control behave alike.

#include "Engine/Core/Component.h"

namespace Orvanta::UI {

class BackButtonController : public Engine::Component {
public:
    void Update() override;

    // Takes the topmost screen's back action; false when no screen has one now.
    static bool GoBack();
};

}  // namespace Orvanta::UI
