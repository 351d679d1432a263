#pragma once
// Graphic: the base of everything a canvas draws (images, texts, custom meshes).
//
// A graphic fills its mesh in OnPopulateMesh, in its rectangle's local space, and the canvas
// keeps that mesh until the graphic is marked dirty: SetVerticesDirty after anything that
// changes the geometry (the rectangle's size, the colour, the sprite, the text),
// SetMaterialDirty after a change of material or texture. Custom graphics override
// OnPopulateMesh (the default fills the rectangle with the colour) and call the dirty marks
// from their own setters.
//
// Drawing multiplies the mesh's vertex colours by the tint of colour transitions
// (CrossFadeColor) and the alpha of the canvas groups above. A graphic that is a raycast
// target takes touches inside its rectangle (see EventSystem), even when fully transparent.

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/Rect.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/LayoutRebuilder.h"
#include "Engine/UI/VertexHelper.h"

namespace Engine {

class Canvas;
class Material;
class Texture2D;

class Graphic : public Component {
public:
    Color color() const { return _color; }
    virtual void SetColor(const Color& value);
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }
    bool maskable() const { return _maskable; }
    void SetMaskable(bool value) { _maskable = value; }

    // The material drawn with: the one set, else the canvas default ("UI/Default").
    const std::shared_ptr<Material>& material() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material);
    // The texture bound as "_MainTex". Without a material of its own a graphic draws from the
    // shared glyph atlas's white block, so plain shapes and texts batch into one draw call; with
    // a material it binds nothing (the material's own textures apply).
    virtual std::shared_ptr<Texture2D> mainTexture() const;

    void SetVerticesDirty() { _verticesDirty = true; }
    void SetMaterialDirty() { _materialDirty = true; }
    void SetAllDirty() {
        SetVerticesDirty();
        SetMaterialDirty();
        SetLayoutDirty();
    }
    void SetLayoutDirty();
    bool verticesDirty() const { return _verticesDirty; }

    // The nearest enabled canvas at or above the object; null when it is not on a canvas.
    Canvas* canvas() const;
    Rect GetPixelAdjustedRect() const;

    // Fades the tint towards `target` over `duration` seconds of real time (0: at once).
    // `useAlpha` false keeps the current tint alpha.
    void CrossFadeColor(const Color& target, float duration, bool useAlpha = true);
    Color currentTint() const;

    // Whether the screen point (pixels) hits this graphic; the rectangle test by default.
    virtual bool Raycast(glm::vec2 screenPoint) const;

    // The cached mesh, rebuilt when dirty (used by the canvas; tests read it).
    const VertexHelper& mesh();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    void OnTransformParentChanged() override { SetAllDirty(); }

protected:
    virtual void OnPopulateMesh(VertexHelper& vh);
    // UVs of a plain fill: the atlas's white block without a material, 0..1 over the rectangle with one.
    glm::vec2 FillUV(glm::vec2 uv) const;
    // Runs before the cached mesh is used, for graphics whose mesh depends on outside state.
    virtual void CheckDirty() {}

    Color _color = Color::white();

private:
    std::shared_ptr<Material> _material;
    VertexHelper _mesh;
    bool _raycastTarget = true;
    bool _maskable = true;
    bool _verticesDirty = true;
    bool _materialDirty = true;
    Color _tintFrom = Color::white(), _tintTo = Color::white();
    float _tintStart = 0.0f, _tintDuration = 0.0f;
    LayoutRebuilder::RootCache _layoutRoot;
};

// Rounds a colour to 8 bits per channel, the way vertex colours are stored.
inline Color32 ToColor32(const Color& c) { return Color32::FromColor(c); }

}  // namespace Engine
