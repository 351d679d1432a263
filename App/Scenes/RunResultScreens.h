#pragma once
// RunResultScreens: builds, in the Game scene, the heat meter inside the HUD's heat panel, the
// vault sequence (the screen's border flash and the loot stamp) and the result screen, the last
// two on a canvas of their own above the HUD. The controllers are wired to the hub, the HUD and
// the map's route visuals as the scene needs them.

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine

namespace Orvanta::Map {
class RouteVisualizer;
}

namespace Orvanta::UI {
class HeatMeterController;
class ResultController;
class RunHUDController;
class VaultEventController;
}  // namespace Orvanta::UI

namespace Orvanta::App {

struct RunResultScreens {
    UI::HeatMeterController* heatMeter = nullptr;  // null without a heat panel
    UI::VaultEventController* vault = nullptr;
    UI::ResultController* result = nullptr;
    Engine::Button* playAgain = nullptr;   // the result screen's
    Engine::Button* backToHome = nullptr;  // the result screen's
};

// `heatPanel` is the HUD's panel that the meter fills (it shows and hides the meter with it);
// `hud` counts the vault gold up; `routeVisuals` owns the vault's burst on the map. Each may be null.
RunResultScreens BuildRunResultScreens(Engine::GameObject* heatPanel, UI::RunHUDController* hud,
                                       Map::RouteVisualizer* routeVisuals);

}  // namespace Orvanta::App
