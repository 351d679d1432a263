#pragma once
// GpsKalmanFilter: a one-dimensional Kalman filter over one coordinate axis, in degrees.
//
// The GPS service holds one per axis by value. Each step first lets the estimate's variance
// grow by the process noise for the time since the last step, then blends the measurement in
// by the gain p / (p + r). A plain value type: copy it to snapshot the filter.

#include <algorithm>

namespace Orvanta::Location {

class GpsKalmanFilter {
public:
    // Starts the filter at a value with a variance (degrees squared).
    void Reset(double initialValue, double initialVariance);
    // One filter step; returns the new estimate. The first step of an unset filter takes the
    // measurement as it is. Process noise is in degrees squared per second; a negative dt counts as 0.
    double Update(double measurement, double measurementVariance, double processNoise, double dt);

    double Estimate() const { return _x; }
    double Variance() const { return _p; }
    bool IsInitialized() const { return _init; }

private:
    double _x = 0.0;  // degrees
    double _p = 0.0;  // degrees squared
    bool _init = false;
};

// In the header: the GPS service steps both axes every frame.
inline double GpsKalmanFilter::Update(double measurement, double measurementVariance, double processNoise, double dt) {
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
