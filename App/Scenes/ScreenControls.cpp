/*
 * Looks the component up by type on each call and caches nothing.
 */
#include "App/Scenes/ScreenControls.h"

#include "Engine/Core/GameObject.h"

namespace Orvanta::App {

ScreenControls* ScreenControls::Find() { return Engine::FindFirstObjectByType<ScreenControls>(); }

}  // namespace Orvanta::App
