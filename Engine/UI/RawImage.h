#pragma once
// RawImage: draws a texture (a downloaded map, a screenshot) over the element's rectangle,
// the part given by uvRect (0..1 of the texture), tinted by the colour.

#include <memory>

#include "Engine/UI/Graphic.h"

namespace Engine {

class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture) {
        _texture = std::move(texture);
        SetMaterialDirty();
    }
    Rect uvRect() const { return _uvRect; }
    void SetUVRect(Rect value) {
        _uvRect = value;
        SetVerticesDirty();
    }
    std::shared_ptr<Texture2D> mainTexture() const override { return _texture; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace Engine
