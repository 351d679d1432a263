/*
 * Emits a single quad whose corners run bottom-left, top-left, top-right, bottom-right, pairing
 * each corner of the pixel-adjusted rectangle with the same corner of the UV rectangle.
 */
#include "Engine/UI/RawImage.h"

namespace Engine {

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = ToColor32(_color);
    const Rect u = _uvRect;
    const UIVertex quad[4] = {{{r.xMin(), r.yMin(), 0}, c, {u.xMin(), u.yMin()}},
                              {{r.xMin(), r.yMax(), 0}, c, {u.xMin(), u.yMax()}},
                              {{r.xMax(), r.yMax(), 0}, c, {u.xMax(), u.yMax()}},
                              {{r.xMax(), r.yMin(), 0}, c, {u.xMax(), u.yMin()}}};
    vh.AddQuad(quad);
}

}  // namespace Engine
