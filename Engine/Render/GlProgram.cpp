#include "Engine/Render/GlProgram.h"

#include <epoxy/gl.h>

#include "Engine/Core/Log.h"

namespace Engine::detail {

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

GLuint Compile(GLenum kind, const std::string& source, const std::string& label) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return Checked(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, label,
                   "does not compile");
}

}  // namespace

unsigned LinkProgram(const std::string& vertex, const std::string& fragment, const std::string& label) {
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

}  // namespace Engine::detail
