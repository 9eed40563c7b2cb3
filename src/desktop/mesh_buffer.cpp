/*
 * Copies a mesh's vertices and indices into two OpenGL buffers and draws them instanced. The
 * vertex array records where inputs 0 to 2 are read, so Bind before Draw is enough for those;
 * inputs 3 to 10 also need their pointers set on this vertex array before a draw.
 */
#include "desktop/mesh_buffer.h"

#include <GL/glcorearb.h>

#include <cstddef>

namespace stunt::desktop {

MeshBuffer::MeshBuffer(const MeshData& data) : count_(static_cast<GLsizei>(data.indices.size())) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(2, buffers_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // This binding is stored in the vertex array, so it must be made while vao_ is bound; Bind
    // then brings it back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    const std::size_t offsets[3] = {offsetof(MeshVertex, position), offsetof(MeshVertex, normal),
                                    offsetof(MeshVertex, uv)};
    const GLint sizes[3] = {3, 3, 2};
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsets[i]));
    }
    // Inputs 3 to 10 are read once per instance; the drawing points them at its objects.
    for (GLuint i = 3; i <= 10; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
}

MeshBuffer::~MeshBuffer() {
    glDeleteBuffers(2, buffers_);
    glDeleteVertexArrays(1, &vao_);
}

void MeshBuffer::Bind() const {
    glBindVertexArray(vao_);
}

void MeshBuffer::Draw(GlCount instances) const {
    // The null pointer is offset 0 into the bound index buffer. count_ counts indices: a box has
    // 36, giving 12 triangles.
    glDrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr, instances);
}

}  // namespace stunt::desktop
