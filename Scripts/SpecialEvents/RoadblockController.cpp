/*
 * Inert overrides: refusing every tier keeps this controller out of the scheduled draw, so only
 * the debug trigger can activate it.
 */
#include "Scripts/SpecialEvents/RoadblockController.h"

namespace Orvanta::SpecialEvents {

bool RoadblockController::IsAvailableForTier(Core::MissionTier /*tier*/) const { return false; }

void RoadblockController::Activate(const Intervals::IntervalSegment& /*workSegment*/) {}

void RoadblockController::Tick(float /*deltaTime*/) {}

void RoadblockController::Cancel() {}

}  // namespace Orvanta::SpecialEvents
