#pragma once
// SegmentDistanceBound: how near a route segment could at best come to a point, without any
// trigonometry per segment, so that a scan for the nearest segment can skip the segments that
// could not beat the best one found so far.
//
// A point of a segment (its latitude and longitude interpolated straight between the ends) has
// its latitude between the ends' latitudes and its longitude between theirs. No great-circle
// distance is shorter than the difference of latitudes along a meridian, nor shorter than
// 2R·asin(cos φ·sin(Δλ/2)) with φ the largest latitude (in size) of the two points — the
// haversine formula with its latitude term dropped and its cosines made smallest. The route's
// largest latitude stands in for φ, so one cosine is worked out per scan; sin x ≥ x − x³/6 and
// asin y ≥ y keep the rest to products. A small margin covers rounding.
//
// A scan measures the most promising segment first (the one with the smallest bound), so that
// the best distance is small from the start and the bound skips nearly every other segment.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Routing/RoutePolyline.h"

namespace Orvanta::Routing {

class SegmentDistanceBound {
public:
    SegmentDistanceBound(const std::vector<Core::GpsCoordinate>& route, double latitude, double longitude)
        : _latitude(latitude), _longitude(longitude) {
        double largest = std::fabs(latitude);
        for (const Core::GpsCoordinate& p : route) largest = std::max(largest, std::fabs(p.Latitude));
        _cosLargest = std::cos(std::min(largest, 90.0) * Radian);
    }

    // True when no point of the segment a–b can come nearer than `metres`.
    bool CannotBeat(const Core::GpsCoordinate& a, const Core::GpsCoordinate& b, double metres) const {
        return LatitudeBound(a, b) >= metres || ToSegment(a, b) >= metres;
    }

    // Metres that no point of the segment a–b comes nearer than (less a margin for rounding).
    double ToSegment(const Core::GpsCoordinate& a, const Core::GpsCoordinate& b) const {
        const double west = std::min(a.Longitude, b.Longitude), east = std::max(a.Longitude, b.Longitude);
        double longitudeGap = 0.0;  // degrees, round the shorter way
        if (_longitude < west || _longitude > east)
            longitudeGap = std::min(Around(_longitude - west), Around(_longitude - east));
        const double x = 0.5 * longitudeGap * Radian;
        const double alongParallel = 2.0 * RoutePolyline::EarthRadiusMeters * _cosLargest * (x - x * x * x / 6.0);
        return std::max(LatitudeBound(a, b), alongParallel - MarginMeters);
    }

    // The segment (index of its first point) whose bound is smallest; 0 for fewer than two points.
    size_t MostPromising(const std::vector<Core::GpsCoordinate>& route) const {
        size_t best = 0;
        double smallest = std::numeric_limits<double>::max();
        for (size_t i = 0; i + 1 < route.size(); ++i)
            if (const double b = ToSegment(route[i], route[i + 1]); b < smallest) {
                smallest = b;
                best = i;
            }
        return best;
    }

private:
    double LatitudeBound(const Core::GpsCoordinate& a, const Core::GpsCoordinate& b) const {
        const double low = std::min(a.Latitude, b.Latitude), high = std::max(a.Latitude, b.Latitude);
        const double gap = _latitude < low ? low - _latitude : _latitude > high ? _latitude - high : 0.0;
        return gap * MetersPerDegree - MarginMeters;
    }

    static constexpr double Radian = RoutePolyline::Pi / 180.0;
    static constexpr double MetersPerDegree = RoutePolyline::EarthRadiusMeters * Radian;
    static constexpr double MarginMeters = 1e-6;

    // The size of an angle in degrees, taken round the shorter way (0 … 180).
    static double Around(double degrees) {
        double d = std::fabs(degrees);
        if (d > 360.0) d = std::fmod(d, 360.0);  // only for longitudes that were never wrapped
        return d > 180.0 ? 360.0 - d : d;
    }

    double _latitude, _longitude;
    double _cosLargest = 1.0;
};

}  // namespace Orvanta::Routing
