#pragma once
// GpsSimulator: a development leftover in the Game scene whose only job is to keep its
// optional speed label out of sight. Positions are simulated by the engine's location
// backends, not here.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Orvanta::Location {

class GpsSimulator : public Engine::Component {
public:
    // The text label that once showed the simulated speed; any component on the label's object.
    Engine::Ref<Engine::Component> speedLabel;

    void Awake() override;
};

}  // namespace Orvanta::Location
