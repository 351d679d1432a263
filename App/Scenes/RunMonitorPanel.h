#pragma once
// RunMonitorPanel: the run debug monitor's fields as a compact read-out in the developer
// overlay, redrawn every frame while shown; the monitor reads the game only while this panel is
// on screen.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Engine {
class Text;
}
namespace Orvanta::Debugging {
class RunDebugMonitor;
}

namespace Orvanta::App {

class RunMonitorPanel : public Engine::Component {
public:
    Engine::Ref<Debugging::RunDebugMonitor> monitor;
    Engine::Ref<Engine::Text> text;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

}  // namespace Orvanta::App
