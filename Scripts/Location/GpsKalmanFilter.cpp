/*
 * Seeding marks the filter initialised, so the next Update blends its measurement in.
 */
#include "Scripts/Location/GpsKalmanFilter.h"

namespace Orvanta::Location {

void GpsKalmanFilter::Reset(double initialValue, double initialVariance) {
    _x = initialValue;
    _p = initialVariance;
    _init = true;
}

}  // namespace Orvanta::Location
