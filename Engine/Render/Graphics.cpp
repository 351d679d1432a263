// The OpenGL 3.3 core backend of the renderer: targets, programs, uploads, the scene passes,
// bloom and tone mapping, overlays. The only file of the renderer that speaks GL.
#include "Engine/Render/Graphics.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <string>
#include <unordered_map>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Overlay.h"
#include "Engine/Render/RenderRegistry.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Render/Volume.h"

namespace Engine {

namespace {

constexpr GLuint InstanceAttribute = 4;  // a mat4 takes attributes 4..7
// Bloom levels from half resolution down (1/2 ... 1/16 at 4): each level's pass costs a flush of
// the software rasteriser's tiles, more than its few pixels, so the chain stays short.
constexpr int BloomLevels = 4;
constexpr size_t WideFilterLevel = 2;  // 1/8 resolution

struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, cameraPosition = -1, lightDirection = -1, lightColor = -1, ambient = -1;
    struct Uniform {
        int propertyId;
        ShaderPropertyType type;
        GLint location;
        glm::vec4 defaultValue;
        int unit;
    };
    std::vector<Uniform> uniforms;
};

struct RenderTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

struct DrawItem {
    const Material* material;
    const Mesh* mesh;
    int subMesh;
    glm::mat4 objectToWorld;
    float distance;  // from the camera, for back-to-front sorting
    int queue;
    uint64_t sequence;
    uint32_t order;  // gathering order: the last key of the sorts, so that equal items keep it
};

struct OverlayPass {
    int key;
    int order;
    std::function<void()> pass;
};

GLenum ToGl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
    }
    return GL_ONE;
}

constexpr const char* FullscreenVertex = R"(#version 330 core
out vec2 v_UV;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    v_UV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Bloom after Jimenez, "Next Generation Post Processing in Call of Duty: Advanced Warfare"
// (SIGGRAPH 2014): a bright pass with a soft knee, a chain of downsamples (the 13-tap filter of
// that talk in high quality, a 4-tap box otherwise), and upsampling with a 3x3 tent (or one
// bilinear tap) where each level is blended with the one below by the scatter. On a software
// rasteriser the cost is fill, so everything runs below full resolution and the passes over the
// most pixels take the fewest taps: the bright pass reads the full-resolution image with one
// bilinear tap per half-resolution pixel (an exact 2 x 2 box), and the last upsample is folded
// into the composite: one tap of the half-resolution level and one of the blurred level below,
// blended by the scatter, which spares a pass (each costs the rasteriser a flush of its tiles).
// Only the composite runs at full resolution.
constexpr const char* PostCommon = R"(#version 330 core
in vec2 v_UV;
out vec4 o_Color;
uniform sampler2D u_Source;
uniform vec2 u_Texel;  // one texel of u_Source in UV units
vec3 Tap(vec2 uv) { return texture(u_Source, uv).rgb; }
vec3 Box4(vec2 uv) {
    vec4 d = u_Texel.xyxy * vec4(-1.0, -1.0, 1.0, 1.0);
    return (Tap(uv + d.xy) + Tap(uv + d.zy) + Tap(uv + d.xw) + Tap(uv + d.zw)) * 0.25;
}
vec3 Downsample13(vec2 uv) {
    vec2 t = u_Texel;
    vec3 a = Tap(uv + t * vec2(-2, -2)), b = Tap(uv + t * vec2(0, -2)), c = Tap(uv + t * vec2(2, -2));
    vec3 d = Tap(uv + t * vec2(-1, -1)), e = Tap(uv + t * vec2(1, -1));
    vec3 f = Tap(uv + t * vec2(-2, 0)), g = Tap(uv), h = Tap(uv + t * vec2(2, 0));
    vec3 i = Tap(uv + t * vec2(-1, 1)), j = Tap(uv + t * vec2(1, 1));
    vec3 k = Tap(uv + t * vec2(-2, 2)), l = Tap(uv + t * vec2(0, 2)), m = Tap(uv + t * vec2(2, 2));
    return (d + e + i + j) * 0.125 + (a + b + f + g) * 0.03125 + (b + c + g + h) * 0.03125 +
           (f + g + k + l) * 0.03125 + (g + h + l + m) * 0.03125;
}
vec3 Tent9(vec2 uv) {
    vec4 d = u_Texel.xyxy * vec4(1.0, 1.0, -1.0, 0.0);
    vec3 s = Tap(uv - d.xy) + Tap(uv - d.wy) * 2.0 + Tap(uv - d.zy);
    s += Tap(uv + d.zw) * 2.0 + Tap(uv) * 4.0 + Tap(uv + d.xw) * 2.0;
    s += Tap(uv + d.zy) + Tap(uv + d.wy) * 2.0 + Tap(uv + d.xy);
    return s * (1.0 / 16.0);
}
)";

constexpr const char* PrefilterFragment = R"(
uniform float u_Threshold;
void main() {
    vec3 c = min(Tap(v_UV), vec3(65000.0));
    float brightness = max(c.r, max(c.g, c.b));
    float knee = u_Threshold * 0.5;
    float soft = clamp(brightness - u_Threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    float contribution = max(soft, brightness - u_Threshold) / max(brightness, 1e-4);
    o_Color = vec4(c * contribution, 1.0);
}
)";

constexpr const char* DownsampleFragment = R"(
uniform float u_HighQuality;
void main() { o_Color = vec4(u_HighQuality > 0.5 ? Downsample13(v_UV) : Box4(v_UV), 1.0); }
)";

constexpr const char* UpsampleFragment = R"(
uniform sampler2D u_Higher;  // the level above, at the target's size
uniform float u_Scatter;
uniform float u_Tent;
void main() {
    vec3 low = u_Tent > 0.5 ? Tent9(v_UV) : Tap(v_UV);
    vec3 high = texture(u_Higher, v_UV).rgb;
    o_Color = vec4(mix(high, low, u_Scatter), 1.0);
}
)";

// Tone mapping: Khronos PBR Neutral (2024), which leaves colours up to about 0.8 as they are and
// rolls brighter ones off towards white, so the game's colours keep their values and only the
// HDR highlights are compressed.
constexpr const char* CompositeFragment = R"(
uniform sampler2D u_Bloom;       // the half-resolution level
uniform sampler2D u_BloomBelow;  // the blurred level below it
uniform float u_Scatter;
uniform float u_BloomOn;
uniform vec3 u_BloomColor;  // intensity x tint
uniform float u_ToneMap;
vec3 PbrNeutral(vec3 color) {
    const float startCompression = 0.8 - 0.04;
    const float desaturation = 0.15;
    float x = min(color.r, min(color.g, color.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    color -= offset;
    float peak = max(color.r, max(color.g, color.b));
    if (peak < startCompression) return color;
    const float d = 1.0 - startCompression;
    float newPeak = 1.0 - d * d / (peak + d - startCompression);
    color *= newPeak / peak;
    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
    return mix(color, vec3(newPeak), g);
}
void main() {
    vec4 scene = texture(u_Source, v_UV);
    vec3 c = scene.rgb;
    if (u_BloomOn > 0.5) {
        vec3 bloom = mix(texture(u_Bloom, v_UV).rgb, texture(u_BloomBelow, v_UV).rgb, u_Scatter);
        c += bloom * u_BloomColor;
    }
    if (u_ToneMap > 0.5) c = PbrNeutral(max(c, vec3(0.0)));
    o_Color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace

// The backend's state, alive between Graphics::Start and Graphics::Stop.
class RenderBackend {
public:
    static inline RenderBackend* s_current = nullptr;
    static inline uint64_t s_generation = 0;

    explicit RenderBackend(std::unique_ptr<GpuContext> context) : _context(std::move(context)) {}

    bool Init(int width, int height);
    void Shutdown();
    void Render();
    std::vector<Color32> ReadPixels();

    void DrawOverlay(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                     const Texture2D* texture, const Material* material, const ClipRect* clip);

    static void ReleaseMesh(detail::GpuHandles& h) {
        if (s_current && h.context == s_generation) {
            glDeleteVertexArrays(1, &h.names[0]);
            glDeleteBuffers(2, &h.names[1]);
        }
        h = {};
    }
    static void ReleaseTexture(detail::GpuHandles& h) {
        if (s_current && h.context == s_generation) glDeleteTextures(1, &h.names[0]);
        h = {};
    }

    GpuContext& context() { return *_context; }
    FrameStats stats;
    int width = 0, height = 0;
    std::vector<OverlayPass> overlayPasses;
    int nextOverlayKey = 1;
    bool inOverlay = false;

private:
    bool MakeTarget(RenderTarget& target, int w, int h, GLenum format, bool withDepth);
    void FreeTarget(RenderTarget& target);
    void EnsureTargets();
    GLuint Compile(GLenum kind, const std::string& source, const std::string& label);
    GLuint Link(const std::string& vertex, const std::string& fragment, const std::string& label);
    Program* ProgramFor(const Material& material);
    GLuint PostProgram(const char* body);
    void BindMesh(const Mesh& mesh);
    GLuint TextureName(const Texture2D* texture);
    void ApplyState(const Material& material, bool overlay);
    void BindMaterial(Program& program, const Material& material, const Texture2D* mainTextureOverride);
    void RenderCamera(Camera& camera);
    void DrawItems(std::vector<DrawItem>& items, const Camera& camera, const glm::mat4& viewProjection);
    void PostProcess(const Camera& camera);
    void FullscreenPass(GLuint program, const RenderTarget& into, GLuint source, int sourceWidth, int sourceHeight,
                        bool writeAlpha = false);
    void BindTarget(const RenderTarget& target);

    std::unique_ptr<GpuContext> _context;
    RenderTarget _screen, _hdr;
    std::vector<RenderTarget> _bloomDown, _bloomUp;
    std::map<std::string, Program> _programs;  // by shader, version and keywords
    std::unordered_map<const char*, GLuint> _postPrograms;
    GLuint _emptyVao = 0, _instanceBuffer = 0;
    GLuint _overlayVao = 0, _overlayVbo = 0, _overlayIbo = 0;
    std::vector<glm::mat4> _instances;
    // Reused every frame so that a steady frame allocates nothing.
    std::vector<DrawItem> _opaque, _transparent;
    std::vector<Camera*> _cameras;
    std::vector<OverlayPass> _passes;
    std::string _programKey;
    std::vector<uint32_t> _indexScratch;
    std::vector<std::shared_ptr<Mesh>> _lineMeshes;  // reused per line renderer drawn this frame
    glm::vec3 _lightDirection{0.0f, 1.0f, 0.0f}, _lightColor{0.0f}, _ambient{0.0f};
    glm::vec3 _cameraPosition{0.0f};
};

namespace detail {
void ReleaseMeshHandles(GpuHandles& handles) {
    if (handles.context) RenderBackend::ReleaseMesh(handles);
}
void ReleaseTextureHandles(GpuHandles& handles) {
    if (handles.context) RenderBackend::ReleaseTexture(handles);
}
}  // namespace detail

// --- set-up --------------------------------------------------------------------------------

bool RenderBackend::Init(int w, int h) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        Log::Error("[Graphics] OpenGL 3.3 is needed; the context offers " + std::to_string(major) + "." +
                   std::to_string(minor) + ".");
        return false;
    }
    width = std::max(1, w);
    height = std::max(1, h);
    Screen::SetSize(width, height);
    glGenVertexArrays(1, &_emptyVao);
    glGenBuffers(1, &_instanceBuffer);
    glGenVertexArrays(1, &_overlayVao);
    glGenBuffers(1, &_overlayVbo);
    glGenBuffers(1, &_overlayIbo);
    // The overlay's object-to-world is the identity: constant attributes 4..7.
    for (GLuint i = 0; i < 4; ++i) {
        glm::vec4 column(0.0f);
        column[static_cast<int>(i)] = 1.0f;
        glVertexAttrib4fv(InstanceAttribute + i, glm::value_ptr(column));
    }
    glVertexAttrib4f(1, 0.0f, 0.0f, -1.0f, 0.0f);
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayIbo);
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glBindVertexArray(0);
    EnsureTargets();
    return _screen.framebuffer != 0;
}

bool RenderBackend::MakeTarget(RenderTarget& t, int w, int h, GLenum format, bool withDepth) {
    FreeTarget(t);
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format == GL_R11F_G11F_B10F ? GL_RGB : GL_RGBA,
                 format == GL_RGBA8     ? GL_UNSIGNED_BYTE
                 : format == GL_RGBA16F ? GL_HALF_FLOAT
                                        : GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("[Graphics] A " + std::to_string(w) + " x " + std::to_string(h) + " render target is incomplete.");
        FreeTarget(t);
    }
    return complete;
}

void RenderBackend::FreeTarget(RenderTarget& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

void RenderBackend::EnsureTargets() {
    // A resized window changes the Screen; the targets follow at the next frame.
    if (Screen::width() != width || Screen::height() != height || !_screen.framebuffer) {
        width = Screen::width();
        height = Screen::height();
        MakeTarget(_screen, width, height, GL_RGBA8, true);
        FreeTarget(_hdr);
        for (auto& t : _bloomDown) FreeTarget(t);
        for (auto& t : _bloomUp) FreeTarget(t);
        _bloomDown.clear();
        _bloomUp.clear();
    }
}

void RenderBackend::Shutdown() {
    FreeTarget(_screen);
    FreeTarget(_hdr);
    for (auto& t : _bloomDown) FreeTarget(t);
    for (auto& t : _bloomUp) FreeTarget(t);
    for (auto& [key, p] : _programs) glDeleteProgram(p.id);
    for (auto& [key, p] : _postPrograms) glDeleteProgram(p);
    _lineMeshes.clear();
    glDeleteVertexArrays(1, &_emptyVao);
    glDeleteVertexArrays(1, &_overlayVao);
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_overlayVbo);
    glDeleteBuffers(1, &_overlayIbo);
}

// --- programs -------------------------------------------------------------------------------

namespace {
// The shader or program when its status is good; otherwise 0, with its info log in an error line
// ("does not compile", "does not link" in `failure`), and the GL object deleted.
template <class GetStatus, class GetLog, class Delete>
GLuint Checked(GLuint name, GLenum status, GetStatus getStatus, GetLog getLog, Delete remove, const std::string& label,
               const char* failure) {
    GLint ok = 0;
    getStatus(name, status, &ok);
    if (ok) return name;
    char log[2048] = {};
    getLog(name, sizeof(log), nullptr, log);
    Log::Error("[Graphics] Shader '" + label + "' " + failure + ": " + log);
    remove(name);
    return 0;
}
}  // namespace

GLuint RenderBackend::Compile(GLenum kind, const std::string& source, const std::string& label) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return Checked(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, label,
                   "does not compile");
}

GLuint RenderBackend::Link(const std::string& vertex, const std::string& fragment, const std::string& label) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, label);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, label);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return Checked(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, label,
                   "does not link");
}

Program* RenderBackend::ProgramFor(const Material& material) {
    const Shader* shader = material.shader();
    if (!shader) return nullptr;
    std::string& key = _programKey;  // built in place: finding a known program allocates nothing
    key.assign(shader->name()).append("#").append(std::to_string(shader->version()));
    for (const auto& k : material.keywords()) key.append(" ").append(k);
    auto found = _programs.find(key);
    if (found != _programs.end()) return found->second.id ? &found->second : nullptr;

    std::string header = "#version 330 core\n";
    for (const auto& k : material.keywords()) header += "#define " + k + " 1\n";
    header +=
        "uniform mat4 u_ViewProjection;\nuniform vec3 u_CameraPosition;\nuniform vec3 u_LightDirection;\n"
        "uniform vec3 u_LightColor;\nuniform vec3 u_Ambient;\n";
    for (const auto& p : shader->properties()) {
        const char* type = p.type == ShaderPropertyType::Float     ? "float"
                           : p.type == ShaderPropertyType::Texture ? "sampler2D"
                                                                   : "vec4";
        header += std::string("uniform ") + type + " " + p.name + ";\n";
    }
    const std::string vertex = header +
                               "layout(location = 0) in vec3 a_Position;\nlayout(location = 1) in vec3 a_Normal;\n"
                               "layout(location = 2) in vec2 a_UV;\nlayout(location = 3) in vec4 a_Color;\n"
                               "layout(location = 4) in mat4 a_ObjectToWorld;\n" +
                               shader->source().vertexBody;
    const std::string fragment = header + "out vec4 o_Color;\n" + shader->source().fragmentBody;
    Program program;
    program.id = Link(vertex, fragment, shader->name());
    if (program.id) {
        program.viewProjection = glGetUniformLocation(program.id, "u_ViewProjection");
        program.cameraPosition = glGetUniformLocation(program.id, "u_CameraPosition");
        program.lightDirection = glGetUniformLocation(program.id, "u_LightDirection");
        program.lightColor = glGetUniformLocation(program.id, "u_LightColor");
        program.ambient = glGetUniformLocation(program.id, "u_Ambient");
        int unit = 0;
        for (const auto& p : shader->properties()) {
            const GLint location = glGetUniformLocation(program.id, p.name.c_str());
            const int u = p.type == ShaderPropertyType::Texture ? unit++ : -1;
            if (location >= 0) program.uniforms.push_back({p.id, p.type, location, p.defaultValue, u});
        }
    }
    // A program that failed is remembered too, so the error is logged once.
    auto& stored = _programs[key] = program;
    return stored.id ? &stored : nullptr;
}

GLuint RenderBackend::PostProgram(const char* body) {
    auto found = _postPrograms.find(body);
    if (found != _postPrograms.end()) return found->second;
    const GLuint program = Link(FullscreenVertex, std::string(PostCommon) + body, "post-processing");
    _postPrograms[body] = program;
    return program;
}

// --- uploads --------------------------------------------------------------------------------

void RenderBackend::BindMesh(const Mesh& mesh) {
    detail::GpuHandles& h = mesh._gpu;
    if (h.context != s_generation) h = {};  // made in a context that has gone
    if (!h.context) {
        glGenVertexArrays(1, &h.names[0]);
        glGenBuffers(2, &h.names[1]);
        h.context = s_generation;
    }
    glBindVertexArray(h.names[0]);
    if (h.uploadedVersion == mesh.version()) return;
    h.uploadedVersion = mesh.version();
    const size_t n = mesh._vertices.size();
    const bool hasNormals = mesh._normals.size() == n, hasUv = mesh._uv.size() == n,
               hasColors = mesh._colors.size() == n;
    const size_t positionBytes = n * sizeof(glm::vec3);
    const size_t normalBytes = hasNormals ? n * sizeof(glm::vec3) : 0;
    const size_t uvBytes = hasUv ? n * sizeof(glm::vec2) : 0;
    const size_t colorBytes = hasColors ? n * sizeof(Color) : 0;
    glBindBuffer(GL_ARRAY_BUFFER, h.names[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positionBytes + normalBytes + uvBytes + colorBytes), nullptr,
                 GL_STATIC_DRAW);
    size_t offset = 0;
    auto section = [&](GLuint attribute, int components, const void* data, size_t bytes) {
        if (bytes) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
            glEnableVertexAttribArray(attribute);
            glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
            offset += bytes;
        } else {
            glDisableVertexAttribArray(attribute);
        }
    };
    section(0, 3, mesh._vertices.data(), positionBytes);
    section(1, 3, mesh._normals.data(), normalBytes);
    section(2, 2, mesh._uv.data(), uvBytes);
    section(3, 4, mesh._colors.data(), colorBytes);
    std::vector<uint32_t>& indices = _indexScratch;
    indices.clear();
    for (const auto& s : mesh._subMeshes)
        for (int i : s) indices.push_back(static_cast<uint32_t>(i));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.names[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    h.count = static_cast<int>(indices.size());
    // Per-instance object-to-world matrices come from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(InstanceAttribute + i);
        glVertexAttribPointer(InstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(sizeof(glm::vec4) * i));
        glVertexAttribDivisor(InstanceAttribute + i, 1);
    }
}

GLuint RenderBackend::TextureName(const Texture2D* texture) {
    if (!texture || texture->destroyed() || texture->width() == 0) texture = Texture2D::whiteTexture().get();
    detail::GpuHandles& h = texture->_gpu;
    if (h.context != s_generation) h = {};
    if (!h.context) {
        glGenTextures(1, &h.names[0]);
        h.context = s_generation;
    }
    glBindTexture(GL_TEXTURE_2D, h.names[0]);
    const bool mips = texture->mipChain() || texture->filterMode == FilterMode::Trilinear;
    if (h.uploadedVersion != texture->version()) {
        h.uploadedVersion = texture->version();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->GetPixels32().data());
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        h.count = -1;  // sampler state to be set
    }
    const int sampler = static_cast<int>(texture->filterMode) * 2 + static_cast<int>(texture->wrapMode);
    if (h.count != sampler) {
        h.count = sampler;
        const GLint mag = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint min =
            texture->filterMode == FilterMode::Point ? (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
            : mips ? (texture->filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                   : GL_LINEAR;
        const GLint wrap = texture->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return h.names[0];
}

// --- drawing --------------------------------------------------------------------------------

void RenderBackend::ApplyState(const Material& material, bool overlay) {
    const BlendState& b = material.blend;
    if (b.enabled()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(ToGl(b.srcColor), ToGl(b.dstColor), ToGl(b.srcAlpha), ToGl(b.dstAlpha));
    } else {
        glDisable(GL_BLEND);
    }
    if (overlay) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(material.depthWrite ? GL_TRUE : GL_FALSE);
    if (material.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(material.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

void RenderBackend::BindMaterial(Program& program, const Material& material, const Texture2D* mainTextureOverride) {
    static const int mainTex = Shader::PropertyToID("_MainTex");
    for (const auto& u : program.uniforms) {
        const Material::Value* value = nullptr;
        for (const auto& v : material.values())
            if (v.id == u.propertyId) value = &v;
        switch (u.type) {
            case ShaderPropertyType::Float:
                glUniform1f(u.location, value ? value->vector.x : u.defaultValue.x);
                break;
            case ShaderPropertyType::Color:
            case ShaderPropertyType::Vector:
                glUniform4fv(u.location, 1, glm::value_ptr(value ? value->vector : u.defaultValue));
                break;
            case ShaderPropertyType::Texture: {
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                const Texture2D* t = value ? value->texture.get() : nullptr;
                if (mainTextureOverride && u.propertyId == mainTex) t = mainTextureOverride;
                if (!t && u.defaultValue.x == 0.0f) t = Texture2D::blackTexture().get();
                TextureName(t);
                glUniform1i(u.location, u.unit);
                break;
            }
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void RenderBackend::DrawItems(std::vector<DrawItem>& items, const Camera& camera, const glm::mat4& viewProjection) {
    (void)camera;
    // Constant attributes for meshes that lack an array (context state, not the VAO's).
    glVertexAttrib4f(1, 0.0f, 1.0f, 0.0f, 0.0f);
    glVertexAttrib4f(2, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    const Program* current = nullptr;
    for (size_t i = 0; i < items.size();) {
        // Consecutive items with the same material, mesh and sub-mesh draw as one instanced call.
        size_t j = i + 1;
        while (j < items.size() && items[j].material == items[i].material && items[j].mesh == items[i].mesh &&
               items[j].subMesh == items[i].subMesh)
            ++j;
        const DrawItem& first = items[i];
        Program* program = ProgramFor(*first.material);
        if (program) {
            if (program != current) {
                glUseProgram(program->id);
                glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
                glUniform3fv(program->cameraPosition, 1, glm::value_ptr(_cameraPosition));
                glUniform3fv(program->lightDirection, 1, glm::value_ptr(_lightDirection));
                glUniform3fv(program->lightColor, 1, glm::value_ptr(_lightColor));
                glUniform3fv(program->ambient, 1, glm::value_ptr(_ambient));
                current = program;
            }
            BindMaterial(*program, *first.material, nullptr);
            ApplyState(*first.material, false);
            _instances.clear();
            for (size_t k = i; k < j; ++k) _instances.push_back(items[k].objectToWorld);
            glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(glm::mat4)),
                         _instances.data(), GL_STREAM_DRAW);
            BindMesh(*first.mesh);
            size_t offset = 0;
            for (int s = 0; s < first.subMesh; ++s) offset += first.mesh->GetTriangles(s).size();
            const auto count = static_cast<GLsizei>(first.mesh->GetTriangles(first.subMesh).size());
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(offset * sizeof(uint32_t)), static_cast<GLsizei>(j - i));
            ++stats.drawCalls;
            stats.triangles += count / 3 * static_cast<int>(j - i);
        }
        i = j;
    }
    glBindVertexArray(0);
}

void RenderBackend::RenderCamera(Camera& camera) {
    const bool hdr = camera.allowHDR;
    if (hdr && !_hdr.framebuffer) MakeTarget(_hdr, width, height, GL_RGBA16F, true);
    const RenderTarget& target = hdr && _hdr.framebuffer ? _hdr : _screen;
    if (&target == &_hdr && camera.clearFlags != CameraClearFlags::SolidColor) {
        // What earlier cameras drew stays underneath.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _screen.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _hdr.framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    BindTarget(target);
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color c = camera.backgroundColor;
        const bool screen = &target == &_screen;
        if (screen) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c.r, c.g, c.b, screen ? 1.0f : c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (screen) BindTarget(target);
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glFrontFace(GL_CW);  // the game's front faces are clockwise

    _cameraPosition = camera.transform().position();
    const glm::mat4 viewProjection = camera.viewProjectionMatrix();
    std::vector<DrawItem>& opaque = _opaque;
    std::vector<DrawItem>& transparent = _transparent;
    opaque.clear();
    transparent.clear();
    size_t lineIndex = 0;
    for (Renderer* renderer : RenderRegistry::Get().renderers) {
        const Mesh* mesh = nullptr;
        glm::mat4 objectToWorld(1.0f);
        if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
            if (line->positionCount() < 2) continue;
            if (lineIndex == _lineMeshes.size()) _lineMeshes.push_back(std::make_shared<Mesh>("Line"));
            Mesh& built = *_lineMeshes[lineIndex++];
            line->BuildMesh(_cameraPosition, built);
            mesh = &built;
        } else {
            const auto* filter = renderer->GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh || filter->sharedMesh->vertexCount() == 0) continue;
            mesh = filter->sharedMesh.get();
            objectToWorld = renderer->transform().localToWorldMatrix();
        }
        const auto& materials = renderer->sharedMaterials();
        const int subMeshes = std::min(mesh->subMeshCount(), static_cast<int>(materials.size()));
        const float distance = glm::length(renderer->bounds().center - _cameraPosition);
        for (int s = 0; s < subMeshes; ++s) {
            const Material* m = materials[static_cast<size_t>(s)].get();
            if (!m || !m->shader() || mesh->GetTriangles(s).empty()) continue;
            auto& into = m->isTransparent() ? transparent : opaque;
            into.push_back({m, mesh, s, objectToWorld, distance, m->renderQueue(), renderer->creationSequence(),
                            static_cast<uint32_t>(into.size())});
        }
    }
    // NOTE: std::sort with the gathering order as the last key sorts as a stable sort would,
    // without the stable sort's temporary buffer.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // By creation, not by address: the order of draws that meet at equal depth must not
        // change with the heap's layout.
        if (a.material != b.material) return a.material->creationSequence() < b.material->creationSequence();
        if (a.mesh != b.mesh) return a.mesh->creationSequence() < b.mesh->creationSequence();
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        return a.order < b.order;
    });
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    DrawItems(opaque, camera, viewProjection);
    DrawItems(transparent, camera, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    if (&target == &_hdr) PostProcess(camera);
}

void RenderBackend::BindTarget(const RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // NOTE: the screen stays opaque (alpha 1 from the frame's first clear), so pictures taken of
    // it are too, whatever blending the scene and the overlays use.
    const GLboolean alpha = &target == &_screen ? GL_FALSE : GL_TRUE;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alpha);
}

void RenderBackend::FullscreenPass(GLuint program, const RenderTarget& into, GLuint source, int sourceWidth,
                                   int sourceHeight, bool writeAlpha) {
    BindTarget(into);
    if (writeAlpha) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(glGetUniformLocation(program, "u_Source"), 0);
    glUniform2f(glGetUniformLocation(program, "u_Texel"), 1.0f / static_cast<float>(sourceWidth),
                1.0f / static_cast<float>(sourceHeight));
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void RenderBackend::PostProcess(const Camera& camera) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const Bloom bloom = camera.renderPostProcessing ? ResolveBloom() : Bloom{};
    const bool bloomOn = camera.renderPostProcessing && bloom.active && bloom.intensity.value > 0.0f;
    const bool highQuality = bloom.highQualityFiltering.value;
    GLuint bloomTexture = 0, bloomBelow = 0;
    const float scatter = 0.05f + 0.9f * std::clamp(bloom.scatter.value, 0.0f, 1.0f);
    if (bloomOn) {
        if (_bloomDown.empty()) {
            int w = std::max(1, width / 2), h = std::max(1, height / 2);
            for (int level = 0; level < BloomLevels && std::min(w, h) >= 8; ++level) {
                _bloomDown.emplace_back();
                _bloomUp.emplace_back();
                // Bloom needs no alpha: a packed float format halves what each tap reads.
                MakeTarget(_bloomDown.back(), w, h, GL_R11F_G11F_B10F, false);
                if (level > 0) MakeTarget(_bloomUp.back(), w, h, GL_R11F_G11F_B10F, false);  // 0: the composite
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
            }
        }
        const GLuint prefilter = PostProgram(PrefilterFragment);
        const GLuint down = PostProgram(DownsampleFragment);
        const GLuint up = PostProgram(UpsampleFragment);
        if (prefilter && down && up && !_bloomDown.empty()) {
            glUseProgram(prefilter);
            glUniform1f(glGetUniformLocation(prefilter, "u_Threshold"), std::max(0.0f, bloom.threshold.value));
            FullscreenPass(prefilter, _bloomDown[0], _hdr.color, width, height);
            // The wide filters of high quality run from an eighth of the resolution down, where they
            // cost little; above it the box and bilinear taps do, which look the same after the blur.
            const GLint wide = glGetUniformLocation(down, "u_HighQuality");
            for (size_t i = 1; i < _bloomDown.size(); ++i) {
                glUseProgram(down);
                glUniform1f(wide, highQuality && i >= WideFilterLevel ? 1.0f : 0.0f);
                FullscreenPass(down, _bloomDown[i], _bloomDown[i - 1].color, _bloomDown[i - 1].width,
                               _bloomDown[i - 1].height);
            }
            // Upsample: each level blends its own downsample with the blurred level below; the
            // composite does it for the half-resolution level.
            glUseProgram(up);
            glUniform1f(glGetUniformLocation(up, "u_Scatter"), scatter);
            glUniform1i(glGetUniformLocation(up, "u_Higher"), 1);
            const GLint tent = glGetUniformLocation(up, "u_Tent");
            GLuint lower = _bloomDown.back().color;
            int lowerW = _bloomDown.back().width, lowerH = _bloomDown.back().height;
            for (size_t k = _bloomDown.size() - 1; k-- > 1;) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, _bloomDown[k].color);
                glUseProgram(up);
                glUniform1f(tent, highQuality && k >= WideFilterLevel ? 1.0f : 0.0f);
                FullscreenPass(up, _bloomUp[k], lower, lowerW, lowerH);
                lower = _bloomUp[k].color;
                lowerW = _bloomUp[k].width;
                lowerH = _bloomUp[k].height;
            }
            bloomTexture = _bloomDown[0].color;
            bloomBelow = lower;  // the half-resolution level itself when it is the only one
        }
    }
    const GLuint composite = PostProgram(CompositeFragment);
    if (!composite) return;
    glUseProgram(composite);
    const Color tint = bloom.tint.value;
    const float intensity = bloom.intensity.value;
    glUniform1f(glGetUniformLocation(composite, "u_BloomOn"), bloomTexture ? 1.0f : 0.0f);
    glUniform3f(glGetUniformLocation(composite, "u_BloomColor"), tint.r * intensity, tint.g * intensity,
                tint.b * intensity);
    glUniform1f(glGetUniformLocation(composite, "u_ToneMap"), camera.renderPostProcessing ? 1.0f : 0.0f);
    glUniform1f(glGetUniformLocation(composite, "u_Scatter"), scatter);
    glUniform1i(glGetUniformLocation(composite, "u_Bloom"), 1);
    glUniform1i(glGetUniformLocation(composite, "u_BloomBelow"), 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, bloomBelow);
    glActiveTexture(GL_TEXTURE0);
    // NOTE: the composite replaces every pixel, alpha included (opaque), so the frame needs no clear.
    FullscreenPass(composite, _screen, _hdr.color, width, height, true);
}

void RenderBackend::DrawOverlay(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                                const Texture2D* texture, const Material* material, const ClipRect* clip) {
    static const Material defaultMaterial(Shader::Find("UI/Default"));
    if (!material) material = &defaultMaterial;
    Program* program = ProgramFor(*material);
    if (!program || indices.empty()) return;
    glUseProgram(program->id);
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, glm::value_ptr(pixels));
    BindMaterial(*program, *material, texture ? texture : Texture2D::whiteTexture().get());
    ApplyState(*material, true);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, std::max(0, clip->width), std::max(0, clip->height));
    }
    // The overlay's object-to-world is the identity: constant attributes 4..7.
    for (GLuint i = 0; i < 4; ++i) {
        glm::vec4 column(0.0f);
        column[static_cast<int>(i)] = 1.0f;
        glVertexAttrib4fv(InstanceAttribute + i, glm::value_ptr(column));
    }
    glVertexAttrib4f(1, 0.0f, 0.0f, -1.0f, 0.0f);
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(indices.size() / 3);
    glBindVertexArray(0);
    if (clip) glDisable(GL_SCISSOR_TEST);
}

void RenderBackend::Render() {
    stats = {};
    if (!_context->MakeCurrent()) {
        Log::Error("[Graphics] The GPU context could not be made current; the frame is not drawn.");
        return;
    }
    EnsureTargets();
    if (!_screen.framebuffer) return;

    // Lighting: the first directional light and the flat ambient colour.
    _lightColor = glm::vec3(0.0f);
    _lightDirection = glm::vec3(0.0f, 1.0f, 0.0f);
    for (Light* light : RenderRegistry::Get().lights) {
        if (light->type != LightType::Directional) continue;
        _lightDirection = -(light->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f));
        _lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        break;
    }
    const Color ambient = RenderSettings::ambientLight;
    _ambient = {ambient.r, ambient.g, ambient.b};

    std::vector<Camera*>& cameras = _cameras;
    cameras.assign(RenderRegistry::Get().cameras.begin(), RenderRegistry::Get().cameras.end());
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {  // sequences are unique
        return a->depth != b->depth ? a->depth < b->depth : a->creationSequence() < b->creationSequence();
    });
    // The frame starts black and opaque, unless the first camera covers every pixel anyway (a
    // full-screen pass saved: fill is what a software rasteriser pays for).
    const bool firstCovers = !cameras.empty() && cameras.front()->clearFlags == CameraClearFlags::SolidColor;
    glBindFramebuffer(GL_FRAMEBUFFER, _screen.framebuffer);
    glViewport(0, 0, width, height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    if (!firstCovers) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : cameras) {
        RenderCamera(*camera);
        ++stats.cameras;
    }

    BindTarget(_screen);
    inOverlay = true;
    // NOTE: a pass may add or remove passes; run over a copy (kept, so that it allocates nothing
    // once its functions are in place).
    _passes = overlayPasses;
    for (const auto& p : _passes) p.pass();
    _passes.clear();  // what the passes hold lives no longer than before
    inOverlay = false;
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    _context->Present(_screen.framebuffer, width, height);
}

std::vector<Color32> RenderBackend::ReadPixels() {
    std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!_context->MakeCurrent() || !_screen.framebuffer) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _screen.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

// --- Graphics --------------------------------------------------------------------------------

namespace {
std::unique_ptr<RenderBackend> s_backend;
int s_renderHook = 0;
std::vector<OverlayPass> s_pendingPasses;  // passes added before Start
int s_nextPassKey = 1;
const FrameStats NoStats;
RenderMode s_mode = RenderMode::EveryFrame;
bool s_frameRequested = false;

const ResetStep reset(ResetOrder::Render, [] {
    Graphics::Stop();
    s_pendingPasses.clear();
    RenderSettings::ambientLight = RenderSettings::DefaultAmbientLight;
});
}  // namespace

bool Graphics::Start(std::unique_ptr<GpuContext> context, int width, int height) {
    Stop();
    if (!context || !context->MakeCurrent()) {
        Log::Error("[Graphics] No usable GPU context; nothing will be drawn.");
        return false;
    }
    auto backend = std::make_unique<RenderBackend>(std::move(context));
    ++RenderBackend::s_generation;
    RenderBackend::s_current = backend.get();
    if (!backend->Init(width, height)) {
        backend->Shutdown();
        RenderBackend::s_current = nullptr;
        return false;
    }
    backend->overlayPasses = std::move(s_pendingPasses);
    s_pendingPasses.clear();
    s_backend = std::move(backend);
    s_renderHook = FrameHooks::Add(FramePhase::Render, [] {
        if (s_mode == RenderMode::OnRequest && !s_frameRequested) return;
        s_frameRequested = false;
        Graphics::Render();
    });
    Log::Info("[Graphics] Drawing with " + s_backend->context().Describe() + " at " + std::to_string(width) + " x " +
              std::to_string(height) + ".");
    return true;
}

void Graphics::Stop() {
    if (!s_backend) return;
    FrameHooks::Remove(s_renderHook);
    s_renderHook = 0;
    s_backend->context().MakeCurrent();
    s_backend->Shutdown();
    s_pendingPasses = std::move(s_backend->overlayPasses);
    s_mode = RenderMode::EveryFrame;
    s_frameRequested = false;
    // NOTE: the generation moves on with the context gone, so names held by meshes and textures
    // are forgotten rather than deleted in a context that does not own them.
    RenderBackend::s_current = nullptr;
    ++RenderBackend::s_generation;
    s_backend.reset();
}

bool Graphics::active() { return s_backend != nullptr; }
void Graphics::SetRenderMode(RenderMode mode) { s_mode = mode; }
void Graphics::RequestFrame() { s_frameRequested = true; }
GpuContext* Graphics::context() { return s_backend ? &s_backend->context() : nullptr; }
std::string Graphics::Describe() { return s_backend ? s_backend->context().Describe() : "no GPU"; }
void Graphics::Render() {
    beforeDraw().Invoke();
    if (s_backend) s_backend->Render();
}
Event<>& Graphics::beforeDraw() {
    static Event<> hooks;
    return hooks;
}
void Graphics::Finish() {
    if (s_backend && s_backend->context().MakeCurrent()) glFinish();
}
const FrameStats& Graphics::lastFrame() { return s_backend ? s_backend->stats : NoStats; }
std::vector<Color32> Graphics::ReadPixels() { return s_backend ? s_backend->ReadPixels() : std::vector<Color32>{}; }
int Graphics::width() { return s_backend ? s_backend->width : Screen::width(); }
int Graphics::height() { return s_backend ? s_backend->height : Screen::height(); }

// --- Overlay ---------------------------------------------------------------------------------

int Overlay::AddPass(int order, std::function<void()> pass) {
    auto& passes = s_backend ? s_backend->overlayPasses : s_pendingPasses;
    const int key = s_nextPassKey++;
    const OverlayPass entry{key, order, std::move(pass)};
    auto at =
        std::upper_bound(passes.begin(), passes.end(), order, [](int o, const OverlayPass& p) { return o < p.order; });
    passes.insert(at, entry);
    return key;
}

void Overlay::RemovePass(int key) {
    auto& passes = s_backend ? s_backend->overlayPasses : s_pendingPasses;
    std::erase_if(passes, [key](const OverlayPass& p) { return p.key == key; });
}

void Overlay::DrawTriangles(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                            const Texture2D* texture, const Material* material, const ClipRect* clip) {
    if (!s_backend || !s_backend->inOverlay) {
        Log::Error("[Overlay] DrawTriangles is only valid inside an overlay pass.");
        return;
    }
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            Log::Error("[Overlay] An index is out of range of the vertices; the batch is not drawn.");
            return;
        }
    s_backend->DrawOverlay(vertices, indices, texture, material, clip);
}

}  // namespace Engine
