#include "Scripts/Core/MissionTierInfo.h"

#if __has_include("Engine/Random.h")
#include "Engine/Random.h"
#define ORVANTA_HUB_HAS_RANDOM 1
#else
#include <random>
#endif

namespace Orvanta::Core {

float MissionTierInfo::RandomDistanceMeters() const {
#ifdef ORVANTA_HUB_HAS_RANDOM
    return Engine::Random::Shared().Range(MinKm, MaxKm) * 1000.0f;
#else
    // Temporary until the shared random source lands.
    static std::mt19937 engine(12345u);
    return std::uniform_real_distribution<float>(MinKm, MaxKm)(engine) * 1000.0f;
#endif
}

}  // namespace Orvanta::Core
