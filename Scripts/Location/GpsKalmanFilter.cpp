#include "Scripts/Location/GpsKalmanFilter.h"

#include <algorithm>

namespace Orvanta::Location {

void GpsKalmanFilter::Reset(double initialValue, double initialVariance) {
    _x = initialValue;
    _p = initialVariance;
    _init = true;
}

double GpsKalmanFilter::Update(double measurement, double measurementVariance, double processNoise, double dt) {
    if (!_init) {
        Reset(measurement, measurementVariance);
        return measurement;
    }
    const double p = _p + std::max(dt, 0.0) * processNoise;
    const double denominator = p + measurementVariance;
    // NOTE: a perfect estimate meeting a perfect measurement (accuracy 0, no time elapsed) gives
    // 0 / 0; the gain would be NaN and would poison the estimate for good. Keep the estimate.
    if (!(denominator > 0.0)) {
        _p = p;
        return _x;
    }
    const double k = p / denominator;
    _x = _x + k * (measurement - _x);
    _p = p * (1.0 - k);
    return _x;
}

}  // namespace Orvanta::Location
