/*
 * Applies the ratio by writing the rectangle's size directly from UpdateRect, with a flag that
 * ends the recursion its own resize would start.
 */
#include "Engine/UI/AspectRatioFitter.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"

namespace Engine {

void AspectRatioFitter::SetAspectRatio(float ratio) {
    // Written as a negated comparison so that NaN is refused too; the divisions in UpdateRect rely
    // on a ratio above zero.
    if (!(ratio > 0.0f)) {
        Log::Warning("[AspectRatioFitter] Aspect ratio must be positive; keeping " + std::to_string(_aspectRatio) +
                     ".");
        return;
    }
    _aspectRatio = ratio;
    UpdateRect();
}

void AspectRatioFitter::UpdateRect() {
    RectTransform* rt = rectTransform();
    if (!rt || !isActiveAndEnabled() || _updating) return;
    _updating = true;  // setting the size notifies this component again
    using Axis = RectTransform::Axis;
    switch (_aspectMode) {
        case AspectMode::None:
            break;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(Axis::Vertical, rt->size().x / _aspectRatio);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(Axis::Horizontal, rt->size().y * _aspectRatio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            const glm::vec2 parent = rt->parentRect().size();
            glm::vec2 size = parent;
            const bool fit = _aspectMode == AspectMode::FitInParent;
            // For a 200 x 100 parent and ratio 1, 100 < 200 holds: fitting takes the width from
            // the height (100 x 100), while enveloping takes the other branch (200 x 200).
            if ((parent.y * _aspectRatio < parent.x) == fit)
                size.x = parent.y * _aspectRatio;
            else
                size.y = parent.x / _aspectRatio;
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetAnchoredPosition({0, 0});
            // With the anchors on the parent's corners, the size delta is the difference from the
            // parent's size.
            rt->SetSizeDelta(size - parent);
            break;
        }
    }
    _updating = false;
}

}  // namespace Engine
