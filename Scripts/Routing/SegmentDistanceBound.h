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
// largest latitude stands in for φ, so one cosine is worked out per route (and one per scan from
// a point farther from the equator than the whole route); sin x ≥ x − x³/6 and
// asin y ≥ y keep the rest to products. A small margin covers rounding.
//
// A scan measures the likeliest segment first (the last scan's nearest), so that the best
// distance is small from the start and the bounds skip nearly every other segment.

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
    // What a scan needs of its route beyond the points: the largest latitude (in size) and the box
    // round each group of segments. Worked out once per route and kept while the route's points
    // stay the same (compared byte for byte at each scan: far cheaper than working them out again).
    struct RouteSummary {
        std::vector<Core::GpsCoordinate> points;  // the route it was worked out for
        double largestLatitude = 0.0;
        std::vector<Core::GpsCoordinate> groupLow, groupHigh;  // per group of GroupSize segments
        std::vector<Core::GpsCoordinate> bandLow, bandHigh;    // per band of BandSize groups
        std::vector<double> cosLatitude;                       // per point: cos(latitude × π / 180)
        double cosLargestLatitude = 1.0;                       // cos(min(largestLatitude, 90) × π / 180)
    };
    static const RouteSummary& SummaryOf(const std::vector<Core::GpsCoordinate>& route);

    SegmentDistanceBound(const std::vector<Core::GpsCoordinate>& route, double latitude, double longitude)
        : _latitude(latitude), _longitude(longitude), _summary(SummaryOf(route)) {
        // The largest of values that are never negative does not depend on their order: the same
        // as folding the point's latitude and then the route's. A point no farther from the equator
        // than the route takes the route's cosine, worked out once per route.
        const double pointLatitude = std::fabs(latitude);
        _cosLargest = pointLatitude <= _summary.largestLatitude
                          ? _summary.cosLargestLatitude
                          : std::cos(std::min(std::max(pointLatitude, _summary.largestLatitude), 90.0) * Radian);
    }

    // cos(latitude × π / 180) of the route's point i, worked out once per route.
    double CosLatitude(size_t i) const { return _summary.cosLatitude[i]; }

    // Metres that no point of the segment a–b comes nearer than (less a margin for rounding).
    double ToSegment(const Core::GpsCoordinate& a, const Core::GpsCoordinate& b) const {
        return std::max(LatitudeBound(a, b), LongitudeBound(a, b));
    }

    // Whether no point of the segment a–b (or of the box a–b spans) comes nearer than `limit` metres.
    // Each of the two bounds (less a margin for rounding) holds alone; the latitude's, the cheaper
    // one, goes first, and the longitude's is only worked out when that one leaves the segment in.
    bool CannotBeNearer(const Core::GpsCoordinate& a, const Core::GpsCoordinate& b, double limit) const {
        return LatitudeBound(a, b) >= limit || LongitudeBound(a, b) >= limit;
    }

    // Calls measure(i) for the segment `first` (the likeliest nearest, a hint only), then for
    // every other segment i (from route[i] to route[i + 1]) whose bound is below limit() at that
    // moment, in route order. Segments go in groups: the box round a group's points bounds all its
    // segments at once (a segment lies inside its ends' box, which lies inside the group's), so a
    // far group costs one bound; a band of groups, likewise, the box round its groups' boxes. Every segment that could
    // come nearer than the limit is measured: a scan's nearest is the full scan's.
    template <class Limit, class Measure>
    void ForEachCandidate(const std::vector<Core::GpsCoordinate>& route, size_t first, Limit limit,
                          Measure measure) const {
        if (route.size() < 2) return;
        const size_t segments = route.size() - 1;
        if (first >= segments) first = 0;
        measure(first);
        const size_t groups = _summary.groupLow.size();
        for (size_t band = 0; band < groups; band += BandSize) {
            if (CannotBeNearer(_summary.bandLow[band / BandSize], _summary.bandHigh[band / BandSize], limit()))
                continue;
            for (size_t g = band; g < std::min(band + BandSize, groups); ++g) {
                if (CannotBeNearer(_summary.groupLow[g], _summary.groupHigh[g], limit())) continue;
                const size_t group = g * GroupSize, end = std::min(group + GroupSize, segments);
                for (size_t i = group; i < end; ++i)
                    if (i != first && !CannotBeNearer(route[i], route[i + 1], limit())) measure(i);
            }
        }
    }

private:
    double LatitudeBound(const Core::GpsCoordinate& a, const Core::GpsCoordinate& b) const {
        const double low = std::min(a.Latitude, b.Latitude), high = std::max(a.Latitude, b.Latitude);
        const double gap = _latitude < low ? low - _latitude : _latitude > high ? _latitude - high : 0.0;
        return gap * MetersPerDegree - MarginMeters;
    }

    double LongitudeBound(const Core::GpsCoordinate& a, const Core::GpsCoordinate& b) const {
        const double west = std::min(a.Longitude, b.Longitude), east = std::max(a.Longitude, b.Longitude);
        double longitudeGap = 0.0;  // degrees, round the shorter way
        if (_longitude < west || _longitude > east)
            longitudeGap = std::min(Around(_longitude - west), Around(_longitude - east));
        const double x = 0.5 * longitudeGap * Radian;
        return 2.0 * RoutePolyline::EarthRadiusMeters * _cosLargest * (x - x * x * x / 6.0) - MarginMeters;
    }

    static constexpr double Radian = RoutePolyline::Pi / 180.0;
    static constexpr double MetersPerDegree = RoutePolyline::EarthRadiusMeters * Radian;
    static constexpr double MarginMeters = 1e-6;
    // Segments per group and groups per band: small groups let a scan near a short, winding route
    // skip most segments; bands of 64 segments keep a long route's scan to one bound per band far
    // away (with bands of 16, a route of 10,000 points scanned a third slower than with 64).
    static constexpr size_t GroupSize = 4;
    static constexpr size_t BandSize = 16;

    // The size of an angle in degrees, taken round the shorter way (0 … 180).
    static double Around(double degrees) {
        double d = std::fabs(degrees);
        if (d > 360.0) d = std::fmod(d, 360.0);  // only for longitudes that were never wrapped
        return d > 180.0 ? 360.0 - d : d;
    }

    double _latitude, _longitude;
    const RouteSummary& _summary;
    double _cosLargest = 1.0;
};

}  // namespace Orvanta::Routing
