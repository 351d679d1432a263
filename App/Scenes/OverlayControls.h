#pragma once
// OverlayControls: the developer overlay's controls that a finger touches, as its builder made
// them, on the overlay's own object. The overlay lives in the Boot scene and outlasts every load
// of Game, so it keeps its own handles beside the Game scene's ScreenControls.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Engine {
class Button;
}
namespace Orvanta::Feedback {
class FeedbackPanelController;
}
namespace Orvanta::UI {
class DebugMenuController;
}

namespace Orvanta::App {

class OverlayControls : public Engine::Component {
public:
    Engine::Ref<UI::DebugMenuController> overlay;
    Engine::Ref<Engine::Button> bugReport;  // the main panel's: opens the feedback form
    Engine::Ref<Engine::Button> cheats;
    Engine::Ref<Engine::Button> close;
    Engine::Ref<Feedback::FeedbackPanelController> form;
    Engine::Ref<Engine::Button> bugType;       // the form's first stage: a bug report
    Engine::Ref<Engine::Button> feedbackType;  // the form's first stage: feedback
    Engine::Ref<Engine::Button> submit;        // the form's second stage

    // The overlay's controls; null before the Boot scene is built.
    static OverlayControls* Find();
};

}  // namespace Orvanta::App
