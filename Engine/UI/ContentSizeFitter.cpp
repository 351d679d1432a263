/*
 * Requests a layout rebuild when something changes and resizes only in the layout callbacks, one
 * axis at a time (0 is width, 1 is height).
 */
#include "Engine/UI/ContentSizeFitter.h"

#include "Engine/Core/RectTransform.h"
#include "Engine/UI/LayoutRebuilder.h"

namespace Engine {

void ContentSizeFitter::Handle(int axis) {
    RectTransform* rt = rectTransform();
    const FitMode mode = axis == 0 ? _horizontalFit : _verticalFit;
    if (!rt || mode == FitMode::Unconstrained) return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetDirty() {
    // Resizing in Handle reports a dimension change back here; without this check, each rebuild
    // would request another.
    if (RectTransform* rt = rectTransform(); rt && !LayoutRebuilder::isRebuilding())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::OnRectTransformDimensionsChange() { SetDirty(); }

}  // namespace Engine
