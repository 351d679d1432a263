#pragma once
// DeveloperOverlay: the Boot scene's developer overlay object, which lives for the whole run of
// the application — its own canvas above every screen with the main panel (with the run
// monitor's read-out), the feedback form's two stages and the cheat panel, and the components
// that drive them. It also carries the event system, so that its buttons work in every scene.

namespace Orvanta::App {

inline constexpr int DeveloperOverlaySortingOrder = 1000;  // above every screen

void BuildDeveloperOverlay();

}  // namespace Orvanta::App
