// Bloom and tone mapping: the post-processing passes of HDR cameras and their shaders.
#include "Engine/Render/PostProcessing.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "Engine/Render/Camera.h"
#include "Engine/Render/GlProgram.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Volume.h"

namespace Engine::detail {

namespace {

// Bloom levels from half resolution down (1/2 ... 1/16 at 4): each level's pass costs a flush of
// the software rasteriser's tiles, more than its few pixels, so the chain stays short.
constexpr int BloomLevels = 4;
constexpr size_t WideFilterLevel = 2;  // 1/8 resolution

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
// that talk in high quality, a 4-tap box otherwise), and the levels blended from the smallest up,
// each with the blurred ones below by the scatter (through a 3x3 tent from the smallest level in
// high quality). On a software rasteriser every pass costs a hand-over of all the rasteriser's
// tiles, more than its pixels when they are few, so the chain has as few passes as it can: the
// bright pass reads the full-resolution image with one bilinear tap per half-resolution pixel (an
// exact 2 x 2 box); one pass at quarter resolution blends the levels below half resolution (where
// a chain of upsamples took one pass per level); and the composite blends the half-resolution
// level with that, one tap of each. Only the composite runs at full resolution.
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

// The quarter-resolution level (u_Source) and the two below it, blended by the weights: what the
// chain of upsamples from the smallest level would give, in one pass. The smallest level is read
// through the 3 x 3 tent in high quality, as its upsample would.
constexpr const char* GatherFragment = R"(
uniform sampler2D u_Below;
uniform sampler2D u_Lowest;
uniform vec2 u_LowestTexel;
uniform vec3 u_Weights;  // of u_Source, u_Below, u_Lowest
uniform float u_Tent;
vec3 TentOf(sampler2D s, vec2 uv, vec2 texel) {
    vec4 d = texel.xyxy * vec4(1.0, 1.0, -1.0, 0.0);
    vec3 t = texture(s, uv - d.xy).rgb + texture(s, uv - d.wy).rgb * 2.0 + texture(s, uv - d.zy).rgb;
    t += texture(s, uv + d.zw).rgb * 2.0 + texture(s, uv).rgb * 4.0 + texture(s, uv + d.xw).rgb * 2.0;
    t += texture(s, uv + d.zy).rgb + texture(s, uv + d.wy).rgb * 2.0 + texture(s, uv + d.xy).rgb;
    return t * (1.0 / 16.0);
}
void main() {
    vec3 lowest = u_Tent > 0.5 ? TentOf(u_Lowest, v_UV, u_LowestTexel) : texture(u_Lowest, v_UV).rgb;
    vec3 c = Tap(v_UV) * u_Weights.x + texture(u_Below, v_UV).rgb * u_Weights.y + lowest * u_Weights.z;
    o_Color = vec4(c, 1.0);
}
)";

// Tone mapping: Khronos PBR Neutral (2024), which leaves colours up to about 0.8 as they are and
// rolls brighter ones off towards white, so the game's colours keep their values and only the
// HDR highlights are compressed.
constexpr const char* CompositeFragment = R"(
uniform sampler2D u_Bloom;       // the half-resolution level
uniform sampler2D u_BloomBelow;  // the blurred levels below it, gathered at quarter resolution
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

unsigned PostProcessing::Program(const char* body) {
    auto found = _programs.find(body);
    if (found != _programs.end()) return found->second;
    const GLuint program = LinkProgram(FullscreenVertex, std::string(PostCommon) + body, "post-processing");
    _programs[body] = program;
    return program;
}

void PostProcessing::FullscreenPass(unsigned program, const RenderTarget& into, unsigned source, int sourceWidth,
                                    int sourceHeight, FrameStats& stats) {
    if (!_emptyVao) glGenVertexArrays(1, &_emptyVao);
    glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
    glViewport(0, 0, into.width, into.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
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

void PostProcessing::MakeBloomTargets(int width, int height) {
    int w = std::max(1, width / 2), h = std::max(1, height / 2);
    for (int level = 0; level < BloomLevels && std::min(w, h) >= 8; ++level) {
        _bloomDown.emplace_back();
        // Bloom needs no alpha: a packed float format halves what each tap reads.
        _bloomDown.back().Make(w, h, TargetFormat::R11G11B10F, false);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

void PostProcessing::Resize() {
    for (auto& t : _bloomDown) t.Free();
    _bloomDown.clear();
    _gathered.Free();
}

void PostProcessing::Shutdown() {
    Resize();
    for (auto& [body, program] : _programs) glDeleteProgram(program);
    _programs.clear();
    if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
    _emptyVao = 0;
}

unsigned PostProcessing::Gather(float scatter, bool highQuality, FrameStats& stats) {
    // Each level blends its own downsample with the blurred levels below by the scatter; the
    // composite does it for the half-resolution level, this pass for the levels below it.
    const GLuint gather = Program(GatherFragment);
    if (!gather) return _bloomDown[1].color;
    if (!_gathered.framebuffer)
        _gathered.Make(_bloomDown[1].width, _bloomDown[1].height, TargetFormat::R11G11B10F, false);
    const bool lowest = _bloomDown.size() > 3;
    const RenderTarget& below = _bloomDown[2];
    const RenderTarget& last = _bloomDown[lowest ? 3 : 2];
    glUseProgram(gather);
    glUniform1i(glGetUniformLocation(gather, "u_Below"), 1);
    glUniform1i(glGetUniformLocation(gather, "u_Lowest"), 2);
    glUniform2f(glGetUniformLocation(gather, "u_LowestTexel"), 1.0f / static_cast<float>(last.width),
                1.0f / static_cast<float>(last.height));
    // The smallest level is read through the tent when it lies at or below the wide filters' level.
    glUniform1f(glGetUniformLocation(gather, "u_Tent"), highQuality && lowest ? 1.0f : 0.0f);
    if (lowest)
        glUniform3f(glGetUniformLocation(gather, "u_Weights"), 1.0f - scatter, scatter * (1.0f - scatter),
                    scatter * scatter);
    else
        glUniform3f(glGetUniformLocation(gather, "u_Weights"), 1.0f - scatter, scatter, 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, below.color);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, last.color);
    FullscreenPass(gather, _gathered, _bloomDown[1].color, _bloomDown[1].width, _bloomDown[1].height, stats);
    return _gathered.framebuffer ? _gathered.color : _bloomDown[1].color;
}

void PostProcessing::Apply(const Camera& camera, const RenderTarget& hdr, const RenderTarget& screen,
                           FrameStats& stats) {
    const int width = hdr.width, height = hdr.height;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const Bloom bloom = camera.renderPostProcessing ? ResolveBloom() : Bloom{};
    const bool bloomOn = camera.renderPostProcessing && bloom.active && bloom.intensity.value > 0.0f;
    const bool highQuality = bloom.highQualityFiltering.value;
    const float scatter = 0.05f + 0.9f * std::clamp(bloom.scatter.value, 0.0f, 1.0f);
    GLuint bloomTexture = 0, bloomBelow = 0;
    if (bloomOn) {
        if (_bloomDown.empty()) MakeBloomTargets(width, height);
        const GLuint prefilter = Program(PrefilterFragment);
        const GLuint down = Program(DownsampleFragment);
        if (prefilter && down && !_bloomDown.empty()) {
            glUseProgram(prefilter);
            glUniform1f(glGetUniformLocation(prefilter, "u_Threshold"), std::max(0.0f, bloom.threshold.value));
            FullscreenPass(prefilter, _bloomDown[0], hdr.color, width, height, stats);
            // The wide filters of high quality run from an eighth of the resolution down, where they
            // cost little; above it the box and bilinear taps do, which look the same after the blur.
            const GLint wide = glGetUniformLocation(down, "u_HighQuality");
            for (size_t i = 1; i < _bloomDown.size(); ++i) {
                glUseProgram(down);
                glUniform1f(wide, highQuality && i >= WideFilterLevel ? 1.0f : 0.0f);
                FullscreenPass(down, _bloomDown[i], _bloomDown[i - 1].color, _bloomDown[i - 1].width,
                               _bloomDown[i - 1].height, stats);
            }
            bloomTexture = _bloomDown[0].color;
            bloomBelow = _bloomDown.size() > 1 ? _bloomDown[1].color : bloomTexture;
            if (_bloomDown.size() > 2) bloomBelow = Gather(scatter, highQuality, stats);
        }
    }
    const GLuint composite = Program(CompositeFragment);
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
    FullscreenPass(composite, screen, hdr.color, width, height, stats);
}

}  // namespace Engine::detail
