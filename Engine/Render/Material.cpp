/*
 * Stores a material's property overrides in a flat list keyed by interned id and answers reads
 * from that list first, then from the shader's declared default. Setters go through ValueFor,
 * which finds or adds the entry, and getters go through FindValue and DefaultOf. The main colour
 * and main texture are ordinary properties whose id depends on what the current shader declares.
 * Keywords are a separate sorted list without duplicates.
 */
#include "Engine/Render/Material.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Render/Texture2D.h"

namespace Engine {

namespace {
int Id(const char* name) { return Shader::PropertyToID(name); }
}  // namespace

Material::Material(Shader* shader) : _shader(shader) {
    if (!_shader) {
        Log::Error("[Material] A material needs a shader; the unlit shader is used.");
        // The lookup can also come back null, which is why later uses of _shader test it first.
        _shader = Shader::Find("Render/Unlit");
    }
    // Transparent shaders come with their usual blending.
    if (_shader && _shader->renderQueue() > RenderQueue::GeometryLast) {
        // With source alpha 0.25, the colour becomes 0.25 of the source plus 0.75 of the target,
        // while alpha becomes 0.25 plus 0.75 of the target's alpha.
        SetBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
        depthWrite = false;
    }
}

// Values, keywords, blending and depth write stay as they are; the transparent setup in the
// constructor is not run again for the new shader.
void Material::SetShader(Shader* shader) {
    if (shader) _shader = shader;
}

const Material::Value* Material::FindValue(int id) const {
    for (const auto& v : _values)
        if (v.id == id) return &v;
    return nullptr;
}

// The reference points into _values, so use it before another id is added, which may move the
// list. Changing an entry's type leaves its other fields alone.
Material::Value& Material::ValueFor(int id, ShaderPropertyType type) {
    for (auto& v : _values)
        if (v.id == id) {
            v.type = type;
            return v;
        }
    _values.push_back({id, type, glm::vec4(0.0f), nullptr});
    return _values.back();
}

glm::vec4 Material::DefaultOf(int id) const {
    const ShaderProperty* p = _shader ? _shader->FindProperty(id) : nullptr;
    return p ? p->defaultValue : glm::vec4(0.0f);
}

bool Material::HasProperty(int id) const { return _shader && _shader->HasProperty(id); }

float Material::GetFloat(int id) const {
    const Value* v = FindValue(id);
    return v ? v->vector.x : DefaultOf(id).x;
}
Color Material::GetColor(int id) const {
    const Value* v = FindValue(id);
    return Color(v ? v->vector : DefaultOf(id));
}
glm::vec4 Material::GetVector(int id) const {
    const Value* v = FindValue(id);
    return v ? v->vector : DefaultOf(id);
}
// Unlike numbers and colours, a texture has no shader default to fall back on.
std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
    const Value* v = FindValue(id);
    return v ? v->texture : nullptr;
}

void Material::SetFloat(int id, float value) {
    ValueFor(id, ShaderPropertyType::Float).vector = glm::vec4(value, 0, 0, 0);
}
void Material::SetColor(int id, const Color& value) { ValueFor(id, ShaderPropertyType::Color).vector = value.ToVec4(); }
void Material::SetVector(int id, const glm::vec4& value) { ValueFor(id, ShaderPropertyType::Vector).vector = value; }
void Material::SetTexture(int id, std::shared_ptr<Texture2D> texture) {
    ValueFor(id, ShaderPropertyType::Texture).texture = std::move(texture);
}

// The ids are interned once, but the choice between them is made on every call, so it follows
// SetShader. The setter must choose the same way or a colour written would not be read back.
Color Material::color() const {
    static const int baseColor = Id("_BaseColor"), plainColor = Id("_Color");
    return GetColor(HasProperty(baseColor) ? baseColor : plainColor);
}
void Material::SetColor(const Color& value) {
    static const int baseColor = Id("_BaseColor"), plainColor = Id("_Color");
    SetColor(HasProperty(baseColor) ? baseColor : plainColor, value);
}
std::shared_ptr<Texture2D> Material::mainTexture() const {
    static const int baseMap = Id("_BaseMap"), mainTex = Id("_MainTex");
    return GetTexture(HasProperty(baseMap) ? baseMap : mainTex);
}
void Material::SetMainTexture(std::shared_ptr<Texture2D> texture) {
    static const int baseMap = Id("_BaseMap"), mainTex = Id("_MainTex");
    SetTexture(HasProperty(baseMap) ? baseMap : mainTex, std::move(texture));
}

void Material::EnableKeyword(std::string_view keyword) {
    if (IsKeywordEnabled(keyword)) return;
    _keywords.emplace_back(keyword);
    // Sorting makes the list independent of the order in which keywords were enabled.
    std::sort(_keywords.begin(), _keywords.end());
}
void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(_keywords, [&](const std::string& k) { return k == keyword; });
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

}  // namespace Engine
