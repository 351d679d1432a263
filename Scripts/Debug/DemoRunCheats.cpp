/*
 * Reads and writes the demo-tier switch directly in the settings, keeping no copy of its own.
 */
#include "Scripts/Debug/DemoRunCheats.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Scripts/Routing/RouteService.h"

namespace Orvanta::Debugging {

bool DemoRunCheats::IsVisible() {
    if (Engine::PlayerPrefs::HasKey(PrefKey)) return Engine::PlayerPrefs::GetInt(PrefKey, 0) == 1;
    return !Routing::RouteService::HasApiKey();
}

void DemoRunCheats::SetIsVisible(bool visible) {
    const int value = visible ? 1 : 0;
    // Without the HasKey test, a first call with false would match GetInt's fallback 0 and return,
    // leaving the choice unstored.
    if (Engine::PlayerPrefs::HasKey(PrefKey) && Engine::PlayerPrefs::GetInt(PrefKey, 0) == value) return;
    Engine::PlayerPrefs::SetInt(PrefKey, value);
    if (auto saved = Engine::PlayerPrefs::Save(); !saved)
        Engine::Log::Warning("[DemoRunCheats] Could not save the demo-run switch: " + saved.Error());
    OnChanged.Invoke();
}

}  // namespace Orvanta::Debugging
