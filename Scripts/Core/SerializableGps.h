#pragma once
// SerializableGps: the data-asset form of a coordinate (the demo route's waypoints are
// stored this way); convert with ToCoordinate before computing with it.

#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::Core {

struct SerializableGps {
    double Latitude = 0.0;   // degrees
    double Longitude = 0.0;  // degrees

    constexpr SerializableGps() = default;
    constexpr SerializableGps(double latitude, double longitude) : Latitude(latitude), Longitude(longitude) {}

    constexpr GpsCoordinate ToCoordinate() const { return GpsCoordinate(Latitude, Longitude); }
};

}  // namespace Orvanta::Core
