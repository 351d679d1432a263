// The OpenGL 3.3 core backend of the renderer: set-up, the materials' programs, uploads, the
// scene passes and the overlays' draws. Post-processing is PostProcessing's.
#include "Engine/Render/RenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GlProgram.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/RenderRegistry.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture2D.h"

namespace Engine {

using detail::RenderTarget;
using detail::TargetFormat;

namespace {

// The instanced VAO set-up and the overlay's constant attributes both count from this number, and
// it must match the location of a_ObjectToWorld in the vertex header that ProgramFor writes. A
// mat4 fills four consecutive locations, one per column.
constexpr GLuint InstanceAttribute = 4;  // a mat4 takes attributes 4..7

// Maps the engine's blend factors to GL's. The return after the switch is reached only by a value
// outside the listed enumerators, which then blends as One.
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

}  // namespace

RenderBackend::RenderBackend(std::unique_ptr<GpuContext> context) : _context(std::move(context)) {}
// Defaulted here and not in the header, because the unique_ptr must see the complete GpuContext to
// delete it and the header only forward-declares that class.
RenderBackend::~RenderBackend() = default;

// names[0] is the vertex array, names[1] and names[2] are the vertex and index buffers, as
// BindMesh creates them. GL calls are made only when the handles belong to the live context: the
// same numbers in a newer context could name unrelated objects. Either way the handles are reset,
// so a second release finds nothing to delete.
void RenderBackend::ReleaseMesh(detail::GpuHandles& h) {
    if (s_current && h.context == s_generation) {
        glDeleteVertexArrays(1, &h.names[0]);
        glDeleteBuffers(2, &h.names[1]);
    }
    h = {};
}

void RenderBackend::ReleaseTexture(detail::GpuHandles& h) {
    // A texture uses just names[0]. Names from a context that has gone are dropped without a GL
    // call.
    if (s_current && h.context == s_generation) glDeleteTextures(1, &h.names[0]);
    h = {};
}

namespace detail {
// A context tag of 0 marks handles that were never uploaded, so a mesh that was never drawn does
// not reach the backend at all.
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
    // Major and minor are folded into one number to compare: 3.2 gives 32 and is refused, 3.3
    // gives 33 and 4.1 gives 41 and pass.
    if (major * 10 + minor < 33) {
        Log::Error("[Graphics] OpenGL 3.3 is needed; the context offers " + std::to_string(major) + "." +
                   std::to_string(minor) + ".");
        return false;
    }
    // A size of zero or less becomes 1, so the framebuffer is not asked for with an empty size.
    // Screen is set to the same values because EnsureTargets reads the size back from there.
    width = std::max(1, w);
    height = std::max(1, h);
    Screen::SetSize(width, height);
    glGenBuffers(1, &_instanceBuffer);
    glGenVertexArrays(1, &_overlayVao);
    glGenBuffers(1, &_overlayVbo);
    glGenBuffers(1, &_overlayIbo);
    // The vertex array records the attribute layout and the element buffer binding, so both
    // buffers are bound while it is bound. DrawOverlay later binds just the array and relies on
    // this layout.
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayIbo);
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(3);
    // Colours are stored as four bytes and normalised, so a byte of 255 reaches the shader as 1.0.
    // Location 1 (normal) and 4..7 (object-to-world) get no array here; DrawOverlay supplies them
    // as constants.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glBindVertexArray(0);
    // No framebuffer exists yet, so this call creates the screen target even though the sizes
    // already agree. Its result decides whether Init succeeds.
    EnsureTargets();
    return _screen.framebuffer != 0;
}

void RenderBackend::EnsureTargets() {
    // A resized window changes the Screen; the targets follow at the next frame.
    if (Screen::width() != width || Screen::height() != height || !_screen.framebuffer) {
        width = Screen::width();
        height = Screen::height();
        _screen.Make(width, height, TargetFormat::Rgba8, true);
        // The HDR target is only freed here. RenderCamera makes it again at the new size when a
        // camera with allowHDR is drawn, so a game without such cameras never pays for it.
        _hdr.Free();
        _post.Resize();
    }
}

// Deletes GL objects, so the context must still be current when it is called.
void RenderBackend::Shutdown() {
    _screen.Free();
    _hdr.Free();
    _post.Shutdown();
    for (auto& [key, p] : _programs) glDeleteProgram(p.id);
    _lineMeshes.clear();
    glDeleteVertexArrays(1, &_overlayVao);
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_overlayVbo);
    glDeleteBuffers(1, &_overlayIbo);
}

// Returns the linked program for the material's shader, version and keywords, building it on first
// use, or null when there is no shader or the program failed to link. The pointers stay valid
// while other programs are added, since map nodes do not move; DrawItems compares them to skip
// repeated set-up.
RenderBackend::Program* RenderBackend::ProgramFor(const Material& material) {
    const Shader* shader = material.shader();
    if (!shader) return nullptr;
    std::string& key = _programKey;  // built in place: finding a known program allocates nothing
    // The version is part of the key, so a shader whose version changes gets a new program. A
    // shader named "Lit" at version 2 with keyword FOG gives "Lit#2 FOG". Keywords are appended in
    // the material's order, so the same set in another order is another key.
    key.assign(shader->name()).append("#").append(std::to_string(shader->version()));
    for (const auto& k : material.keywords()) key.append(" ").append(k);
    auto found = _programs.find(key);
    if (found != _programs.end()) return found->second.id ? &found->second : nullptr;

    // The #version directive has to come before everything else in GLSL, so the keyword defines
    // and the uniforms follow it. Both stages share this header, which lets either shader body
    // test a keyword or read a property without declaring it.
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
    // These locations are the contract with BindMesh and the overlay's vertex array: 0 position, 1
    // normal, 2 UV, 3 colour, 4..7 the matrix. A change here has to be made there too.
    const std::string vertex = header +
                               "layout(location = 0) in vec3 a_Position;\nlayout(location = 1) in vec3 a_Normal;\n"
                               "layout(location = 2) in vec2 a_UV;\nlayout(location = 3) in vec4 a_Color;\n"
                               "layout(location = 4) in mat4 a_ObjectToWorld;\n" +
                               shader->source().vertexBody;
    const std::string fragment = header + "out vec4 o_Color;\n" + shader->source().fragmentBody;
    Program program;
    program.id = detail::LinkProgram(vertex, fragment, shader->name());
    if (program.id) {
        program.viewProjection = glGetUniformLocation(program.id, "u_ViewProjection");
        program.cameraPosition = glGetUniformLocation(program.id, "u_CameraPosition");
        program.lightDirection = glGetUniformLocation(program.id, "u_LightDirection");
        program.lightColor = glGetUniformLocation(program.id, "u_LightColor");
        program.ambient = glGetUniformLocation(program.id, "u_Ambient");
        int unit = 0;
        for (const auto& p : shader->properties()) {
            const GLint location = glGetUniformLocation(program.id, p.name.c_str());
            // Texture units are handed out in property order, and other types get -1. With a
            // float, a texture, a colour and a texture, the units are -1, 0, -1 and 1.
            const int u = p.type == ShaderPropertyType::Texture ? unit++ : -1;
            // GL reports -1 for a uniform the linker removed as unused. Such properties are left
            // out of the list, so BindMaterial spends nothing on them, though a removed texture
            // still uses up its unit number.
            if (location >= 0) program.uniforms.push_back({p.id, p.type, location, p.defaultValue, u});
        }
    }
    // A program that failed is remembered too, so the error is logged once.
    auto& stored = _programs[key] = program;
    return stored.id ? &stored : nullptr;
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
    // An optional array counts only when it has exactly one entry per vertex. One of another
    // length is treated as absent, so the GPU never reads past its end.
    const bool hasNormals = mesh._normals.size() == n, hasUv = mesh._uv.size() == n,
               hasColors = mesh._colors.size() == n;
    const size_t positionBytes = n * sizeof(glm::vec3);
    const size_t normalBytes = hasNormals ? n * sizeof(glm::vec3) : 0;
    const size_t uvBytes = hasUv ? n * sizeof(glm::vec2) : 0;
    const size_t colorBytes = hasColors ? n * sizeof(Color) : 0;
    glBindBuffer(GL_ARRAY_BUFFER, h.names[1]);
    // Storage is reserved for all sections first and filled piece by piece. The arrays lie one
    // after another, not interleaved: 100 vertices with normals and UVs but no colours take 1200 +
    // 1200 + 800 = 3200 bytes, with normals at 1200 and UVs at 2400.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positionBytes + normalBytes + uvBytes + colorBytes), nullptr,
                 GL_STATIC_DRAW);
    size_t offset = 0;
    auto section = [&](GLuint attribute, int components, const void* data, size_t bytes) {
        if (bytes) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
            glEnableVertexAttribArray(attribute);
            // A stride of 0 means tightly packed. The pointer call captures the buffer bound to
            // GL_ARRAY_BUFFER at that moment, so the mesh's own buffer must still be bound here.
            glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
            offset += bytes;
        } else {
            // An earlier version of the mesh may have had this array. With it disabled, the shader
            // reads the constant attribute that DrawItems sets.
            glDisableVertexAttribArray(attribute);
        }
    };
    section(0, 3, mesh._vertices.data(), positionBytes);
    section(1, 3, mesh._normals.data(), normalBytes);
    section(2, 2, mesh._uv.data(), uvBytes);
    section(3, 4, mesh._colors.data(), colorBytes);
    std::vector<uint32_t>& indices = _indexScratch;
    // All sub-meshes go into one index buffer in order. DrawItems finds a sub-mesh by adding up
    // the index counts of those before it, so this order must be kept.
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
        // A divisor of 1 advances the matrix once per instance; with the default of 0 it would
        // advance with each vertex.
        glVertexAttribDivisor(InstanceAttribute + i, 1);
    }
}

// Uploads the texture if needed and leaves it bound to the active texture unit; BindMaterial
// depends on that binding and ignores the returned name. A null, destroyed or zero-width texture
// is replaced by the white one.
unsigned RenderBackend::TextureName(const Texture2D* texture) {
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
    // Filter and wrap are packed into one integer, kept in count, which textures do not need for
    // indices. The four parameter calls are skipped while it is unchanged, and changing the filter
    // or wrap mode takes effect without a new version.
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
    // Less-or-equal lets a later draw of the same surface at equal depth show, which is why the
    // opaque sort needs a fixed order.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(material.depthWrite ? GL_TRUE : GL_FALSE);
    if (material.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(material.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

// Writes every live property of the program, taking the material's value or, if it has none, the
// shader's default. Uniforms belong to the program in use, so the caller must call glUseProgram
// first.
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
                // The unit has to be selected before TextureName, which binds to whichever unit is
                // active.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                const Texture2D* t = value ? value->texture.get() : nullptr;
                // The override replaces just _MainTex and wins over the material's own texture. If
                // there is still no texture, a default whose x is 0 selects black, and any other
                // default leaves null for TextureName to turn into white.
                if (mainTextureOverride && u.propertyId == mainTex) t = mainTextureOverride;
                if (!t && u.defaultValue.x == 0.0f) t = Texture2D::blackTexture().get();
                TextureName(t);
                glUniform1i(u.location, u.unit);
                break;
            }
        }
    }
    // Back to unit 0, so later code that binds a texture without choosing a unit does not disturb
    // a higher one.
    glActiveTexture(GL_TEXTURE0);
}

void RenderBackend::DrawItems(std::vector<DrawItem>& items, const glm::mat4& viewProjection) {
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
            // Camera and light values are the same for the whole list, so they are sent once per
            // run of batches that share a program. Material values are sent for each batch, since
            // two materials can share a program.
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
            // Skips the indices of earlier sub-meshes. With 6 and 12 indices before it, sub-mesh 2
            // starts at index 18, which is byte 72 in the buffer.
            for (int s = 0; s < first.subMesh; ++s) offset += first.mesh->GetTriangles(s).size();
            const auto count = static_cast<GLsizei>(first.mesh->GetTriangles(first.subMesh).size());
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(offset * sizeof(uint32_t)), static_cast<GLsizei>(j - i));
            ++stats.drawCalls;
            // For example, 36 indices drawn for 3 instances add 12 * 3 = 36 triangles.
            stats.triangles += count / 3 * static_cast<int>(j - i);
        }
        i = j;
    }
    glBindVertexArray(0);
}

void RenderBackend::RenderCamera(Camera& camera) {
    const bool hdr = camera.allowHDR;
    if (hdr && !_hdr.framebuffer) _hdr.Make(width, height, TargetFormat::Rgba16F, true);
    // If the HDR target could not be made, the camera draws straight to the screen target, and the
    // post-processing at the end is skipped with it.
    const RenderTarget& target = hdr && _hdr.framebuffer ? _hdr : _screen;
    if (&target == &_hdr && camera.clearFlags != CameraClearFlags::SolidColor) {
        // What earlier cameras drew stays underneath.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _screen.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _hdr.framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    BindTarget(target);
    // glClear obeys the depth mask, and a material without depth writes may have left it off. It
    // has to be on before the clears below.
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color c = camera.backgroundColor;
        const bool screen = &target == &_screen;
        // BindTarget has masked the screen's alpha, so the mask is opened for this clear to write
        // alpha 1 and is closed again by the second BindTarget.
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
            // A line needs two points to have a length; a shorter one takes no mesh from the pool.
            if (line->positionCount() < 2) continue;
            // The pool grows to the largest number of lines seen. It holds pointers, so growth
            // does not move meshes already recorded in draw items. The index restarts for each
            // camera, which reuses the meshes; that works because this camera's draws are issued
            // before the next one rebuilds them. Lines keep the identity matrix.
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
        // Sub-meshes and materials are paired by index and the surplus of either is ignored: 4
        // sub-meshes with 2 materials draw sub-meshes 0 and 1.
        const int subMeshes = std::min(mesh->subMeshCount(), static_cast<int>(materials.size()));
        const float distance = glm::length(renderer->bounds().center - _cameraPosition);
        for (int s = 0; s < subMeshes; ++s) {
            const Material* m = materials[static_cast<size_t>(s)].get();
            if (!m || !m->shader() || mesh->GetTriangles(s).empty()) continue;
            auto& into = m->isTransparent() ? transparent : opaque;
            into.push_back({m, mesh, s, objectToWorld, distance, m->renderQueue(), static_cast<uint32_t>(into.size())});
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
    // Farther items come first within a queue, so nearer ones blend over them. Distance is
    // measured to the centre of the renderer's bounds, so sub-meshes of one renderer tie and keep
    // their gathering order.
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    DrawItems(opaque, viewProjection);
    DrawItems(transparent, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    if (&target == &_hdr) _post.Apply(camera, _hdr, _screen, stats);
}

void RenderBackend::BindTarget(const RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // NOTE: the screen stays opaque (alpha 1 from the frame's first clear), so pictures taken of
    // it are too, whatever blending the scene and the overlays use.
    const GLboolean alpha = &target == &_screen ? GL_FALSE : GL_TRUE;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alpha);
}

void RenderBackend::DrawOverlay(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                                const Texture2D* texture, const Material* material, const ClipRect* clip) {
    static const Material defaultMaterial(Shader::Find("UI/Default"));
    if (!material) material = &defaultMaterial;
    Program* program = ProgramFor(*material);
    if (!program || indices.empty()) return;
    glUseProgram(program->id);
    // Maps pixels to clip space with the origin at the bottom left. On an 800 by 600 target, (400,
    // 300) lands in the centre and (800, 600) in the top right corner.
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, glm::value_ptr(pixels));
    BindMaterial(*program, *material, texture ? texture : Texture2D::whiteTexture().get());
    ApplyState(*material, true);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        // glScissor rejects a negative size and would keep the previous rectangle. Clamped to 0,
        // an inverted clip draws nothing.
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
    // The index data goes to the overlay's own buffer because binding the vertex array restored
    // its element binding. Uploading before that bind would hit another array's buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(indices.size() / 3);
    glBindVertexArray(0);
    if (clip) glDisable(GL_SCISSOR_TEST);
}

void RenderBackend::Render() {
    // The counters start again before the context check, so a frame that is not drawn reports
    // zeros.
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
        // The light shines along its local +Z, and the shader is given the opposite, the direction
        // towards the light. An unrotated light gives (0, 0, -1). Without a directional light the
        // colour stays black, so only the ambient term is left.
        _lightDirection = -(light->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f));
        _lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        break;
    }
    const Color ambient = RenderSettings::ambientLight;
    _ambient = {ambient.r, ambient.g, ambient.b};

    std::vector<Camera*>& cameras = _cameras;
    // Copied so that sorting by depth leaves the registry's own order alone.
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

    // Post-processing or a camera may have left another target bound. Overlay passes draw on the
    // screen target, with its alpha masked.
    BindTarget(_screen);
    inOverlay = true;
    // NOTE: a pass may add or remove passes; run over a copy (kept, so that it allocates nothing
    // once its functions are in place).
    _passes = detail::OverlayRegistry::Get().passes;
    for (const auto& p : _passes) p.pass();
    _passes.clear();  // what the passes hold lives no longer than before
    inOverlay = false;
    glDisable(GL_BLEND);
    // The alpha mask is lifted before the context takes over the framebuffer in Present.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    _context->Present(_screen.framebuffer, width, height);
}

void RenderBackend::Finish() {
    // Blocks until the GPU has completed all commands issued so far.
    if (_context->MakeCurrent()) glFinish();
}

// Returns the screen target as RGBA bytes, or an empty vector when the context cannot be made
// current or there is no framebuffer. glReadPixels starts at the bottom left, so the first row in
// the result is the bottom one.
std::vector<Color32> RenderBackend::ReadPixels() {
    std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!_context->MakeCurrent() || !_screen.framebuffer) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _screen.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

}  // namespace Engine
