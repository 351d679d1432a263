#pragma once
// OverviewPanel: the Game scene's full-screen route overview — its own canvas above the run
// screens, the panel, the fitted map picture, the phase label and the tap hint — and the
// controller that shows it. The HUD's overview button is bound to the controller's ToggleOverview.

namespace Orvanta::Map {
class MinimapOverlayController;
}

namespace Orvanta::App {

// Drawn above the run screens, below the developer overlay.
inline constexpr int OverviewCanvasSortingOrder = 50;

Map::MinimapOverlayController& BuildOverviewPanel();

}  // namespace Orvanta::App
