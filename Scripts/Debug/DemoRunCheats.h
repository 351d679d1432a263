#pragma once
// DemoRunCheats: the developer switch that offers the scripted demo tier in the tier selector.
// Persisted in the settings under "demo_run_visible" (1 = shown; anything else = hidden) and
// saved at once when it changes, so it survives launches. With nothing stored the demo tier is
// shown exactly while no routing key is configured: without one no other tier can fetch a
// route, so a first run needs the demo.

#include "Engine/Core/Event.h"

namespace Orvanta::Debugging {

class DemoRunCheats {
public:
    static constexpr const char* PrefKey = "demo_run_visible";

    static bool IsVisible();
    // Stores and saves the new value and raises OnChanged; setting the stored value again does
    // nothing. Once stored, the value wins over the routing key's default.
    static void SetIsVisible(bool visible);

    static inline Engine::Event<> OnChanged;
};

}  // namespace Orvanta::Debugging
