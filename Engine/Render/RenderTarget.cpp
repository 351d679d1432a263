/*
 * Creates and deletes the GL objects of an off-screen target. Make begins with Free, so calling it
 * again on the same target replaces the old objects, and Free returns every field to zero, the
 * state that means nothing is held. Both need a current GL context.
 */
#include "Engine/Render/RenderTarget.h"

#include <epoxy/gl.h>

#include <string>

#include "Engine/Core/Log.h"

namespace Engine::detail {

bool RenderTarget::Make(int w, int h, TargetFormat format, bool withDepth) {
    Free();
    width = w;
    height = h;
    const GLint internal = format == TargetFormat::Rgba8     ? GL_RGBA8
                           : format == TargetFormat::Rgba16F ? GL_RGBA16F
                                                             : GL_R11F_G11F_B10F;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format == TargetFormat::R11G11B10F ? GL_RGB : GL_RGBA,
                 format == TargetFormat::Rgba8     ? GL_UNSIGNED_BYTE
                 : format == TargetFormat::Rgba16F ? GL_HALF_FLOAT
                                                   : GL_FLOAT,
                 nullptr);
    // Only mip level 0 exists. GL's default minifying filter expects a full mip chain, and without
    // this setting the texture would count as incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    // The check reads the currently bound framebuffer, so it has to come before the unbind.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("[Graphics] A " + std::to_string(w) + " x " + std::to_string(h) + " render target is incomplete.");
        Free();
    }
    return complete;
}

// There is no destructor, so the owner must call this before dropping a target. Repeating the call
// is harmless because zero names are skipped.
void RenderTarget::Free() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    *this = {};
}

}  // namespace Engine::detail
