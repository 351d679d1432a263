#pragma once
// GpsCoordinate: a geographic position in degrees, copied by value.
//
// Stores what it is given: no range check, normalisation or wrapping. A route is an
// ordered list of these, start first. Equality is exact equality of both fields. Readers of
// outside text (GPX, service answers) refuse a point that IsOnEarth rejects.

#include <string>

namespace Orvanta::Core {

struct GpsCoordinate {
    double Latitude = 0.0;   // degrees, north positive
    double Longitude = 0.0;  // degrees, east positive

    constexpr GpsCoordinate() = default;
    constexpr GpsCoordinate(double latitude, double longitude) : Latitude(latitude), Longitude(longitude) {}

    // Finite, latitude within ±90° and longitude within ±180°: the range every distance rule assumes.
    bool IsOnEarth() const;

    // "(lat, lon)" with six decimals in the current culture.
    std::string ToString() const;

    friend constexpr bool operator==(const GpsCoordinate&, const GpsCoordinate&) = default;
};

}  // namespace Orvanta::Core
