#pragma once
// Material: a shader with values for its properties and the fixed-function state it draws with.
//
// Properties are set by interned id (Shader::PropertyToID) or by name; a property the shader
// does not declare can still be set and read back, but only declared ones reach the GPU.
// Reading a property never set gives the shader's default. Materials are shared assets
// (std::shared_ptr); copying one (the copy constructor) gives an independent material, which is
// what a renderer's per-renderer materials are.
//
// Draw state: render queue (the shader's unless set), blend factors for colour and alpha
// (One/Zero: no blending), depth write, cull mode (back faces by default), keywords.
// Transparent queues (above 2500) draw after all opaque ones, back to front.

#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Render/Color.h"
#include "Engine/Render/CreationSequence.h"
#include "Engine/Render/Shader.h"

namespace Engine {

class Texture2D;

enum class BlendFactor { Zero, One, SrcColor, OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha, DstColor, DstAlpha };
enum class CullMode { Off, Front, Back };

struct BlendState {
    BlendFactor srcColor = BlendFactor::One, dstColor = BlendFactor::Zero;
    BlendFactor srcAlpha = BlendFactor::One, dstAlpha = BlendFactor::Zero;
    bool enabled() const {
        return !(srcColor == BlendFactor::One && dstColor == BlendFactor::Zero && srcAlpha == BlendFactor::One &&
                 dstAlpha == BlendFactor::Zero);
    }
    friend bool operator==(const BlendState&, const BlendState&) = default;
};

class Material {
public:
    explicit Material(Shader* shader);
    Material(const Material& other) = default;
    Material& operator=(const Material&) = delete;

    std::string name;

    Shader* shader() const { return _shader; }
    // Grows with every material made (copies too): the renderer batches by it.
    uint64_t creationSequence() const { return _sequence.value(); }
    void SetShader(Shader* shader);  // null keeps the current shader

    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    Color GetColor(int id) const;
    glm::vec4 GetVector(int id) const;
    std::shared_ptr<Texture2D> GetTexture(int id) const;  // null when none is set
    void SetFloat(int id, float value);
    void SetColor(int id, const Color& value);
    void SetVector(int id, const glm::vec4& value);
    void SetTexture(int id, std::shared_ptr<Texture2D> texture);
    float GetFloat(std::string_view n) const { return GetFloat(Shader::PropertyToID(n)); }
    Color GetColor(std::string_view n) const { return GetColor(Shader::PropertyToID(n)); }
    std::shared_ptr<Texture2D> GetTexture(std::string_view n) const { return GetTexture(Shader::PropertyToID(n)); }
    void SetFloat(std::string_view n, float v) { SetFloat(Shader::PropertyToID(n), v); }
    void SetColor(std::string_view n, const Color& v) { SetColor(Shader::PropertyToID(n), v); }
    void SetVector(std::string_view n, const glm::vec4& v) { SetVector(Shader::PropertyToID(n), v); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture2D> t) {
        SetTexture(Shader::PropertyToID(n), std::move(t));
    }

    // The main colour: "_BaseColor" when the shader has it, else "_Color".
    Color color() const;
    void SetColor(const Color& value);
    // The main texture: "_BaseMap" when the shader has it, else "_MainTex".
    std::shared_ptr<Texture2D> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture2D> texture);

    int renderQueue() const { return _renderQueue >= 0 ? _renderQueue : (_shader ? _shader->renderQueue() : 2000); }
    void SetRenderQueue(int queue) { _renderQueue = queue; }  // -1: the shader's
    bool isTransparent() const { return renderQueue() > RenderQueue::GeometryLast; }

    BlendState blend;
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    void SetBlend(BlendFactor srcColor, BlendFactor dstColor, BlendFactor srcAlpha, BlendFactor dstAlpha) {
        blend = {srcColor, dstColor, srcAlpha, dstAlpha};
    }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return _keywords; }  // sorted

    struct Value {
        int id = 0;
        ShaderPropertyType type = ShaderPropertyType::Float;
        glm::vec4 vector{0.0f};
        std::shared_ptr<Texture2D> texture;
    };
    const std::vector<Value>& values() const { return _values; }

private:
    CreationSequence _sequence;
    const Value* FindValue(int id) const;
    Value& ValueFor(int id, ShaderPropertyType type);
    glm::vec4 DefaultOf(int id) const;

    Shader* _shader;
    int _renderQueue = -1;
    std::vector<Value> _values;
    std::vector<std::string> _keywords;
};

}  // namespace Engine
