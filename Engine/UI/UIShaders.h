#pragma once
// UIShaders: the canvas's own shaders, registered with the renderer when the first canvas
// wakes (Register may be called earlier; it is idempotent).
//
// "UI/Rounded Rect Selected FX": on a quad of _OuterSize canvas units (UVs 0..1 over it) a
// rounded rectangle of _ShapeSize with _CornerRadius, centred and moved by _ShapeOffset; a glow
// in _GlowColor around it (switched by _GlowEnabled; _GlowSpread pushes it out, _GlowBlur sets
// how fast it fades, _GlowPower sharpens it, and it always reaches 0 at the quad's edge;
// _GlowInnerOverlap and _InnerFeather bleed it inside the shape) and a border line on the shape's
// edge in _BorderColor (_BorderEnabled, _BorderWidth, _BorderSoftness). Alpha blended; the
// vertex colour (tint and group alpha) multiplies the result.

namespace Engine {

class UIShaders {
public:
    static void Register();
    static constexpr const char* RoundedRectSelectedFx = "UI/Rounded Rect Selected FX";
};

}  // namespace Engine
