#pragma once
// RectMask2D: clips the graphics below it to its rectangle, for drawing and for touches
// (a scroll view's viewport). Nested masks clip to their intersection. The clip is the
// rectangle's screen-aligned bounds, so masks are for unrotated elements.

#include "Engine/Core/Component.h"
#include "Engine/Core/Rect.h"

namespace Engine {

class RectMask2D : public Component {
public:
    // The mask's rectangle in pixels.
    Rect canvasRect() const;
};

}  // namespace Engine
