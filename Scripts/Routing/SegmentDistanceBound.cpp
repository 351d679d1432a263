/*
 * Prepares, once per route, the cosines and nested boxes that let a nearest-segment scan skip
 * whole stretches. Points are folded into group boxes, then group boxes into band boxes; the scan
 * tests them the other way, band first.
 */
#include "Scripts/Routing/SegmentDistanceBound.h"

namespace Orvanta::Routing {

const SegmentDistanceBound::RouteSummary& SegmentDistanceBound::SummaryOf(
    const std::vector<Core::GpsCoordinate>& route) {
    // NOTE: one summary per thread, for the route scanned last: the game scans one route, and a
    // bound is used at once, before another is made (a new route's summary replaces the old one).
    thread_local RouteSummary summary;
    if (RoutePolyline::SamePoints(summary.points, route)) return summary;

    summary.points = route;
    // The summary outlives the call, so values left by the previous route must be reset before
    // folding.
    summary.largestLatitude = 0.0;
    summary.cosLatitude.clear();
    for (const Core::GpsCoordinate& p : route) {
        summary.largestLatitude = std::max(summary.largestLatitude, std::fabs(p.Latitude));
        summary.cosLatitude.push_back(RoutePolyline::CosLatitude(p.Latitude));
    }
    // Latitudes 10 and -60 give 60, so cosine 0.5, the smallest on the route; the cap at 90 keeps
    // it from turning negative.
    summary.cosLargestLatitude = std::cos(std::min(summary.largestLatitude, 90.0) * Radian);
    summary.groupLow.clear();
    summary.groupHigh.clear();
    // Without the guard, an empty route's unsigned size minus one would wrap round.
    const size_t segments = route.size() < 2 ? 0 : route.size() - 1;
    for (size_t group = 0; group < segments; group += GroupSize) {
        const size_t end = std::min(group + GroupSize, segments);
        Core::GpsCoordinate low = route[group], high = low;
        // Inclusive, since segment i ends at point i + 1: with 10 points, the groups cover points
        // 0–4, 4–8 and 8–9.
        for (size_t p = group + 1; p <= end; ++p) {
            low.Latitude = std::min(low.Latitude, route[p].Latitude);
            low.Longitude = std::min(low.Longitude, route[p].Longitude);
            high.Latitude = std::max(high.Latitude, route[p].Latitude);
            high.Longitude = std::max(high.Longitude, route[p].Longitude);
        }
        summary.groupLow.push_back(low);
        summary.groupHigh.push_back(high);
    }
    summary.bandLow.clear();
    summary.bandHigh.clear();
    // Boxes are pushed in order because ForEachCandidate looks them up by band / BandSize; 40
    // groups give 3 bands, the last of 8.
    for (size_t band = 0; band < summary.groupLow.size(); band += BandSize) {
        Core::GpsCoordinate low = summary.groupLow[band], high = summary.groupHigh[band];
        for (size_t g = band + 1; g < std::min(band + BandSize, summary.groupLow.size()); ++g) {
            low.Latitude = std::min(low.Latitude, summary.groupLow[g].Latitude);
            low.Longitude = std::min(low.Longitude, summary.groupLow[g].Longitude);
            high.Latitude = std::max(high.Latitude, summary.groupHigh[g].Latitude);
            high.Longitude = std::max(high.Longitude, summary.groupHigh[g].Longitude);
        }
        summary.bandLow.push_back(low);
        summary.bandHigh.push_back(high);
    }
    return summary;
}

}  // namespace Orvanta::Routing
