#pragma once

#include <GL/glcorearb.h>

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

    void Bind() const { glBindVertexArray(vao_); }
    // Draws the bound mesh `instances` times.
    void Draw(GLsizei instances) const {
        glDrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr, instances);
    }

  private:
    GLuint vao_ = 0;
    GLuint buffers_[2] = {0, 0};
    GLsizei count_ = 0;
};

}  // namespace stunt::desktop
