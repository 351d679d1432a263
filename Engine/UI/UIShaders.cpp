/*
 * Holds the fragment source of a glowing, outlined rounded rectangle and registers it once,
 * together with the default of each property it reads.
 */
#include "Engine/UI/UIShaders.h"

#include "Engine/Render/Shader.h"

namespace Engine {

namespace {

// RoundedBox gives the signed distance to the outline, with the radius limited to half the shorter
// side. Example: half size (50, 30), radius 10 and p = (60, 0) give q = (20, -20) and a distance
// of 20 - 10 = 10, outside. The border is laid over the glow, and the mixed colour is divided by
// its alpha because the output is not premultiplied. The property names used here must match those
// listed in Register.
constexpr const char* RoundedRectFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    radius = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - (halfSize - vec2(radius));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    vec2 p = (v_UV - 0.5) * _OuterSize.xy - _ShapeOffset.xy;
    float d = RoundedBox(p, _ShapeSize.xy * 0.5, _CornerRadius);  // < 0 inside, canvas units
    // Soft neon: a bright core hugging the edge (an exponential of _GlowBlur, sharpened by
    // _GlowPower) over a wide halo that rolls off smoothly across the margin; both are gone
    // before the quad's edge.
    float margin = max(min(_OuterSize.x - _ShapeSize.x, _OuterSize.y - _ShapeSize.y) * 0.5, 1.0);
    float outside = max(d - _GlowSpread, 0.0);
    float core = pow(exp(-outside / max(_GlowBlur, 0.001)), _GlowPower);
    float reach = max(margin - _GlowSpread, 1.0);
    float halo = 1.0 - smoothstep(0.0, reach, outside);
    float fade = max(core, 0.6 * halo) * (1.0 - smoothstep(margin * 0.8, margin, max(d, 0.0)));
    // Inside, the glow bleeds in over _GlowInnerOverlap and feathers out over _InnerFeather.
    float inner = 1.0 - smoothstep(_GlowInnerOverlap, _GlowInnerOverlap + _InnerFeather, -d);
    float glow = d > 0.0 ? fade : inner;
    // The border line, antialiased over a pixel whatever the canvas scale.
    float aa = max(fwidth(d), 0.0001);
    float border = 1.0 - smoothstep(_BorderWidth, _BorderWidth + _BorderSoftness + aa, abs(d));
    float ga = _GlowColor.a * glow * step(0.5, _GlowEnabled);
    float ba = _BorderColor.a * border * step(0.5, _BorderEnabled);
    float a = ba + ga * (1.0 - ba);
    vec3 rgb = a > 0.0 ? (_BorderColor.rgb * ba + _GlowColor.rgb * ga * (1.0 - ba)) / a : vec3(0.0);
    o_Color = vec4(rgb * v_Color.rgb, clamp(a, 0.0, 1.0) * v_Color.a);
}
)";

}  // namespace

void UIShaders::Register() {
    static bool registered = false;
    if (registered) return;
    // Set before registering, so later calls return at once. It is a plain flag without a lock, so
    // calls must not overlap on different threads.
    registered = true;
    using T = ShaderPropertyType;
    // Default for the sizes and the offset, so a user of the shader has to supply both sizes: with
    // zeros, every pixel lies at distance 0 and takes the border colour.
    const glm::vec4 zero(0.0f);
    Shader::Register(
        {RoundedRectSelectedFx,
         Shader::OverlayVertexBody(),
         RoundedRectFragment,
         {ShaderProperty::Make("_GlowEnabled", T::Float, glm::vec4(1)),
          ShaderProperty::Make("_BorderEnabled", T::Float, glm::vec4(1)),
          ShaderProperty::Make("_GlowColor", T::Color, {1, 0.42f, 0.21f, 0.38f}),
          ShaderProperty::Make("_BorderColor", T::Color, {1, 0.58f, 0, 1}),
          ShaderProperty::Make("_OuterSize", T::Vector, zero), ShaderProperty::Make("_ShapeSize", T::Vector, zero),
          ShaderProperty::Make("_ShapeOffset", T::Vector, zero),
          ShaderProperty::Make("_CornerRadius", T::Float, glm::vec4(16)),
          ShaderProperty::Make("_GlowBlur", T::Float, glm::vec4(5.5f)),
          ShaderProperty::Make("_GlowSpread", T::Float, zero),
          ShaderProperty::Make("_GlowPower", T::Float, glm::vec4(1.45f)),
          ShaderProperty::Make("_InnerFeather", T::Float, glm::vec4(4.22f)),
          ShaderProperty::Make("_GlowInnerOverlap", T::Float, glm::vec4(1.5f)),
          ShaderProperty::Make("_BorderWidth", T::Float, glm::vec4(0.2f)),
          ShaderProperty::Make("_BorderSoftness", T::Float, glm::vec4(1))},
         RenderQueue::Transparent});
}

}  // namespace Engine
