#pragma once

#include <GL/glcorearb.h>

#include "desktop/mesh_data.h"

namespace stunt::desktop {

// One mesh on the GPU: vertex array with position (0), normal (1) and texture coordinate (2).
// Needs a current GL context for its whole life.
class MeshBuffer {
  public:
    explicit MeshBuffer(const MeshData& data);
    ~MeshBuffer();
    MeshBuffer(const MeshBuffer&) = delete;
    MeshBuffer& operator=(const MeshBuffer&) = delete;

    void Bind() const { glBindVertexArray(vao_); }
    // Draws the bound mesh.
    void Draw() const { glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr); }

  private:
    GLuint vao_ = 0;
    GLuint buffers_[2] = {0, 0};
    GLsizei count_ = 0;
};

}  // namespace stunt::desktop
