#pragma once
// AnimationCurve: a curve through keyframes with tangents, evaluated by cubic Hermite pieces.
//
// Before the first key and after the last the curve holds the end value. The menus' default
// curve is EaseInOut(0, 0, 1, 1): flat tangents at both ends, which is 3t^2 - 2t^3.

#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return _keys; }
    int AddKey(Keyframe key);  // keeps the keys sorted by time; returns its index

private:
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
