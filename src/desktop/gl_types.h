#pragma once

namespace stunt::desktop {

// GL's own types as the desktop's headers hold them, so that only .cpp files include GL's
// header (shader.cpp checks that they are GL's).
using GlName = unsigned int;  // GLuint: a texture, buffer, program or vertex array
using GlLocation = int;       // GLint: where a program's uniform is
using GlEnum = unsigned int;  // GLenum
using GlCount = int;          // GLsizei

}  // namespace stunt::desktop
