#pragma once
// IHelicopterSearch: what listeners outside the director hear of the helicopter search — how it
// ended (`OnResolved`, from the controller interface), whether the jammer holds it now, and
// when that may have changed.
//
// The helicopter search component implements it; the vibration feedback finds that component
// in the scene through this interface.

#include "Engine/Core/Event.h"
#include "Scripts/SpecialEvents/ISpecialEventController.h"

namespace Orvanta::SpecialEvents {

class IHelicopterSearch : public ISpecialEventController {
public:
    // Raised whenever the jammer state may have changed: quota reset, jam start, jam end,
    // resolution and cancellation.
    Engine::Event<> OnJammerStateChanged;

    virtual bool IsJammed() const = 0;
};

}  // namespace Orvanta::SpecialEvents
