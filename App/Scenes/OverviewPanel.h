#pragma once
// OverviewPanel: the Game scene's full-screen route overview — its own canvas above the run
// screens, the panel, the fitted map picture, the phase label and the tap hint — and the
// controller that shows it. The HUD's overview button is bound to the controller's ToggleOverview.

namespace Orvanta::Map {
class MinimapOverlayController;
}

namespace Orvanta::App {

// The panel's backdrop takes the press that closes it: the controller is its one handle.
struct OverviewPanel {
    Map::MinimapOverlayController* controller = nullptr;
};

// On the canvas layer `Overview`: above the run screens, below the developer overlay.
OverviewPanel BuildOverviewPanel();

}  // namespace Orvanta::App
