/*
 * Builds keyframe curves and evaluates them by finding the two keys around a time and blending
 * their values and tangents. The constructor and AddKey keep the keys sorted by time, which the
 * binary searches depend on.
 */
#include "Engine/UI/AnimationCurve.h"

#include <algorithm>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // A stable sort leaves keys with equal times in the order given.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Equal times would give Linear a division by zero, so both factories reduce to one constant
    // key.
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

int AnimationCurve::AddKey(Keyframe key) {
    // A key with an existing time goes after its equals.
    auto it =
        std::upper_bound(_keys.begin(), _keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(_keys.insert(it, key) - _keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are slopes per unit of time, so dt scales them to the 0 to 1 span.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace Engine
