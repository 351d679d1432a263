#include "Engine/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Engine/UI/Canvas.h"

namespace Engine {

float CanvasScaler::ComputeScaleFactor(glm::vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With twice the reference width, equal height and match 0.5, the logs are 1 and 0, the blend
    // is 0.5 and the factor about 1.41.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

void CanvasScaler::ApplyTo(Canvas& canvas, glm::vec2 screenSize) const {
    canvas.SetScaleFactor(ComputeScaleFactor(screenSize));
    canvas.SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::OnEnable() { Canvas::NoteRegistryChanged(); }
void CanvasScaler::OnDisable() { Canvas::NoteRegistryChanged(); }

}  // namespace Engine
