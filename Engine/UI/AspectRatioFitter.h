#pragma once
// AspectRatioFitter: keeps its rectangle at an aspect ratio (width / height).
//
// FitInParent: the largest rectangle of that ratio inside the parent, centred;
// EnvelopeParent: the smallest one that covers the parent; WidthControlsHeight and
// HeightControlsWidth: one side follows the other. Applied at once when a value changes and
// whenever the rectangle or its parent changes size.

#include "Engine/Core/Component.h"
#include "Engine/UI/LayoutInterfaces.h"

namespace Engine {

class AspectRatioFitter : public Component, public ILayoutSelfController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode() const { return _aspectMode; }
    void SetAspectMode(AspectMode mode) {
        _aspectMode = mode;
        UpdateRect();
    }
    float aspectRatio() const { return _aspectRatio; }
    void SetAspectRatio(float ratio);  // ratios <= 0 are refused (kept)

    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
    void OnEnable() override { UpdateRect(); }
    void OnRectTransformDimensionsChange() override { UpdateRect(); }
    void OnTransformParentChanged() override { UpdateRect(); }

private:
    void UpdateRect();
    AspectMode _aspectMode = AspectMode::None;
    float _aspectRatio = 1.0f;
    bool _updating = false;
};

}  // namespace Engine
