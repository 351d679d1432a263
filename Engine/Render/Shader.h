#pragma once
// Shader: a named GPU program with declared properties, looked up by name.
//
// Built-in shaders (all drawn with the colours as given, HDR kept):
// - "Render/Unlit"   flat colour: _BaseColor (and _Color) x _BaseMap x vertex colour; no lighting.
// - "Render/Sprite"  the default sprite shader: _Color x _MainTex x vertex colour, alpha blended.
// - "Render/Lit"     physically based, one directional light plus the flat ambient colour:
//                    _BaseColor, _BaseMap, _Metallic, _Smoothness; the keyword
//                    "_SURFACE_TYPE_TRANSPARENT" makes it alpha blended (glass).
// - "UI/Default"     the overlay's shader: _Color x _MainTex x vertex colour, in pixels.
// Additive glow is a set-up of a material (blend One for the destination, no depth write,
// transparent queue), not a shader of its own.
//
// Other engine modules add their own shaders with Register. A shader's GLSL is given two
// bodies: the vertex body fills `gl_Position` and any varyings from the attributes
// a_Position, a_Normal, a_UV, a_Color (vec4) and a_ObjectToWorld (mat4, per instance); the
// fragment body writes `o_Color`. Both see u_ViewProjection, u_CameraPosition,
// u_LightDirection (towards the light), u_LightColor (colour x intensity), u_Ambient and
// one uniform per declared property, named like it (float, vec4, or sampler2D). Enabled
// keywords become #defines.

#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class ShaderPropertyType { Float, Color, Vector, Texture };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    glm::vec4 defaultValue{0.0f};  // float: x; texture: white unless x is 0 (black)
    int id = 0;                    // filled in by Register

    static ShaderProperty Make(std::string name, ShaderPropertyType type, glm::vec4 defaultValue = glm::vec4(0.0f)) {
        return {std::move(name), type, defaultValue, 0};
    }
};

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int GeometryLast = 2500;  // queues above are transparent: sorted back to front
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct ShaderSource {
    std::string name;
    std::string vertexBody;
    std::string fragmentBody;
    std::vector<ShaderProperty> properties;
    int renderQueue = RenderQueue::Geometry;
};

class Shader {
public:
    // The shader of that name, or null (no log line: callers decide how to fall back).
    static Shader* Find(std::string_view name);
    // Adds a shader (or replaces the sources of one with the same name); returns it.
    static Shader* Register(ShaderSource source);
    // Makes Find answer null for that name until the next engine reset, as on a build that lacks
    // the shader; for the tests of callers' fallbacks.
    static void HideForTests(std::string_view name);
    // Interned id of a property name; the same name always gives the same id in a process.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);
    // The vertex body of shaders drawn on the overlay (pixel positions): passes v_UV and v_Color on.
    static const char* OverlayVertexBody();

    const std::string& name() const { return _source.name; }
    int renderQueue() const { return _source.renderQueue; }
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    const ShaderProperty* FindProperty(int id) const;
    const std::vector<ShaderProperty>& properties() const { return _source.properties; }
    const ShaderSource& source() const { return _source; }
    uint64_t version() const { return _version; }

    explicit Shader(ShaderSource source) : _source(std::move(source)) {}

private:
    friend class RenderBackend;
    ShaderSource _source;
    uint64_t _version = 1;
};

}  // namespace Engine
