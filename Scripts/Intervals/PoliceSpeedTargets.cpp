#include "Scripts/Intervals/PoliceSpeedTargets.h"

namespace Orvanta::Intervals {

PoliceSpeedTargets PoliceSpeedTargets::ScaledTo(float playerEasyPaceMs) const {
    // Halving is exact in binary, so this equals a division by the reference pace of 2.
    const float factor = playerEasyPaceMs * 0.5f;
    return PoliceSpeedTargets(WorkMs * factor, RecoveryMs * factor, CruiseMs * factor);
}

}  // namespace Orvanta::Intervals
