/*
 * Reduces the world corners to their minimum and maximum x and y, giving an axis-aligned box;
 * without a RectTransform the result is a default Rect.
 */
#include "Engine/UI/RectMask2D.h"

#include <algorithm>

#include "Engine/Core/RectTransform.h"

namespace Engine {

Rect RectMask2D::canvasRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    const auto corners = rt->GetWorldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const glm::vec3& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return Rect::MinMax(lo, hi);
}

}  // namespace Engine
