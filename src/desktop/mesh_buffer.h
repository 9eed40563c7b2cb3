#pragma once

#include "desktop/gl_types.h"
#include "desktop/mesh_data.h"

namespace stunt::desktop {

// One mesh on the GPU: vertex array with position (0), normal (1) and texture coordinate (2),
// drawn once per instance. Needs a current GL context for its whole life.
class MeshBuffer {
  public:
    explicit MeshBuffer(const MeshData& data);
    ~MeshBuffer();
    MeshBuffer(const MeshBuffer&) = delete;
    MeshBuffer& operator=(const MeshBuffer&) = delete;

    void Bind() const;
    // Draws the bound mesh `instances` times.
    void Draw(GlCount instances) const;

  private:
    GlName vao_ = 0;
    GlName buffers_[2] = {0, 0};
    GlCount count_ = 0;
};

}  // namespace stunt::desktop
