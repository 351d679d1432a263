/*
 * Draws a sprite into the object's rectangle, as one quad or as nine slices whose borders keep
 * their size. The setters mark the mesh dirty and OnPopulateMesh later picks the way to build it.
 * Sizes in sprite pixels become canvas units through pixelsPerUnit(), which the native size, the
 * preferred size and the slice borders share. Without a sprite texture, both the mesh and the
 * texture come from Graphic.
 */
#include "Engine/UI/Image.h"

#include <algorithm>

#include "Engine/Core/RectTransform.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Sprite.h"

namespace Engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    // A new sprite can change the texture, the UVs and the preferred size, so layout is marked as
    // well.
    SetAllDirty();
}
void Image::SetType(Type type) {
    if (_type == type) return;
    _type = type;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool value) {
    if (_preserveAspect == value) return;
    _preserveAspect = value;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool value) {
    if (_fillCenter == value) return;
    _fillCenter = value;
    SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float value) {
    // The lower limit keeps the divisor in Sliced above zero.
    _pixelsPerUnitMultiplier = std::max(0.01f, value);
    SetVerticesDirty();
}

// Sprite pixels per canvas unit. A sprite at 200 on a canvas with reference 100 gives 2, so 64 of
// its pixels cover 32 units. Both sides default to 100.
float Image::pixelsPerUnit() const {
    const Canvas* c = Canvas::FindCanvasFor(gameObject());
    const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
    return (_sprite ? _sprite->pixelsPerUnit() : 100.0f) / reference;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !_sprite) return;
    const glm::vec2 size = _sprite->rect().size() / pixelsPerUnit();
    // The anchors are brought together first, so that the size delta is the full size and not an
    // addition to a stretched span.
    rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
    rt->SetSizeDelta(size);
}

std::shared_ptr<Texture2D> Image::mainTexture() const {
    // Has to agree with the test at the top of OnPopulateMesh, or the UVs would belong to another
    // texture.
    return _sprite && _sprite->texture() ? _sprite->texture() : Graphic::mainTexture();
}

float Image::preferredWidth() const { return _sprite ? _sprite->rect().width / pixelsPerUnit() : 0.0f; }
float Image::preferredHeight() const { return _sprite ? _sprite->rect().height / pixelsPerUnit() : 0.0f; }

void Image::OnPopulateMesh(VertexHelper& vh) {
    if (!_sprite || !_sprite->texture()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    // Without borders there is nothing to slice. Preserving the aspect is handled in Simple alone;
    // Sliced fills the whole rectangle.
    if (_type == Type::Sliced && _sprite->border() != glm::vec4(0.0f))
        Sliced(vh);
    else
        Simple(vh);
}

void Image::Simple(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    const Sprite& s = *_sprite;
    // The height checks guard the two divisions below.
    if (_preserveAspect && s.rect().height > 0 && r.height > 0) {
        const float spriteRatio = s.rect().width / s.rect().height;
        const float rectRatio = r.width / r.height;
        const RectTransform* rt = rectTransform();
        const glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
        // The sprite is relatively wider than the rectangle, so the width stays and the height
        // shrinks. The pivot shares out the space left: a 200 x 100 sprite in a 100 x 100
        // rectangle becomes 50 high, and pivot 0.5 moves it up by 25, while pivot 0 leaves it at
        // the bottom.
        if (spriteRatio > rectRatio) {
            const float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            const float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    const float tw = static_cast<float>(s.texture()->width()), th = static_cast<float>(s.texture()->height());
    // The sprite may be a part of a larger texture, so its pixel rectangle is divided by the
    // texture's size.
    const glm::vec2 uv0(s.rect().xMin() / tw, s.rect().yMin() / th), uv1(s.rect().xMax() / tw, s.rect().yMax() / th);
    const Color32 c = ToColor32(_color);
    const UIVertex quad[4] = {{{r.xMin(), r.yMin(), 0}, c, {uv0.x, uv0.y}},
                              {{r.xMin(), r.yMax(), 0}, c, {uv0.x, uv1.y}},
                              {{r.xMax(), r.yMax(), 0}, c, {uv1.x, uv1.y}},
                              {{r.xMax(), r.yMin(), 0}, c, {uv1.x, uv0.y}}};
    vh.AddQuad(quad);
}

void Image::Sliced(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Sprite& s = *_sprite;
    const float tw = static_cast<float>(s.texture()->width()), th = static_cast<float>(s.texture()->height());
    const glm::vec4 b = s.border();  // left, bottom, right, top in pixels
    // Borders on screen, shrunk together when the rectangle is smaller than both borders.
    glm::vec4 screen = b / (pixelsPerUnit() * _pixelsPerUnitMultiplier);
    const float sx = screen.x + screen.z, sy = screen.y + screen.w;
    // Two borders of 10 in a width of 15 are scaled by 15 / 20 to 7.5 each, so they meet and do
    // not overlap. Width and height shrink independently.
    if (sx > r.width && sx > 0) {
        screen.x *= r.width / sx;
        screen.z *= r.width / sx;
    }
    if (sy > r.height && sy > 0) {
        screen.y *= r.height / sy;
        screen.w *= r.height / sy;
    }
    // Four cuts per axis bound three columns and rows. `us` and `vs` hold the matching cuts in the
    // texture, so one index serves both. They use the unshrunk border `b`: a squeezed corner still
    // shows its whole picture.
    const float xs[4] = {r.xMin(), r.xMin() + screen.x, r.xMax() - screen.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + screen.y, r.yMax() - screen.w, r.yMax()};
    const Rect sr = s.rect();
    const float us[4] = {sr.xMin() / tw, (sr.xMin() + b.x) / tw, (sr.xMax() - b.z) / tw, sr.xMax() / tw};
    const float vs[4] = {sr.yMin() / th, (sr.yMin() + b.y) / th, (sr.yMax() - b.w) / th, sr.yMax() / th};
    const Color32 c = ToColor32(_color);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            // Leaves out the middle cell, so that only the frame is drawn.
            if (!_fillCenter && x == 1 && y == 1) continue;
            // Cells without area are dropped, as when a side has no border or the shrunk borders
            // use up the whole width.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            const UIVertex quad[4] = {{{xs[x], ys[y], 0}, c, {us[x], vs[y]}},
                                      {{xs[x], ys[y + 1], 0}, c, {us[x], vs[y + 1]}},
                                      {{xs[x + 1], ys[y + 1], 0}, c, {us[x + 1], vs[y + 1]}},
                                      {{xs[x + 1], ys[y], 0}, c, {us[x + 1], vs[y]}}};
            vh.AddQuad(quad);
        }
}

}  // namespace Engine
