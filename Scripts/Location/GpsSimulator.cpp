/*
 * Hides the object that carries the speed label, if one is set.
 */
#include "Scripts/Location/GpsSimulator.h"

#include "Engine/Core/GameObject.h"

namespace Orvanta::Location {

void GpsSimulator::Awake() {
    if (Engine::Component* label = speedLabel.Get()) label->gameObject().SetActive(false);
}

}  // namespace Orvanta::Location
