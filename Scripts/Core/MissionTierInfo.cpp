/*
 * Draws kilometres and scales them to metres, so Quick Job gives 1000 to 2000.
 */
#include "Scripts/Core/MissionTierInfo.h"

#include "Engine/Core/Random.h"

namespace Orvanta::Core {

float MissionTierInfo::RandomDistanceMeters() const { return Engine::Random::Shared().Range(MinKm, MaxKm) * 1000.0f; }

}  // namespace Orvanta::Core
