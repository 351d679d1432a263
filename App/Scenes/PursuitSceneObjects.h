#pragma once
// PursuitSceneObjects: creates the pursuit's objects of the Game scene — the special-event
// director with the special-event controllers on its own object, the police pursuit and the pace
// calibration. (The run statistics tracker is added by the hub to its own object.)
//
// NOTE: the director is created before the pursuit. Both subscribe to the hub's OnPhaseChanged
// at Start, in creation order, so on the change to Escape the director rolls its schedule before
// the pursuit announces its first segment from inside the same notification.

namespace Orvanta::SpecialEvents {
class HelicopterController;
}

namespace Orvanta::App {

namespace PursuitSceneObjects {

// Returns the helicopter search, for the map view to give it its markers.
SpecialEvents::HelicopterController& Create();

}  // namespace PursuitSceneObjects

}  // namespace Orvanta::App
