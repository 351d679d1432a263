#pragma once
// Image: draws a sprite (or, without one, a plain rectangle) in the element's rectangle, tinted
// by the colour. Simple stretches the sprite over the rectangle (or fits it, keeping its aspect,
// with preserveAspect); Sliced keeps the sprite's borders at their size and stretches the
// middle (nine-slice panels), dropping the centre when fillCenter is off. A custom material
// (a glow shader) draws the rectangle with UVs 0..1 over it. As a layout element an image
// reports its sprite's size as its preferred size.

#include <memory>

#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutInterfaces.h"

namespace Engine {

class Sprite;

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced };

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type type() const { return _type; }
    void SetType(Type type);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);
    bool fillCenter() const { return _fillCenter; }
    void SetFillCenter(bool value);
    // Scales the sliced borders (2: borders twice as thick on screen).
    float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float value);

    // Canvas units per sprite pixel.
    float pixelsPerUnit() const;
    void SetNativeSize();

    std::shared_ptr<Texture2D> mainTexture() const override;
    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Simple(VertexHelper& vh);
    void Sliced(VertexHelper& vh);

    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    float _pixelsPerUnitMultiplier = 1.0f;
};

}  // namespace Engine
