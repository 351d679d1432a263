#pragma once
// DemoRunCheats: the developer switch that offers the scripted demo tier in the tier selector.
// Persisted in the settings under "demo_run_visible" (1 = shown; anything else, or nothing
// stored, = hidden) and saved at once when it changes, so it survives launches.

#include "Engine/Core/Event.h"

namespace Orvanta::Debugging {

class DemoRunCheats {
public:
    static constexpr const char* PrefKey = "demo_run_visible";

    static bool IsVisible();
    // Stores and saves the new value and raises OnChanged; setting the stored value again does nothing.
    static void SetIsVisible(bool visible);

    static inline Engine::Event<> OnChanged;
};

}  // namespace Orvanta::Debugging
