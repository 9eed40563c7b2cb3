#pragma once

#include <cstddef>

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
    std::size_t triangles() const { return static_cast<std::size_t>(count_) / 3; }
    // Draws the bound mesh `instances` times.
    void Draw(GlCount instances) const;

  private:
    GlName vao_ = 0;
    GlName buffers_[2] = {0, 0};
    GlCount count_ = 0;
};

}  // namespace stunt::desktop
