/*
 * Checks that a coordinate is finite and within the degree limits, ends included, and formats it
 * as text, changing nothing.
 */
#include "Scripts/Core/GpsCoordinate.h"

#include <cmath>

#include "Engine/Text/Format.h"

namespace Orvanta::Core {

bool GpsCoordinate::IsOnEarth() const {
    return std::isfinite(Latitude) && std::isfinite(Longitude) && std::fabs(Latitude) <= 90.0 &&
           std::fabs(Longitude) <= 180.0;
}

std::string GpsCoordinate::ToString() const { return Engine::Format("({0:F6}, {1:F6})", Latitude, Longitude); }

}  // namespace Orvanta::Core
