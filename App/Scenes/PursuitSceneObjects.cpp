/*
 * Puts the two special-event controllers and their director on one shared object, then gives the
 * police presence and the run calibration a root object each.
 */
#include "App/Scenes/PursuitSceneObjects.h"

#include "Engine/Core/GameObject.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunCalibrationService.h"
#include "Scripts/SpecialEvents/HelicopterController.h"
#include "Scripts/SpecialEvents/RoadblockController.h"
#include "Scripts/SpecialEvents/SpecialEventDirector.h"

namespace Orvanta::App {

SpecialEvents::HelicopterController& PursuitSceneObjects::Create() {
    Engine::GameObject& specialEvents = Engine::GameObject::Create("SpecialEvents");
    auto& helicopter = specialEvents.AddComponent<SpecialEvents::HelicopterController>();
    specialEvents.AddComponent<SpecialEvents::RoadblockController>();
    // The host is the director's own object, which already carries both controllers at this point.
    // A new controller belongs on this object too, before the director.
    specialEvents.AddComponent<SpecialEvents::SpecialEventDirector>().controllersHost = &specialEvents;

    Engine::GameObject::Create("PolicePresenceService").AddComponent<Core::PolicePresenceService>();
    Engine::GameObject::Create("RunCalibrationService").AddComponent<Core::RunCalibrationService>();
    return helicopter;
}

}  // namespace Orvanta::App
