#pragma once
// RenderBackend: the OpenGL 3.3 core backend behind Graphics (internal to Engine/Render).
//
// It owns the GPU context and everything made in it between Graphics::Start and Graphics::Stop:
// the 8-bit framebuffer and the HDR target, the programs of the materials' shaders, the uploads
// of meshes and textures, and the draw of each frame (Graphics.h: cameras, post-processing,
// overlay passes, present). The GL code of the renderer lives in this class, PostProcessing,
// RenderTarget and LinkProgram; GL names are plain unsigned integers here.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Render/Color.h"
#include "Engine/Render/GpuHandles.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Overlay.h"
#include "Engine/Render/OverlayRegistry.h"
#include "Engine/Render/PostProcessing.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Render/Shader.h"

namespace Engine {

class Camera;
class GpuContext;
class Material;
class Mesh;
class Texture2D;

class RenderBackend {
public:
    // The backend whose context is alive (set before Init, cleared at Stop), and the generation
    // of that context: GPU names tagged with another generation belong to a context that has gone.
    static inline RenderBackend* s_current = nullptr;
    static inline uint64_t s_generation = 0;

    explicit RenderBackend(std::unique_ptr<GpuContext> context);
    ~RenderBackend();

    bool Init(int width, int height);
    void Shutdown();
    void Render();
    void Finish();
    std::vector<Color32> ReadPixels();

    void DrawOverlay(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                     const Texture2D* texture, const Material* material, const ClipRect* clip);

    static void ReleaseMesh(detail::GpuHandles& h);
    static void ReleaseTexture(detail::GpuHandles& h);

    GpuContext& context() { return *_context; }
    FrameStats stats;
    int width = 0, height = 0;
    bool inOverlay = false;

private:
    struct Program {
        unsigned id = 0;
        int viewProjection = -1, cameraPosition = -1, lightDirection = -1, lightColor = -1, ambient = -1;
        struct Uniform {
            int propertyId;
            ShaderPropertyType type;
            int location;
            glm::vec4 defaultValue;
            int unit;
        };
        std::vector<Uniform> uniforms;
    };

    struct DrawItem {
        const Material* material;
        const Mesh* mesh;
        int subMesh;
        glm::mat4 objectToWorld;
        float distance;  // from the camera, for back-to-front sorting
        int queue;
        uint32_t order;  // gathering order: the last key of the sorts, so that equal items keep it
    };

    void EnsureTargets();
    Program* ProgramFor(const Material& material);
    void BindMesh(const Mesh& mesh);
    unsigned TextureName(const Texture2D* texture);
    void ApplyState(const Material& material, bool overlay);
    void BindMaterial(Program& program, const Material& material, const Texture2D* mainTextureOverride);
    void RenderCamera(Camera& camera);
    void DrawItems(std::vector<DrawItem>& items, const glm::mat4& viewProjection);
    void BindTarget(const detail::RenderTarget& target);

    std::unique_ptr<GpuContext> _context;
    detail::RenderTarget _screen, _hdr;
    detail::PostProcessing _post;
    std::map<std::string, Program> _programs;  // by shader, version and keywords
    unsigned _instanceBuffer = 0;
    unsigned _overlayVao = 0, _overlayVbo = 0, _overlayIbo = 0;
    std::vector<glm::mat4> _instances;
    // Reused every frame so that a steady frame allocates nothing.
    std::vector<DrawItem> _opaque, _transparent;
    std::vector<Camera*> _cameras;
    std::vector<detail::OverlayPass> _passes;
    std::string _programKey;
    std::vector<uint32_t> _indexScratch;
    std::vector<std::shared_ptr<Mesh>> _lineMeshes;  // reused per line renderer drawn this frame
    glm::vec3 _lightDirection{0.0f, 1.0f, 0.0f}, _lightColor{0.0f}, _ambient{0.0f};
    glm::vec3 _cameraPosition{0.0f};
};

}  // namespace Engine
