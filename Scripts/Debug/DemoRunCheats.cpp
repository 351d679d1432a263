/*
 * Reads and writes the demo-run switch directly in the settings, with no copy in memory.
 */
#include "Scripts/Debug/DemoRunCheats.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/IO/PlayerPrefs.h"

namespace Orvanta::Debugging {

bool DemoRunCheats::IsVisible() { return Engine::PlayerPrefs::GetInt(PrefKey, 0) == 1; }

void DemoRunCheats::SetIsVisible(bool visible) {
    const int value = visible ? 1 : 0;
    // Compares the raw number: a stored 5 reads as hidden, yet hiding still writes 0 and raises
    // the event.
    if (Engine::PlayerPrefs::GetInt(PrefKey, 0) == value) return;
    Engine::PlayerPrefs::SetInt(PrefKey, value);
    if (auto saved = Engine::PlayerPrefs::Save(); !saved)
        Engine::Log::Warning("[DemoRunCheats] Could not save the demo-run switch: " + saved.Error());
    // Runs even when saving failed.
    OnChanged.Invoke();
}

}  // namespace Orvanta::Debugging
