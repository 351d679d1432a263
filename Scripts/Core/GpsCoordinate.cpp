#include "Scripts/Core/GpsCoordinate.h"

#if __has_include("Engine/Format.h")
#include "Engine/Format.h"
#define ORVANTA_HUB_HAS_FORMAT 1
#else
#include <cstdio>
#endif

namespace Orvanta::Core {

std::string GpsCoordinate::ToString() const {
#ifdef ORVANTA_HUB_HAS_FORMAT
    return Engine::Format("({0:F6}, {1:F6})", Latitude, Longitude);
#else
    char text[96];
    std::snprintf(text, sizeof text, "(%.6f, %.6f)", Latitude, Longitude);
    return text;
#endif
}

}  // namespace Orvanta::Core
