/*
 * Finds the component by type anew on each call, caching nothing.
 */
#include "App/Scenes/OverlayControls.h"

#include "Engine/Core/GameObject.h"

namespace Orvanta::App {

OverlayControls* OverlayControls::Find() { return Engine::FindFirstObjectByType<OverlayControls>(); }

}  // namespace Orvanta::App
