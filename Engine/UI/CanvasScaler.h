#pragma once
// CanvasScaler: sets its canvas's scale factor from the screen, so that a layout made for a
// reference resolution fills any screen.
//
// ScaleWithScreenSize: the factor is the geometric blend of width / reference width and
// height / reference height by `matchWidthOrHeight` (0: width only, 1: height only), so the
// canvas is 1080 x 2400 units on a 1080 x 2400 screen whatever the blend. ConstantPixelSize:
// the factor is `scaleFactor`.

#include <glm/vec2.hpp>

#include "Engine/Core/Component.h"

namespace Engine {

class Canvas;

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 2400.0f};
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    float referencePixelsPerUnit = 100.0f;

    // The factor for a screen of that size.
    float ComputeScaleFactor(glm::vec2 screenSize) const;
    // Sets the factor for a screen of that size, and the reference pixels per unit, on `canvas`
    // (the root canvas on this object; the canvas update calls it when an input changed).
    void ApplyTo(Canvas& canvas, glm::vec2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
