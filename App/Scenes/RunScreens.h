#pragma once
// RunScreens: the Game scene's run screens on one canvas — the run HUD (top bar, pause and
// route-overview buttons, the heat panel's place), the 3-2-1 countdown overlay and the pause
// dialog — with their controllers wired to the hub and their buttons to the controllers.
// The route-overview button is left for the overview's owner to bind; the heat panel is left
// empty for the heat meter.

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine

namespace Orvanta::UI {
class CountdownController;
class PauseDialogController;
class RunHUDController;
}  // namespace Orvanta::UI

namespace Orvanta::App {

struct RunScreens {
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* heatPanel = nullptr;  // the HUD's heat panel; the HUD shows and hides it
    UI::RunHUDController* hud = nullptr;
    UI::CountdownController* countdown = nullptr;
    UI::PauseDialogController* pauseDialog = nullptr;
    Engine::Button* pauseButton = nullptr;     // bound to the HUD's OnPausePressed
    Engine::Button* overviewButton = nullptr;  // not bound here: the route overview's ToggleOverview
    Engine::Button* continueButton = nullptr;  // bound to the dialog's OnContinuePressed
    Engine::Button* quitButton = nullptr;      // bound to the dialog's OnQuitPressed
};

// On the canvas layer `Run`: above the map, below the vault and result screens, the route
// overview and the developer overlay.
RunScreens BuildRunScreens();

}  // namespace Orvanta::App
