/*
 * Keeps two process-wide tables, the interned property names and the registered shaders, each
 * built on first use. Building the shader table adds the built-in shaders, so Find needs no set-up
 * call beforehand. Built-in and registered shaders both pass through Registry::Add, which gives
 * their properties the ids that FindProperty later compares. Find scans the table by name after
 * checking the set of names hidden for tests.
 */
#include "Engine/Render/Shader.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Engine/Core/ResetForTests.h"

namespace Engine {

namespace {

// The two members are inverse maps: names[ids[n]] is n. A deque keeps its elements in place when
// it grows at the end, so the references returned by PropertyName stay valid as more names are
// interned.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names{""};  // id 0 is no property
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

// One is the neutral factor: an unset colour leaves the product in the fragment bodies unchanged,
// and for a texture property a non-zero x selects white.
constexpr glm::vec4 White{1.0f};

// Vertex bodies shared by the built-in shaders.
constexpr const char* WorldVertex = R"(
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * (a_ObjectToWorld * vec4(a_Position, 1.0));
}
)";

// Normals use the inverse transpose so that they stay perpendicular under uneven scale. With scale
// (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) and the tangent (1, -1, 0) becomes (2, -1,
// 0); their dot product is still 0.
constexpr const char* LitVertex = R"(
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_World;
out vec3 v_Normal;
void main() {
    vec4 world = a_ObjectToWorld * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Normal = transpose(inverse(mat3(a_ObjectToWorld))) * a_Normal;
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * world;
}
)";

constexpr const char* UnlitFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
void main() { o_Color = _BaseColor * texture(_BaseMap, v_UV) * v_Color; }
)";

// Uniforms take the names of declared properties, so a shader using this body must declare _Color
// and _MainTex. Both the sprite and the overlay shader do.
constexpr const char* SpriteFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
void main() { o_Color = _Color * texture(_MainTex, v_UV) * v_Color; }
)";

// Cook-Torrance with the GGX distribution, Schlick's Fresnel and the Smith-Schlick geometry
// term, for one directional light; the flat ambient colour lights the diffuse part and a
// share of the specular part so that metals do not turn black away from the light.
constexpr const char* LitFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_World;
in vec3 v_Normal;
const float PI = 3.14159265;
void main() {
    vec4 base = _BaseColor * texture(_BaseMap, v_UV) * v_Color;
    vec3 N = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
    vec3 V = normalize(u_CameraPosition - v_World);
    vec3 L = normalize(u_LightDirection);
    vec3 H = normalize(L + V);
    float metallic = clamp(_Metallic, 0.0, 1.0);
    float rough = max(1.0 - clamp(_Smoothness, 0.0, 1.0), 0.045);
    float a2 = rough * rough * rough * rough;
    float NdotL = max(dot(N, L), 0.0);
    float NdotV = max(dot(N, V), 1e-4);
    float NdotH = max(dot(N, H), 0.0);
    float VdotH = max(dot(V, H), 0.0);
    vec3 F0 = mix(vec3(0.04), base.rgb, metallic);
    vec3 F = F0 + (1.0 - F0) * pow(1.0 - VdotH, 5.0);
    float d = NdotH * NdotH * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * d * d);
    float k = (rough + 1.0) * (rough + 1.0) / 8.0;
    float G = NdotV / (NdotV * (1.0 - k) + k) * NdotL / (NdotL * (1.0 - k) + k);
    vec3 specular = D * G * F / (4.0 * NdotV * NdotL + 1e-4);
    vec3 diffuse = (1.0 - F) * (1.0 - metallic) * base.rgb / PI;
    vec3 lit = (diffuse + specular) * u_LightColor * NdotL * PI;
    vec3 ambient = u_Ambient * (base.rgb * (1.0 - metallic) + F0 * 0.5);
#ifdef _SURFACE_TYPE_TRANSPARENT
    o_Color = vec4(lit + ambient, base.a);
#else
    o_Color = vec4(lit + ambient, 1.0);
#endif
}
)";

// Leaves out a_ObjectToWorld: positions go straight to u_ViewProjection, so they must already be
// in the space it maps from.
constexpr const char* OverlayVertex = R"(
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)";

// A deque, so that the Shader pointers handed out by Find and Register survive later additions.
struct Registry {
    std::deque<Shader> shaders;
    // Calls Add rather than Shader::Register, which would enter Shaders() again while its static
    // is still being initialised. The built-in shaders therefore keep version 1.
    Registry() {
        using T = ShaderPropertyType;
        Add({"Render/Unlit",
             WorldVertex,
             UnlitFragment,
             {ShaderProperty::Make("_BaseColor", T::Color, White), ShaderProperty::Make("_BaseMap", T::Texture, White)},
             RenderQueue::Geometry});
        Add({"Render/Sprite",
             WorldVertex,
             SpriteFragment,
             {ShaderProperty::Make("_Color", T::Color, White), ShaderProperty::Make("_MainTex", T::Texture, White)},
             RenderQueue::Transparent});
        // By default metallic is 0 and smoothness 0.5, so the fragment body computes rough = 0.5,
        // a2 = 0.0625 and F0 = 0.04.
        Add({"Render/Lit",
             LitVertex,
             LitFragment,
             {ShaderProperty::Make("_BaseColor", T::Color, White), ShaderProperty::Make("_BaseMap", T::Texture, White),
              ShaderProperty::Make("_Metallic", T::Float),
              ShaderProperty::Make("_Smoothness", T::Float, glm::vec4(0.5f))},
             RenderQueue::Geometry});
        Add({"UI/Default",
             OverlayVertex,
             SpriteFragment,
             {ShaderProperty::Make("_Color", T::Color, White), ShaderProperty::Make("_MainTex", T::Texture, White)},
             RenderQueue::Transparent});
    }
    Shader* Add(ShaderSource source) {
        // Ids must be set before the source is moved into a Shader below.
        for (auto& p : source.properties) p.id = Shader::PropertyToID(p.name);
        for (auto& s : shaders)
            if (s.name() == source.name) {
                // Assigning in place keeps existing Shader pointers valid and shows them the new
                // source, but pointers to the old properties do not survive. It also puts the
                // version back to 1, which is why Register stamps a new one after Add.
                s = Shader(std::move(source));
                return &s;
            }
        return &shaders.emplace_back(std::move(source));
    }
};

Registry& Shaders() {
    static Registry registry;
    return registry;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& names = Names();
    auto it = names.ids.find(std::string(name));
    if (it != names.ids.end()) return it->second;
    // The id is the index the name is about to take, so it must be read before the append. In a
    // fresh table the first name gets 1, because the empty name already holds 0.
    const int id = static_cast<int>(names.names.size());
    names.names.emplace_back(name);
    names.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    const PropertyNames& names = Names();
    // Unknown ids, negative ones included, give the same empty name as id 0.
    if (id < 0 || static_cast<size_t>(id) >= names.names.size()) return names.names[0];
    return names.names[static_cast<size_t>(id)];
}

namespace {

std::unordered_set<std::string>& Hidden() {
    static std::unordered_set<std::string> hidden;
    return hidden;
}

// Only the hidden names are cleared; shaders and property ids outlive a reset, so stored ids and
// pointers still hold.
const ResetStep reset(ResetOrder::Render, [] { Hidden().clear(); });

}  // namespace

void Shader::HideForTests(std::string_view name) { Hidden().emplace(name); }

Shader* Shader::Find(std::string_view name) {
    // Testing for an empty set first spares the usual lookup from building a string.
    if (!Hidden().empty() && Hidden().contains(std::string(name))) return nullptr;
    for (auto& s : Shaders().shaders)
        if (s.name() == name) return &s;
    return nullptr;
}

Shader* Shader::Register(ShaderSource source) {
    // The counter is shared by all shaders and is raised before use: the first registration gets
    // 2, the next 3, even when it replaces the same name.
    static uint64_t versions = 1;
    Shader* shader = Shaders().Add(std::move(source));
    // NOTE: a replaced shader must never reuse a version that a compiled program was cached under.
    shader->_version = ++versions;
    return shader;
}

const char* Shader::OverlayVertexBody() { return OverlayVertex; }

const ShaderProperty* Shader::FindProperty(int id) const {
    for (const auto& p : _source.properties)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace Engine
