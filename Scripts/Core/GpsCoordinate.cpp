#include "Scripts/Core/GpsCoordinate.h"

#include "Engine/Text/Format.h"

namespace Orvanta::Core {

std::string GpsCoordinate::ToString() const { return Engine::Format("({0:F6}, {1:F6})", Latitude, Longitude); }

}  // namespace Orvanta::Core
