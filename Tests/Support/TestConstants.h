#pragma once
// Constants shared by the tests: the point they stand at and the frame step they use.

namespace Tests {

// The test base point, near the equator and the prime meridian, where a float still holds a
// coordinate to about a millimetre.
inline constexpr double BaseLatitude = 0.01;
inline constexpr double BaseLongitude = 0.02;

// The common frame step: exactly representable, so sums of frames are exact.
inline constexpr float FrameStep = 1.0f / 64.0f;

}  // namespace Tests
