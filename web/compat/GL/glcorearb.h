// The desktop renderer's OpenGL 3.3 core calls are OpenGL ES 3.0 (WebGL 2) calls in a browser,
// and its GLSL 3.30 shaders are GLSL ES 3.00 but for their first line: shaders enter GL through
// ShaderSource below, which puts the ES version and default precisions there.
#pragma once

#include <GLES3/gl3.h>

#include <cstring>
#include <string>
#include <vector>

namespace stunt::web {

inline void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* sources,
                         const GLint* lengths) {
    static constexpr const char* kDesktop = "#version 330 core";
    static constexpr const char* kEs =
        "#version 300 es\nprecision highp float;\nprecision highp int;\n"
        "precision highp sampler2D;\n";
    std::vector<std::string> texts;
    for (GLsizei i = 0; i < count; ++i) {
        std::string text = lengths && lengths[i] >= 0 ? std::string(sources[i], lengths[i])
                                                      : std::string(sources[i]);
        if (text.rfind(kDesktop, 0) == 0) {
            const std::size_t line_end = text.find('\n');
            text =
                kEs + (line_end == std::string::npos ? std::string() : text.substr(line_end + 1));
        }
        texts.push_back(std::move(text));
    }
    std::vector<const GLchar*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
    glShaderSource(shader, count, pointers.data(), nullptr);
}

}  // namespace stunt::web

#define glShaderSource stunt::web::ShaderSource
