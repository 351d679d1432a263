#pragma once
// RouteSetupSummary: the route setup's summary of the run about to be asked for — the chosen
// tier with its icon, name and loop length, its payout, and the chosen mode — filled whenever the
// route setup comes in (OnEnable).

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Orvanta::UI {
class MissionTierSelector;
class RunModeSelector;
}  // namespace Orvanta::UI

namespace Orvanta::App {

class RouteSetupSummary : public Engine::Component {
public:
    Engine::Ref<UI::MissionTierSelector> tiers;
    Engine::Ref<UI::RunModeSelector> modes;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> name;
    Engine::Ref<Engine::Text> distance;
    Engine::Ref<Engine::Text> payout;
    Engine::Ref<Engine::Text> mode;

    void OnEnable() override;
};

}  // namespace Orvanta::App
