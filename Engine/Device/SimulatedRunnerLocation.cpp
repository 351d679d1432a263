/*
 * Walks a runner along a path of points by speed times frame time, and once a second, while
 * Running, reports the position with noise added as a fix. The position is held as a segment index
 * plus metres into that segment; Move advances it and TruePosition turns it into coordinates. Poll
 * moves first and then issues a fix if one is due, so a fix shows the current frame's position.
 * Movement begins with the first successful Start and goes on after Stop, when only the fixes
 * cease.
 */
#include "Engine/Device/SimulatedRunnerLocation.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"

namespace Engine {

namespace {

// Fixes fall due on exact multiples of a second after the start; the tolerance only
// absorbs rounding of clocks that are not stepped by an exactly representable dt.
constexpr double FixIntervalSeconds = 1.0;
constexpr double DueTolerance = 1e-9;

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Scrambles the seed first, so that neighbouring seeds such as 1 and 2 begin far apart.
uint64_t SeedState(uint64_t seed) {
    uint64_t x = seed;
    uint64_t state = SplitMix64(x);
    return state != 0 ? state : 0x2545F4914F6CDD1Dull;  // xorshift must not start at 0
}

}  // namespace

SimulatedRunnerLocation::SimulatedRunnerLocation(Settings settings)
    : _settings(std::move(settings)),
      _hookKey(FrameHooks::Add(FramePhase::Poll, [this] { Poll(); })),
      _speed(0.0f),
      _rngState(SeedState(_settings.seed)) {
    // Speed and path go through the setters, so configured values get the same checks and derived
    // lengths as later changes. SetPath takes its argument by value, so moving the path out of the
    // settings and back into them is sound.
    SetSpeed(_settings.speedMetersPerSecond);
    SetPath(std::move(_settings.path));
}

SimulatedRunnerLocation::~SimulatedRunnerLocation() { FrameHooks::Remove(_hookKey); }

void SimulatedRunnerLocation::SetSpeed(float metersPerSecond) {
    if (!std::isfinite(metersPerSecond) || metersPerSecond < 0.0f) {
        // Once per run of bad values: a callback returning garbage every frame must not flood the log.
        if (!_warnedBadSpeed) {
            char text[96];
            std::snprintf(text, sizeof text, "[SimulatedRunnerLocation] Ignoring invalid speed %g m/s; using 0.",
                          static_cast<double>(metersPerSecond));
            Log::Warning(text);
        }
        _warnedBadSpeed = true;
        metersPerSecond = 0.0f;
    } else {
        _warnedBadSpeed = false;
    }
    _speed = metersPerSecond;
}

void SimulatedRunnerLocation::SetPath(std::vector<GeoPoint> path) {
    _settings.path = std::move(path);
    const auto& points = _settings.path;
    _segmentLengths.clear();
    _pathLength = 0.0;
    // Three points give two segments when the path stops at its end and three when it loops.
    if (points.size() >= 2) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            _segmentLengths.push_back(GeoMath::HaversineMeters(points[i], points[i + 1]));
        // A loop goes back to the first point along the closing segment rather than jumping.
        if (_settings.atPathEnd == PathEnd::Loop)
            _segmentLengths.push_back(GeoMath::HaversineMeters(points.back(), points.front()));
        for (double length : _segmentLengths) _pathLength += length;
    }
    _segment = 0;
    _offsetInSegment = 0.0;
    // A single point, or points that all coincide, count as the end already. Without this, Move on
    // a loop of zero length would never use up its distance.
    _atEnd = _pathLength <= 0.0;
    if (points.empty())
        Log::Warning("[SimulatedRunnerLocation] The path has no points; the location service will fail to start.");
}

void SimulatedRunnerLocation::Start(float desiredAccuracyMeters, float updateDistanceMeters) {
    // The hints are stored before the status check, so a call while already running still updates
    // them.
    _desiredAccuracy = desiredAccuracyMeters;
    _updateDistance = updateDistanceMeters;
    if (_status == LocationServiceStatus::Running || _status == LocationServiceStatus::Initializing) return;
    if (!_settings.enabledByUser || _settings.path.empty()) {
        _status = LocationServiceStatus::Failed;
        return;
    }
    _moving = true;
    _status = LocationServiceStatus::Initializing;
    _framesSinceStart = 0;
    _startTime = Time::timeAsDouble();
    // Without a delay the first fix is issued here, so the caller finds the service Running with
    // data when Start returns.
    if (_settings.startDelayFrames <= 0 && _settings.startDelaySeconds <= 0.0) {
        _status = LocationServiceStatus::Running;
        IssueFix();
        _nextFixTime = _startTime + FixIntervalSeconds;
    }
}

void SimulatedRunnerLocation::Stop() { _status = LocationServiceStatus::Stopped; }

void SimulatedRunnerLocation::Poll() {
    if (!_moving) return;
    const double now = Time::timeAsDouble();

    if (_speedCallback) SetSpeed(_speedCallback());
    Move(static_cast<double>(_speed) * static_cast<double>(Time::deltaTime()));

    if (_status == LocationServiceStatus::Initializing) {
        ++_framesSinceStart;
        // Both delays must have passed. With startDelayFrames = 3 the third poll after Start is
        // the earliest to issue a fix.
        if (_framesSinceStart >= _settings.startDelayFrames &&
            now - _startTime + DueTolerance >= _settings.startDelaySeconds) {
            _status = LocationServiceStatus::Running;
            IssueFix();
            _nextFixTime = now + FixIntervalSeconds;
        }
        return;
    }
    if (_status != LocationServiceStatus::Running) return;
    if (now + DueTolerance >= _nextFixTime) {
        IssueFix();
        // One fix per frame: a frame longer than the interval skips the missed ones.
        do {
            // Stepping by whole intervals keeps the due times on their grid: if a fix was due at 5
            // and now is 7.3, one fix is issued and the next is due at 8.
            _nextFixTime += FixIntervalSeconds;
        } while (_nextFixTime <= now + DueTolerance);
    }
}

// Uses up the distance segment by segment. With lengths 10 and 5 and the runner 8 m into the
// first, a move of 4 m takes 2 m to finish it and ends 2 m into the second.
void SimulatedRunnerLocation::Move(double meters) {
    if (_atEnd || meters <= 0.0) return;
    double remaining = meters;
    while (remaining > 0.0) {
        const double left = _segmentLengths[_segment] - _offsetInSegment;
        if (remaining < left) {
            _offsetInSegment += remaining;
            _distanceTravelled += remaining;
            return;
        }
        remaining -= left;
        _distanceTravelled += left;
        _offsetInSegment = 0.0;
        if (++_segment == SegmentCount()) {
            if (_settings.atPathEnd == PathEnd::Loop) {
                _segment = 0;
            } else {
                // Stays on the last segment at its full length, so the index remains valid and
                // TruePosition gives the end of the path.
                _segment = SegmentCount() - 1;
                _offsetInSegment = _segmentLengths[_segment];
                _atEnd = true;
                return;
            }
        }
    }
}

GeoPoint SimulatedRunnerLocation::TruePosition() const {
    const auto& points = _settings.path;
    if (points.empty()) return {};
    if (SegmentCount() == 0) return points.front();
    const GeoPoint& from = points[_segment];
    // The remainder leads the closing segment of a loop back to the first point.
    const GeoPoint& to = points[(_segment + 1) % points.size()];
    const double length = _segmentLengths[_segment];
    // Coinciding points make a segment of length 0, which must not be divided by.
    return length > 0.0 ? GeoMath::Along(from, to, _offsetInSegment / length) : from;
}

float SimulatedRunnerLocation::CurrentSpeed() const { return _atEnd ? 0.0f : _speed; }

void SimulatedRunnerLocation::IssueFix() {
    const double now = Time::timeAsDouble();
    const double sigma = _settings.noiseSigmaMeters;
    // Both numbers are drawn before the branch, so each fix advances the generator equally.
    const double g1 = NextGaussian();
    const double g2 = NextGaussian();
    // The first fix takes a full sample, so the error has its intended spread from the start
    // instead of growing from 0.
    if (_settings.noiseCorrelationSeconds <= 0.0 || !_noisePrimed) {
        _noiseNorth = sigma * g1;
        _noiseEast = sigma * g2;
        _noisePrimed = true;
    } else {
        // Each axis: e' = rho e + sqrt(1 - rho^2) sigma g, whose spread stays sigma.
        const double rho = std::exp(-FixIntervalSeconds / _settings.noiseCorrelationSeconds);
        // With a correlation time of 10 s, rho is about 0.905 and the fresh part about 0.426
        // sigma.
        const double innovation = sigma * std::sqrt(1.0 - rho * rho);
        _noiseNorth = rho * _noiseNorth + innovation * g1;
        _noiseEast = rho * _noiseEast + innovation * g2;
    }
    const GeoPoint measured = GeoMath::OffsetMeters(TruePosition(), _noiseNorth, _noiseEast);
    _lastData.latitude = static_cast<float>(measured.latitude);
    _lastData.longitude = static_cast<float>(measured.longitude);
    _lastData.horizontalAccuracy = _settings.reportedAccuracyMeters;
    _lastData.timestamp = _settings.timestampOrigin + now;
    ++_fixCount;
    if (_settings.reportSpeedToBridge) AndroidBridge::Current().SetSimulatedGpsSpeed(CurrentSpeed());
}

double SimulatedRunnerLocation::NextGaussian() {
    // Box-Muller on two uniforms from xorshift64*; u1 is kept away from 0 for the log.
    auto uniform = [this] {
        _rngState ^= _rngState >> 12;
        _rngState ^= _rngState << 25;
        _rngState ^= _rngState >> 27;
        const uint64_t bits = (_rngState * 0x2545F4914F6CDD1Dull) >> 11;  // 53 bits
        return (static_cast<double>(bits) + 0.5) / 9007199254740992.0;    // (0, 1)
    };
    // The smallest u1 is 2^-54, which limits the result to about 8.65 in size. Only the cosine
    // half of the pair is used, so each call takes two draws.
    const double u1 = uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

}  // namespace Engine
