#pragma once
// CurveProgress: how far an eased menu motion has got. The menus animate with editable curves
// (default: 3t^2 - 2t^3); the curve is read at a clamped time and its value is clamped again, so
// a curve edited past 0..1 can never move an element beyond its two positions.

#include "Engine/Core/Mathf.h"
#include "Engine/UI/AnimationCurve.h"

namespace Orvanta::UI {

// The menus' default curve: ease-in-out from (0, 0) to (1, 1) with flat ends.
inline Engine::AnimationCurve DefaultMenuCurve() { return Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f); }

// Progress in [0, 1] after `elapsed` of `duration` seconds; a motion without length is done.
inline float CurveProgress(const Engine::AnimationCurve& curve, float elapsed, float duration) {
    const float t = duration > 0.0f ? Engine::Mathf::Clamp01(elapsed / duration) : 1.0f;
    return Engine::Mathf::Clamp01(curve.Evaluate(t));
}

}  // namespace Orvanta::UI
