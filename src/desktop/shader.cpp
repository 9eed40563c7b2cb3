/*
 * Compiles, links and owns a GL program. Build puts both stages through Compile, links them into a
 * new program and then takes it in place of the held one; Use and Uniform work on the held
 * program. Uniform locations belong to one program, so they must be looked up again after a
 * successful Build.
 */
#include "desktop/shader.h"

#include <GL/glcorearb.h>

#include <type_traits>
#include <vector>

namespace stunt::desktop {

static_assert(std::is_same_v<GlName, GLuint> && std::is_same_v<GlLocation, GLint> &&
                  std::is_same_v<GlEnum, GLenum> && std::is_same_v<GlCount, GLsizei>,
              "the headers' GL types are GL's own");

namespace {

// GL's length counts the closing zero and is 0 for an empty log; the buffer has at least one zero
// byte, so the result is then an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
            InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

void Shader::Use() const {
    glUseProgram(program_);
}

// Gives -1 for a name that is not an active uniform; GL ignores values set at -1.
GlLocation Shader::Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

bool Shader::Build(const char* vertex_source, const char* fragment_source, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex_source, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment_source, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are merely marked here and go with the program, so both outcomes below need
    // no further clean-up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // Replaced after the link succeeded, so a failed Build leaves an earlier program usable.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    return true;
}

}  // namespace stunt::desktop
