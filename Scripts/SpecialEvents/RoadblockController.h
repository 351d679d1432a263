#pragma once
// RoadblockController: a special event that never takes part. It is never available for any
// tier, does nothing when driven, shows no countdown and never resolves; it exists so a scene can
// register it beside the helicopter. A debug-triggered roadblock therefore stays active until it
// is cancelled or replaced.

#include "Engine/Core/Component.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/SpecialEvents/ISpecialEventController.h"

namespace Orvanta::SpecialEvents {

class RoadblockController : public Engine::Component, public ISpecialEventController {
public:
    Core::MissionTier minimumTier = Core::MissionTier::StreetSweep;  // editor-set; nothing reads it

    bool IsAvailableForTier(Core::MissionTier tier) const override;
    void Activate(const Intervals::IntervalSegment& workSegment) override;
    void Tick(float deltaTime) override;
    void Cancel() override;
    const char* CountdownLabel() const override { return nullptr; }
    float RemainingSeconds() const override { return -1.0f; }
};

}  // namespace Orvanta::SpecialEvents
