#pragma once
// ContentSizeFitter: sizes its own rectangle to the min or preferred size that its layout
// elements (a layout group, a text) report, per axis.

#include "Engine/Core/Component.h"
#include "Engine/UI/LayoutInterfaces.h"

namespace Engine {

class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return _horizontalFit; }
    FitMode verticalFit() const { return _verticalFit; }
    void SetHorizontalFit(FitMode mode) {
        _horizontalFit = mode;
        SetDirty();
    }
    void SetVerticalFit(FitMode mode) {
        _verticalFit = mode;
        SetDirty();
    }

    void SetLayoutHorizontal() override { Handle(0); }
    void SetLayoutVertical() override { Handle(1); }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override;

private:
    void Handle(int axis);
    void SetDirty();
    FitMode _horizontalFit = FitMode::Unconstrained, _verticalFit = FitMode::Unconstrained;
};

}  // namespace Engine
