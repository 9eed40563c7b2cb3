#pragma once

#include <string>

#include "desktop/gl_types.h"

namespace stunt::desktop {

// A linked GL program from vertex and fragment source. Needs a current GL context.
class Shader {
  public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles and links; on failure keeps no program and returns the driver's log in `error`.
    bool Build(const char* vertex_source, const char* fragment_source, std::string& error);
    bool ok() const { return program_ != 0; }
    void Use() const;
    GlLocation Uniform(const char* name) const;

  private:
    GlName program_ = 0;
};

}  // namespace stunt::desktop
