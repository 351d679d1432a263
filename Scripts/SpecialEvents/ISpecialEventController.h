#pragma once
// ISpecialEventController: what every special event implements so the director can schedule it
// on a Work segment of the pursuit, drive it each frame and hear how it ended.
//
// Implemented by components (the helicopter search, the inert roadblock); the director finds
// them on its controllers host or in its list of further controllers. An event may resolve
// inside Activate (for instance when it cannot start); the director is ready for that.

#include "Engine/Core/Event.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Intervals/IntervalSegment.h"

namespace Orvanta::SpecialEvents {

class ISpecialEventController {
public:
    virtual ~ISpecialEventController() = default;

    // Whether this event may be scheduled in a run of that tier.
    virtual bool IsAvailableForTier(Core::MissionTier tier) const = 0;
    // Starts the event for that Work segment; it may resolve at once, inside this call.
    virtual void Activate(const Intervals::IntervalSegment& workSegment) = 0;
    // Advances the event by one frame; called once per frame while the game state is InRun.
    virtual void Tick(float deltaTime) = 0;
    // Stops the event at once without raising OnResolved; nothing when idle.
    virtual void Cancel() = 0;

    // Raised once when the event ends by itself: true = the player came through (or the event
    // could not start), false = the player failed.
    Engine::Event<bool> OnResolved;

    // The text above a countdown; null or empty = no countdown.
    virtual const char* CountdownLabel() const = 0;
    // The countdown's remaining seconds; -1 when there is none.
    virtual float RemainingSeconds() const = 0;

protected:
    ISpecialEventController() = default;
    ISpecialEventController(const ISpecialEventController&) = delete;
    ISpecialEventController& operator=(const ISpecialEventController&) = delete;
};

}  // namespace Orvanta::SpecialEvents
